/*
 * Builds the relative paths that both ends agree on. TSQLConnection prefixes "/" and the context,
 * so no function here adds a leading slash. The method, provider and apply paths are composed from
 * one another so they stay consistent. The method list is a fixed table returned by reference,
 * built once and shared by every caller.
 */
#include "protocol/linkprotocol.h"

namespace LinkProtocol {

// This is returned without the trailing slash; DSLinkParams adds one, and TSQLConnection appends a
// slash only when it is missing.
QString Context() {
    return QStringLiteral("datasnap");
}

// setConnected compares the session answer's "server" field with this text, and MethodPath and
// ServerMethodCommand::Text embed it, so it must match the name the server reports.
QString ServerClass() {
    return QStringLiteral("TServerMethodsZVK");
}

// Requested with the short wait while connecting; the full target becomes "/datasnap/session".
QString SessionPath() {
    return QStringLiteral("session");
}

// MethodPath("PingPong") gives "rest/TServerMethodsZVK/PingPong"; ServerMethodCommand then appends
// one "/<argument>" per input.
QString MethodPath(const QString& method) {
    return QStringLiteral("rest/") + ServerClass() + QLatin1Char('/') + method;
}

// ProviderPath("dspMembers") gives "provider/dspMembers", which DSProviderConnection::fetch
// requests with GET.
QString ProviderPath(const QString& provider) {
    return QStringLiteral("provider/") + provider;
}

// Built on ProviderPath so the two paths stay in step: "dspMembers" gives
// "provider/dspMembers/apply".
QString ApplyPath(const QString& provider) {
    return ProviderPath(provider) + QStringLiteral("/apply");
}

// Adds the prefix without checking the name: "Members" gives "dspMembers".
QString ProviderName(const QString& shortName) {
    return QStringLiteral("dsp") + shortName;
}

// A function-local static is built on the first call, with initialisation that C++ makes
// thread-safe, and the returned reference stays valid for the rest of the program.
const QStringList& ServerMethodNames() {
    // The entries keep the server class's declared order, so a position in this list follows that
    // order; the list holds names only, not argument counts or result types.
    static const QStringList names{"GetServerUpdateNr",
                                   "GetMemberStateAsStream",
                                   "GetMembers",
                                   "GetMemberState",
                                   "GetMemberName",
                                   "SetMemberName",
                                   "CommandMemberID",
                                   "GetBusMonitor",
                                   "GetIClientDataMonitor",
                                   "GetCQRUpdateNr",
                                   "GetCQRUserCodes",
                                   "SetCQRUserCode",
                                   "SetCQRUserName",
                                   "SetCQRDeleteCode",
                                   "GetZVKExports",
                                   "GetTheZVKExport",
                                   "CreateExport",
                                   "SetFCMToken",
                                   "DeleteFCMToken",
                                   "GetFCMTokens",
                                   "GetZVKInfo",
                                   "GetServerVersion",
                                   "GetServerVersion3",
                                   "GetGuardianVersion",
                                   "GetServerID",
                                   "GetServerIP",
                                   "GetServerGUID",
                                   "GetServerPublicIP",
                                   "GetServerJQVIP",
                                   "GetBackupTime",
                                   "GetClientName",
                                   "Xplore",
                                   "XplorePlus",
                                   "GetServerBusPort",
                                   "GetServerJQVPort",
                                   "GetServerTCPPort",
                                   "GetServerHTTPort",
                                   "GetServerRESTPort",
                                   "GetRebootPort",
                                   "GetServerPublicIP_Auto",
                                   "GetServerBusConnected",
                                   "GetServerRest_E",
                                   "GetFirebirdConnected",
                                   "GetSafeProtocolActive",
                                   "GetpacketProtocolActive",
                                   "Servertime",
                                   "SetServerPublicIP",
                                   "SetServerPublicIP_Auto",
                                   "SetServerBusPort",
                                   "SetServerJQVPort",
                                   "SetServerTCPPort",
                                   "SetServerHTTPort",
                                   "SetServerRESTPort",
                                   "SetRebootPort",
                                   "SetServerRest_E",
                                   "SetSafeProtocolActive",
                                   "SetPacketProtocolActive",
                                   "GetDNSAddress",
                                   "GetDNSUser",
                                   "GetDNSPassword",
                                   "GetAnyDeskUser",
                                   "GetAnyDeskPassword",
                                   "GetEmailUser",
                                   "GetEmailPassword",
                                   "GetComputerType",
                                   "GetComputerUser",
                                   "GetComputerPassword",
                                   "GetComputerPin",
                                   "GetComputerMSLic",
                                   "SetDNSAddress",
                                   "SetDNSUser",
                                   "SetDNSPassword",
                                   "SetAnyDeskUser",
                                   "SetAnyDeskPassword",
                                   "SetEmailUser",
                                   "SetEmailPassword",
                                   "SetComputerType",
                                   "SetComputerUser",
                                   "SetComputerPassword",
                                   "SetComputerPin",
                                   "SetComputerMSLic",
                                   "EchoString",
                                   "PingPong",
                                   "BackupToZVW",
                                   "UploadDatabase",
                                   "RestartMeAfterUpdate",
                                   "Check4Update",
                                   "FindUPnPPLayers",
                                   "dspMembersBeforeApplyUpdates"};
    // TServerMethodsZVKClient has wrappers for four of these names: GetServerUpdateNr,
    // GetMemberStateAsStream, EchoString and PingPong.
    return names;
}

} // namespace LinkProtocol
