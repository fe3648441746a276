#pragma once
// A provider that keeps its tables in memory and behaves like the home server's: rows located
// by their key field alone, new keys for inserted rows, refused rows reported one by one.
// For tests, benchmarks and demos.

#include "data/engine/provider.h"

#include <QHash>
#include <functional>

class MemoryProvider : public Provider {
public:
    // Serves `packet` under `providerName`; `keyField` locates rows for modify and delete.
    void setTable(const QString& providerName, DataPacket packet, const QString& keyField);
    [[nodiscard]] const DataPacket& table(const QString& providerName) const;

    // Called for each delta row before it is written; a non-empty answer refuses the row with
    // that message.
    void setRefusal(std::function<QString(const QString& provider, const DeltaRow&)> refuse) {
        m_refuse = std::move(refuse);
    }
    // While unreachable every call throws EServerError, as a dropped link does.
    void setReachable(bool on) { m_reachable = on; }

    [[nodiscard]] int applyCount() const { return m_applyCount; } // like the server's update counter
    [[nodiscard]] int fetchCount() const { return m_fetchCount; }
    [[nodiscard]] const Delta& lastDelta() const { return m_lastDelta; }
    [[nodiscard]] int lastMaxErrors() const { return m_lastMaxErrors; }

    DataPacket fetch(const QString& providerName) override;
    ApplyResult applyUpdates(const QString& providerName, const Delta& delta, int maxErrors) override;

private:
    struct Table {
        DataPacket packet;
        QString keyField;
    };
    Table& find(const QString& providerName);
    QString applyRow(Table& t, const DeltaRow& row);

    QHash<QString, Table> m_tables; // by lower-case provider name
    std::function<QString(const QString&, const DeltaRow&)> m_refuse;
    bool m_reachable = true;
    int m_applyCount = 0;
    int m_fetchCount = 0;
    Delta m_lastDelta;
    int m_lastMaxErrors = 0;
};
