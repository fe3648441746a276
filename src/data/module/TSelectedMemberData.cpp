#include "data/module/TSelectedMemberData.h"

#include "data/module/TDataModuleQMZ.h"

QString TSelectedMemberData::GetMemberIDFromGroupAddress(int Group, int Address) {
    TDataModuleQMZ* module = TDataModuleQMZ::instance();
    return module ? GetMemberIDFromGroupAddress(*module, Group, Address) : QString();
}

QString TSelectedMemberData::GetMemberIDFromGroupAddress(TDataModuleQMZ& module, int Group, int Address) {
    if (!module.cdsMembers().isActive())
        return {};
    ClientDataSet copy(QStringLiteral("cdsGroupAddress"));
    copy.cloneCursor(module.cdsMembers(), true);
    if (!copy.locate(QStringLiteral("GROUP;ADDRESS"), {QString::number(Group), QString::number(Address)}))
        return {};
    return copy.fieldByName(QStringLiteral("MEMBERID")).asString();
}

bool TSelectedMemberData::StatusPossible(ClientDataSet& TheDataSet) {
    const int type = TheDataSet.fieldByName(QStringLiteral("MEMBERTYPE")).asInteger();
    switch (type) {
    case 3:
    case 21:
    case 22:
    case 23:
    case 24:
    case 25:
    case 26:
    case 27:
    case 28:
    case 29:
    case 31:
    case 33:
    case 219:
    case 222:
    case 223:
    case 230:
    case 5:
    case 17:
        return false;
    case 19: {
        const int address = TheDataSet.fieldByName(QStringLiteral("ADDRESS")).asInteger();
        return address >= 221 && address <= 228;
    }
    default:
        return !(type >= 6 && type <= 16);
    }
}
