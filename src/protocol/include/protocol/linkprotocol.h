#pragma once
// The link between the panel and the home server's data endpoint, as both ends must agree on it:
// the paths below the endpoint's context, the server-method class with its method list, and the
// names of the providers that feed the tables.

#include <QString>
#include <QStringList>

namespace LinkProtocol {

// Every path lies below "/datasnap/".
[[nodiscard]] QString Context();
// "TServerMethodsZVK": the class whose methods the server offers; the session answer names it.
[[nodiscard]] QString ServerClass();
// GET opens the session and answers {"server": ServerClass()}.
[[nodiscard]] QString SessionPath();
// GET "rest/TServerMethodsZVK/<method>", followed by "/<argument>" per argument.
[[nodiscard]] QString MethodPath(const QString& method);
// GET fetches the provider's whole table; POST to the apply path writes a change log to it.
[[nodiscard]] QString ProviderPath(const QString& provider);
[[nodiscard]] QString ApplyPath(const QString& provider);
// The provider that feeds the table of `shortName` ("Members" -> "dspMembers").
[[nodiscard]] QString ProviderName(const QString& shortName);

// Every method of the server class, in its declared order. A server answers a method it does not
// carry out as not offered, never as unknown.
[[nodiscard]] const QStringList& ServerMethodNames();

} // namespace LinkProtocol
