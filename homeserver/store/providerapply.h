#pragma once
// Apply of a change packet to a provider table: rows located by the key field alone, inserted rows
// given real keys, refused rows reported one by one. The whole request is checked before anything is
// written, and one request is one transaction.

#include "data/schema/fielddef.h"

#include <QByteArray>
#include <QJsonArray>
#include <QString>

class SqlStore;

struct ApplyOutcome {
    bool badRequest = false; // the request itself is malformed: nothing was tried
    QString message;         // why, when badRequest
    int applied = 0;         // rows written (0 when the refusals exceeded maxErrors and all was undone)
    QJsonArray errors;       // [{"index":i,"message":"..."}]
    QJsonArray keys;         // [{"index":i,"key":k}] for inserted rows that were kept
};

// More refusals than maxErrors (-1: no limit) stop the apply and undo every row of the request.
[[nodiscard]] ApplyOutcome ApplyDelta(SqlStore& store, const TableDef& table, const QByteArray& body);
