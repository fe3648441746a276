#pragma once
// The link module to the home server's data endpoint: the link `sqlZVK`, the provider connection
// `dspcZVK` that every provider table is bound to, and `Connect2DS_ZVK` that points them at a server.

#include "server/DSProviderConnection.h"
#include "server/TSQLConnection.h"

#include <QString>

class TdmDSConnection {
public:
    TdmDSConnection();
    ~TdmDSConnection();
    TdmDSConnection(const TdmDSConnection&) = delete;
    TdmDSConnection& operator=(const TdmDSConnection&) = delete;

    [[nodiscard]] static TdmDSConnection* instance();

    // Prepares the link for a server (it does not connect): saves and closes the tables when the
    // member table is open, disconnects, binds every provider table, and, for a non-empty host,
    // sets the link parameters and logs them.
    void Connect2DS_ZVK(const QString& TheHost, int TheBusPort, const QString& ThePassword,
                        const QString& TheUser);

    TSQLConnection sqlZVK;
    DSProviderConnection dspcZVK{sqlZVK};
};
