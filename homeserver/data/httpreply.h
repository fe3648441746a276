#pragma once
// One answer of the data endpoint, before it is written to the socket.

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

struct HttpReply {
    int status = 200;
    QByteArray mimeType = "application/json";
    QByteArray body;
    QString note; // for the request log line

    static HttpReply json(const QJsonObject& object, int status = 200) {
        return {status, "application/json", QJsonDocument(object).toJson(QJsonDocument::Compact), QString()};
    }
    static HttpReply error(int status, const QString& message) {
        HttpReply r = json(QJsonObject{{"error", message}}, status);
        r.note = message;
        return r;
    }
};
