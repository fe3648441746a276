/*
 * Carries the provider protocol over a TSQLConnection. fetch GETs a provider's whole table and
 * hands the JSON body to DataPackets. applyUpdates POSTs a compact JSON change log and reads back
 * the apply result. Both calls use the long read time-out.
 */
#include "link/DSProviderConnection.h"

#include "core/errors.h"
#include "link/TSQLConnection.h"
#include "protocol/linkprotocol.h"

#include <QJsonDocument>

DataPacket DSProviderConnection::fetch(const QString& providerName) {
    return DataPackets::readJson(m_link.get(LinkProtocol::ProviderPath(providerName), DSWait::Long).body);
}

ApplyResult DSProviderConnection::applyUpdates(const QString& providerName, const Delta& delta,
                                               int maxErrors) {
    const QByteArray body =
        QJsonDocument(DeltaJson::request(delta, maxErrors)).toJson(QJsonDocument::Compact);
    const DSReply reply = m_link.post(LinkProtocol::ApplyPath(providerName), body, DSWait::Long);
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(reply.body, &error);
    // A reply that is not a JSON object cannot carry a result, so it fails with a message naming
    // the provider, such as dspMembers.
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        throw EServerError(QStringLiteral("Onverwacht antwoord van provider %1").arg(providerName));
    return DeltaJson::readResult(doc.object());
}
