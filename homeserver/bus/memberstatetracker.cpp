/*
 * Keeps the member-state table in memory, fed by observe for bus telegrams or by fillMemberState
 * directly, and persists the changed rows. Each change updates the row in m_rows, records its
 * MemberID in m_dirty and starts a single-shot timer; when it fires, flush writes every dirty row
 * in one transaction. load replaces the map from the database and clears the dirty set, so any
 * change not yet flushed is dropped.
 */
#include "bus/memberstatetracker.h"

#include "core/errors.h"
#include "modules/memberdirectory.h"
#include "serverlog.h"
#include "store/sqlstore.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Written by flush and read back by load through ISO date parsing with milliseconds, so both sides
// must keep this layout.
const QString kStoredFormat = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");
constexpr int kFlushDelayMs = 500;

} // namespace

MemberStateTracker::MemberStateTracker(SqlStore& store, const MemberDirectory& directory, Clock clock,
                                       QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_directory(directory)
    , m_clock(std::move(clock)) {
    if (!m_clock)
        m_clock = [] { return QDateTime::currentDateTime(); };
    m_flushTimer.setSingleShot(true);
    m_flushTimer.setInterval(kFlushDelayMs);
    // A failed save from the timer is logged, not thrown; the dirty set is left as it was, so the
    // rows are written again on the next flush.
    connect(&m_flushTimer, &QTimer::timeout, this, [this] {
        try {
            flush();
        } catch (const EStoreError& e) {
            ServerLog::Line(QStringLiteral("state"),
                            QStringLiteral("member states not saved: %1").arg(e.message()));
        }
    });
}

MemberStateTracker::~MemberStateTracker() = default;

void MemberStateTracker::load() {
    QSqlQuery q(m_store.db());
    if (!q.exec(QStringLiteral("SELECT MemberID, State, DateTime, Totaal FROM \"MemberState\"")))
        throw EStoreError(QStringLiteral("member states unreadable: %1").arg(q.lastError().text()));
    m_rows.clear();
    while (q.next()) {
        MemberStateRow row;
        row.state = q.value(1).toString();
        row.dateTime = QDateTime::fromString(q.value(2).toString(), Qt::ISODateWithMs);
        row.totaal = q.value(3).toDouble();
        m_rows.insert(q.value(0).toString(), row);
    }
    m_dirty.clear();
}

void MemberStateTracker::flush() {
    m_flushTimer.stop();
    if (m_dirty.isEmpty())
        return;
    m_store.db().transaction();
    QSqlQuery q(m_store.db());
    q.prepare(QStringLiteral("INSERT OR REPLACE INTO \"MemberState\" (MemberID, State, DateTime, Totaal) "
                             "VALUES (?, ?, ?, ?)"));
    for (const QString& id : std::as_const(m_dirty)) {
        const MemberStateRow& row = m_rows[id];
        q.addBindValue(id);
        q.addBindValue(row.state);
        q.addBindValue(row.dateTime.isValid() ? QVariant(row.dateTime.toString(kStoredFormat)) : QVariant());
        q.addBindValue(row.totaal);
        if (!q.exec()) {
            m_store.db().rollback();
            throw EStoreError(QStringLiteral("member state of %1: %2").arg(id, q.lastError().text()));
        }
    }
    m_store.db().commit();
    m_dirty.clear();
}

void MemberStateTracker::observe(Telegram t) {
    if (!t.is(BusFunction::Set) && !t.is(BusFunction::Reset))
        return;
    const MemberInfo* m = m_directory.at(t.group(), t.address());
    if (!m || m->memberId.isEmpty() || !StatusPossible(m->type, m->address))
        return;
    // The function name doubles as the new state, so the states stored from telegrams are "Set"
    // and "Reset".
    const QString name = t.is(BusFunction::Set) ? QStringLiteral("Set") : QStringLiteral("Reset");
    fillMemberState(m->memberId, name, name);
}

bool MemberStateTracker::fillMemberState(const QString& memberId, const QString& functionName,
                                         const QString& state) {
    const QDateTime now = m_clock();
    auto it = m_rows.find(memberId);
    const bool existed = it != m_rows.end();
    // An unknown member starts from an empty state stamped now, so its first change adds no
    // on-time.
    MemberStateRow row = existed ? *it : MemberStateRow{QString(), now, 0};
    if (state.isEmpty() || row.state == state)
        return false;
    // The end of an on-period adds its length to the on-time.
    if (functionName.compare(QLatin1String("reset"), Qt::CaseInsensitive) == 0 &&
        row.state.compare(QLatin1String("set"), Qt::CaseInsensitive) == 0 && row.dateTime.isValid())
        row.totaal += double(row.dateTime.msecsTo(now)) / 86400000.0;
    // The on-time is added before state and time are overwritten, since it needs the old Set time:
    // a Set followed six hours later by a Reset adds 21,600,000 ms / 86,400,000 = 0.25 days.
    row.state = state;
    row.dateTime = now;
    m_rows.insert(memberId, row);
    m_dirty.insert(memberId);
    // Not restarted while running, so a burst of changes is flushed together at most 500 ms after
    // its first change.
    if (!m_flushTimer.isActive())
        m_flushTimer.start();
    return true;
}

bool MemberStateTracker::isSet(const QString& memberId) const {
    const auto it = m_rows.find(memberId);
    return it != m_rows.end() && it->state.compare(QLatin1String("set"), Qt::CaseInsensitive) == 0;
}
