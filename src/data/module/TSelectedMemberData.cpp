/*
 * Finds a member ID from a group and address by searching a cloned cursor of cdsMembers. It also
 * decides from a member's type, and for type 19 from its address, whether a status is possible.
 * StatusPossible works either on the current row of a data set or on plain values.
 */
#include "data/module/TSelectedMemberData.h"

#include "data/module/TDataModuleQMZ.h"

// Uses the module singleton and gives an empty string when there is none.
QString TSelectedMemberData::GetMemberIDFromGroupAddress(int Group, int Address) {
    TDataModuleQMZ* module = TDataModuleQMZ::instance();
    return module ? GetMemberIDFromGroupAddress(*module, Group, Address) : QString();
}

// Gives an empty string when cdsMembers is closed or no row matches. Locating on a cloned cursor
// rather than on cdsMembers itself leaves the member table's current row where it was.
QString TSelectedMemberData::GetMemberIDFromGroupAddress(TDataModuleQMZ& module, int Group, int Address) {
    if (!module.cdsMembers().isActive())
        return {};
    ClientDataSet copy(QStringLiteral("cdsGroupAddress"));
    copy.cloneCursor(module.cdsMembers(), true);
    // Both key values are passed as text, so group 2 and address 15 become "2" and "15".
    if (!copy.locate(QStringLiteral("GROUP;ADDRESS"), {QString::number(Group), QString::number(Address)}))
        return {};
    return copy.fieldByName(QStringLiteral("MEMBERID")).asString();
}

bool TSelectedMemberData::StatusPossible(ClientDataSet& TheDataSet) {
    const int type = TheDataSet.fieldByName(QStringLiteral("MEMBERTYPE")).asInteger();
    // The address matters only for type 19; reading it for others would fail on odd rows needlessly.
    const int address = type == 19 ? TheDataSet.fieldByName(QStringLiteral("ADDRESS")).asInteger() : 0;
    return StatusPossible(type, address);
}

// For example, type 19 at address 225 gives true, type 19 at address 220 gives false, and type 5
// gives false.
bool TSelectedMemberData::StatusPossible(int MemberType, int Address) {
    switch (MemberType) {
    case 3:
    case 5:
    case 17:
    case 31:
    case 33:
    case 219:
    case 222:
    case 223:
    case 230:
        return false;
    case 19:
        return Address >= 221 && Address <= 228;
    default:
        // Any other type is allowed unless it falls in 6–16 or 21–29, so type 20 gives true and
        // type 25 gives false.
        return !(MemberType >= 6 && MemberType <= 16) && !(MemberType >= 21 && MemberType <= 29);
    }
}
