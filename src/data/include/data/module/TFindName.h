#pragma once
// Names a button after the action lines behind it, and reports the member it is about.

#include <QString>

class TFindName {
public:
    // The MEMBERID (or special ACTIONID) the last GiveAName settled on; empty when none.
    static QString FoundActionID;

    // Reads SelDataSet of the data module: the action lines of one button in REGISTER order,
    // its cursor on the first line. Leaves the cursor where the naming steps leave it.
    static void GiveAName(bool HasFlank, QString& Name);
};
