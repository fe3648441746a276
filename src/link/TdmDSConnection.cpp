/*
 * Holds the process-wide link module. The most recently constructed instance is reachable through
 * instance(), and its destructor unbinds the provider tables first. Connect2DS_ZVK only sets
 * parameters; the link connects when first needed, as MemberStateStream does.
 */
#include "link/TdmDSConnection.h"

#include "core/log.h"
#include "data/module/TDataModuleQMZ.h"
#include "data/persistence/TOpenDataSets.h"
#include "link/TServerMethodsZVKClient.h"

namespace {
TdmDSConnection* g_instance = nullptr;
}

TdmDSConnection::TdmDSConnection() {
    g_instance = this;
}

TdmDSConnection::~TdmDSConnection() {
    if (auto* dm = TDataModuleQMZ::instance())
        dm->BindProvider(nullptr); // the tables must not outlive their source
    if (g_instance == this)
        g_instance = nullptr;
}

TdmDSConnection* TdmDSConnection::instance() {
    return g_instance;
}

void TdmDSConnection::Connect2DS_ZVK(const QString& TheHost, int TheBusPort, const QString& ThePassword,
                                     const QString& TheUser) {
    // The data endpoint listens one above the bus port: a bus port of 40012 gives "40013".
    const QString port = QString::number(TheBusPort + 1);
    auto* dm = TDataModuleQMZ::instance();
    if (dm && dm->cdsMembers().isActive())
        TOpenDataSets::SaveAllXML(); // no pending change may be lost when the link changes
    if (sqlZVK.connected())
        sqlZVK.setConnected(false);
    if (dm)
        dm->BindProvider(&dspcZVK);
    // An empty host leaves the link disconnected, with the tables still bound to dspcZVK.
    if (TheHost.isEmpty())
        return;
    sqlZVK.Params.CommunicationProtocol = QStringLiteral("tcp/ip");
    sqlZVK.Params.HostName = TheHost;
    sqlZVK.Params.Port = port;
    sqlZVK.Params.DSAuthenticationUser = TheUser;
    sqlZVK.Params.DSAuthenticationPassword = ThePassword;
    sqlZVK.Params.ConnectTimeOut = QStringLiteral("2000");
    Log::Send(QStringLiteral("Connect SQLZVK: ") + TheHost + QStringLiteral(", ") + port);
}

std::optional<QByteArray> TdmDSConnection::MemberStateStream(int DagenGeleden) {
    if (!sqlZVK.connected())
        sqlZVK.setConnected(true);
    // A fresh proxy is built per call, so its command is prepared anew each time. A failed connect
    // throws EServerError before the proxy exists.
    TServerMethodsZVKClient proxy(sqlZVK);
    return proxy.GetMemberStateAsStream(DagenGeleden);
}
