/*
 * Loads the member table into memory and indexes it by bus position. load() reads every row in key
 * order and hands the list to assign(). assign() rebuilds a flat 16 × 256 table holding the first
 * member index for each group and address, and at() answers lookups from that table.
 */
#include "modules/memberdirectory.h"

#include "core/errors.h"
#include "data/module/TSelectedMemberData.h"
#include "store/sqlstore.h"

#include <QSqlError>
#include <QSqlQuery>

bool StatusPossible(int memberType, int address) {
    return TSelectedMemberData::StatusPossible(memberType, address);
}

void MemberDirectory::load(SqlStore& store) {
    QSqlQuery q(store.db());
    q.setForwardOnly(true);
    QString params;
    for (int i = 1; i <= 16; ++i)
        params += QStringLiteral(",\"PARAM%1\"").arg(i);
    // GROUP is quoted because it is an SQL keyword; the sixteen PARAM columns follow MODINFO14, at
    // result indices 8 to 23.
    if (!q.exec(QStringLiteral("SELECT MEMBERKEY, MEMBERID, NAME, \"GROUP\", ADDRESS, MEMBERTYPE, VERSION, "
                               "MODINFO14%1 FROM \"Members\" ORDER BY MEMBERKEY")
                    .arg(params)))
        throw EStoreError(QStringLiteral("members unreadable: %1").arg(q.lastError().text()));
    std::vector<MemberInfo> members;
    while (q.next()) {
        MemberInfo m;
        m.key = q.value(0).toLongLong();
        m.memberId = q.value(1).toString();
        m.name = q.value(2).toString();
        m.group = q.value(3).toInt();
        m.address = q.value(4).toInt();
        m.type = q.value(5).toInt();
        m.version = q.value(6).toString();
        m.modinfo14 = q.value(7).toInt();
        for (int i = 0; i < 16; ++i)
            m.params[size_t(i)] = q.value(8 + i).toInt();
        members.push_back(std::move(m));
    }
    assign(std::move(members));
}

void MemberDirectory::assign(std::vector<MemberInfo> members) {
    m_members = std::move(members);
    index();
}

void MemberDirectory::index() {
    m_first.fill(-1);
    for (size_t i = 0; i < m_members.size(); ++i) {
        const MemberInfo& m = m_members[i];
        // Such a member stays in the list but gets no slot, so at() never returns it.
        if (m.group < 0 || m.group > 15 || m.address < 0 || m.address > 255)
            continue; // not reachable on the bus
        // Group 2, address 5 maps to slot 2 * 256 + 5 = 517; a later member at the same slot is
        // skipped.
        int& slot = m_first[size_t(m.group * 256 + m.address)];
        if (slot < 0)
            slot = int(i);
    }
}

const MemberInfo* MemberDirectory::at(int group, int address) const {
    if (group < 0 || group > 15 || address < 0 || address > 255)
        return nullptr;
    const int i = m_first[size_t(group * 256 + address)];
    // The pointer refers into m_members and stays valid only until the next load() or assign().
    return i < 0 ? nullptr : &m_members[size_t(i)];
}
