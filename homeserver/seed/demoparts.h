#pragma once
// The pieces of the demo installation, one file each. Internal to the seed folder.

#include "seed/rowwriter.h"

#include <QtGlobal>

namespace Demo {

void Members(RowWriter& w);
void MemberStates(RowWriter& w);
void Touch(RowWriter& w, quint16 dataPort);
void Modules(RowWriter& w);
void Installation(RowWriter& w);

// Bus group and address of a demo member (0, 0 for an unknown one).
struct Where {
    int group = 0;
    int address = 0;
};
[[nodiscard]] Where Locate(const QString& memberId);

} // namespace Demo
