#pragma once
// Questions about members that several parts ask: which member sits at a bus group and address,
// and whether a member's state can be followed from the telegrams on the bus.

#include <QString>

class ClientDataSet;
class TDataModuleQMZ;

class TSelectedMemberData {
public:
    // The MEMBERID of the first member (in fetch order) at Group/Address, or empty. Looks in a
    // temporary cursor copy, so the member table's own cursor does not move.
    [[nodiscard]] static QString GetMemberIDFromGroupAddress(int Group, int Address);
    [[nodiscard]] static QString GetMemberIDFromGroupAddress(TDataModuleQMZ& module, int Group, int Address);

    // Whether the member on which `TheDataSet` stands reports an on/off state, by its MEMBERTYPE.
    [[nodiscard]] static bool StatusPossible(ClientDataSet& TheDataSet);
    // The same rule on a member's type and address; the home server's simulation uses it too.
    [[nodiscard]] static bool StatusPossible(int MemberType, int Address);
};
