#pragma once
// The fixed table of member-type codes: the type text(s) naming each code and the Dutch description.

#include <QString>
#include <QStringList>
#include <span>

struct MemberTypeEntry {
    int code;
    QStringList typeTexts; // the first one is what a code-to-text lookup yields
    QString description;   // empty where the family has none
};

[[nodiscard]] std::span<const MemberTypeEntry> MemberTypes();
// nullptr for a code that is not in the table (there is no code 30, for example)
[[nodiscard]] const MemberTypeEntry* FindMemberType(int code);
[[nodiscard]] QString MemberTypeText(int code);
[[nodiscard]] QString MemberTypeDescription(int code);
// Case-insensitive; -1 when no entry has that text.
[[nodiscard]] int MemberTypeCode(const QString& typeText);
