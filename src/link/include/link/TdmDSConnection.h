#pragma once
// The link module to the home server's data endpoint: the link `sqlZVK`, the provider connection
// `dspcZVK` that every provider table is bound to, and `Connect2DS_ZVK` that points them at a server.
// It is the link the tables are saved and reloaded through.

#include "data/persistence/HomeServerLink.h"
#include "link/DSProviderConnection.h"
#include "link/TSQLConnection.h"

#include <QString>

class TdmDSConnection final : public HomeServerLink {
public:
    TdmDSConnection();
    ~TdmDSConnection() override;
    TdmDSConnection(const TdmDSConnection&) = delete;
    TdmDSConnection& operator=(const TdmDSConnection&) = delete;

    [[nodiscard]] static TdmDSConnection* instance();

    // Prepares the link for a server (it does not connect): saves and closes the tables when the
    // member table is open, disconnects, binds every provider table, and, for a non-empty host,
    // sets the link parameters and logs them.
    void Connect2DS_ZVK(const QString& TheHost, int TheBusPort, const QString& ThePassword,
                        const QString& TheUser);

    [[nodiscard]] bool LinkConnected() const override { return sqlZVK.connected(); }
    std::optional<QByteArray> MemberStateStream(int DagenGeleden) override;

    TSQLConnection sqlZVK;
    DSProviderConnection dspcZVK{sqlZVK};
};
