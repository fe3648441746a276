#pragma once
// The common-stuff module: the fixed name lists of functions, flanks and day choices, the selected
// member, the password hash and the switch of the log to the file of the day.

#include <QDate>
#include <QIODevice>
#include <QString>
#include <QStringList>

class TdmCStuff {
public:
    TdmCStuff();
    ~TdmCStuff();
    TdmCStuff(const TdmCStuff&) = delete;
    TdmCStuff& operator=(const TdmCStuff&) = delete;

    // The one process-wide instance, or nullptr before creation / after release.
    [[nodiscard]] static TdmCStuff* instance();

    QStringList FunctionList; // 16 bus function names, by function code
    QStringList FlankList;    // 11 flank names, by FLANK value
    QStringList DOWListNL;    // 11 day choices of a clock programme line
    QString SelectedMember;   // MEMBERID the module pages work on

    // Entry i of a list, or an empty text when i has no entry.
    [[nodiscard]] static QString entry(const QStringList& list, int i);
    // Function name of a stored FUNCTION value (code * 16): entry value div 16, rounded toward zero;
    // empty beyond the list, so a value past 255 never wraps round to another function.
    [[nodiscard]] QString functionName(int value) const { return entry(FunctionList, value / 16); }

    // MD5 of the text's ASCII bytes as 32 upper-case hex digits.
    [[nodiscard]] static QString HashPassw(const QString& text);

    // Switches the log to AppName + date + ".csl" and logs that name.
    static void SetLogListFileName(const QDate& today = QDate::currentDate());

    // Copies a stream received from the server into a file in 1 MiB blocks: reads until a read
    // returns less than a full block. Failures are logged; the file keeps what was read.
    static void DataSnapStream2FileStream(QIODevice& DataSnapStream, QIODevice& FileStream);
    static constexpr qint64 kStreamBlock = 1048576;
};
