#include "ui/main/offlineservices.h"

#include "core/errors.h"

void OfflineServices::Connect(const QString& host, int busPort, const QString&, const QString&) {
    throw EServerError(
        QStringLiteral("No home-server link in this build (%1:%2)").arg(host).arg(busPort + 1));
}

int OfflineServices::GetServerUpdateNr() {
    throw EServerError(QStringLiteral("No home-server link in this build"));
}
