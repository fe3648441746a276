#pragma once
// The member-state table (MemberID, State, DateTime, Totaal), kept current from the Set and Reset
// telegrams the gateway sees, with the on-time of every on-period added to Totaal. Rows live in
// memory and are written to the database shortly after a change and when the server stops.

#include "protocol/telegram.h"

#include <QDateTime>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <functional>

class MemberDirectory;
class SqlStore;

struct MemberStateRow {
    QString state;
    QDateTime dateTime; // invalid: empty
    double totaal = 0;  // days
};

class MemberStateTracker : public QObject {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;
    MemberStateTracker(SqlStore& store, const MemberDirectory& directory, Clock clock = nullptr,
                       QObject* parent = nullptr);
    ~MemberStateTracker() override;

    // Reads the table; throws EStoreError.
    void load();
    // Writes the changed rows now; throws EStoreError.
    void flush();

    // A telegram seen on the bus: Set and Reset of a member with an on/off state change its row.
    void observe(Telegram telegram);
    // The state of a member changes to `state` after a telegram of function `functionName`;
    // false when nothing changed.
    bool fillMemberState(const QString& memberId, const QString& functionName, const QString& state);

    [[nodiscard]] const QMap<QString, MemberStateRow>& rows() const { return m_rows; }
    [[nodiscard]] bool isSet(const QString& memberId) const;

private:
    SqlStore& m_store;
    const MemberDirectory& m_directory;
    Clock m_clock;
    QMap<QString, MemberStateRow> m_rows;
    QSet<QString> m_dirty;
    QTimer m_flushTimer;
};
