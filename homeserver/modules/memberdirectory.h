#pragma once
// The members the bus knows, read from the member table: who sits at which group and address.

#include <QString>
#include <QStringList>
#include <array>
#include <vector>

class SqlStore;

struct MemberInfo {
    qint64 key = 0;
    QString memberId;
    QString name;
    int group = 0;
    int address = 0;
    int type = 0;
    QString version;
    std::array<int, 16> params{}; // PARAM1 ... PARAM16
    int modinfo14 = 0;
};

// Whether the member's on/off state follows from Set and Reset telegrams, by its type code.
[[nodiscard]] bool StatusPossible(int memberType, int address);

class MemberDirectory {
public:
    // Reads every member in key order; throws EStoreError.
    void load(SqlStore& store);
    // For tests and the generator: takes the given members as they are, in this order.
    void assign(std::vector<MemberInfo> members);

    // The first member (in key order) at this group and address, or nullptr.
    [[nodiscard]] const MemberInfo* at(int group, int address) const;
    [[nodiscard]] const std::vector<MemberInfo>& members() const { return m_members; }

private:
    void index();

    std::vector<MemberInfo> m_members;
    std::array<int, 16 * 256> m_first{};
};
