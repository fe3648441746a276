/*
 * Converts a delta and its apply result to and from JSON objects. request writes maxErrors and a
 * delta array of rows, each with op, key and values; readRequest reads that back against a field
 * list, typing each value by its field. result and readResult do the same for the applied count
 * and the per-row errors. Error messages number rows from 1.
 */
#include "core/errors.h"
#include "data/engine/provider.h"

#include <QHash>
#include <QJsonArray>

namespace DeltaJson {

namespace {

QJsonObject toObject(const NamedValues& values) {
    QJsonObject o;
    for (const auto& [name, v] : values)
        o.insert(name, DataPackets::toJson(v));
    return o;
}

// Field names are matched case-insensitively through the lower-cased keys of byName, and each
// value is stored under the field's own spelling; a conversion error is rethrown with the 1-based
// row number added.
NamedValues fromObject(const QJsonObject& o, const QHash<QString, const FieldDef*>& byName, int row) {
    NamedValues out;
    for (auto it = o.begin(); it != o.end(); ++it) {
        const FieldDef* f = byName.value(it.key().toLower());
        if (!f)
            throw EDatabaseError(
                QStringLiteral("Apply request: row %1 names unknown field '%2'").arg(row + 1).arg(it.key()));
        try {
            out.emplace_back(f->name, DataPackets::fromJson(f->type, it.value(), f->name));
        } catch (const EDatabaseError& e) {
            throw EDatabaseError(QStringLiteral("Apply request: row %1: %2").arg(row + 1).arg(e.message()));
        }
    }
    return out;
}

} // namespace

const char* opName(DeltaRow::Op op) {
    switch (op) {
    case DeltaRow::Op::Insert:
        return "insert";
    case DeltaRow::Op::Modify:
        return "modify";
    case DeltaRow::Op::Delete:
        return "delete";
    }
    return "";
}

// Insert rows carry no key and delete rows carry no values; modify rows carry both.
QJsonObject request(const Delta& delta, int maxErrors) {
    QJsonArray rows;
    for (const DeltaRow& r : delta.rows) {
        QJsonObject o{{"op", QLatin1String(opName(r.op))}};
        if (r.op != DeltaRow::Op::Insert)
            o.insert(QStringLiteral("key"), toObject(r.key));
        if (r.op != DeltaRow::Op::Delete)
            o.insert(QStringLiteral("values"), toObject(r.values));
        rows.append(o);
    }
    return QJsonObject{{"maxErrors", maxErrors}, {"delta", rows}};
}

Delta readRequest(const QJsonObject& request, const std::vector<FieldDef>& fields, int* maxErrors) {
    // byName holds pointers into fields, which must stay alive while the rows are read.
    QHash<QString, const FieldDef*> byName;
    for (const FieldDef& f : fields)
        byName.insert(f.name.toLower(), &f);
    if (!request.value(QLatin1String("delta")).isArray())
        throw EDatabaseError(QStringLiteral("Apply request: \"delta\" is missing or not an array"));
    // A missing or non-numeric maxErrors reads as 0.
    if (maxErrors)
        *maxErrors = request.value(QLatin1String("maxErrors")).toInt(0);
    Delta d;
    d.fields = fields;
    const QJsonArray rows = request.value(QLatin1String("delta")).toArray();
    for (int i = 0; i < rows.size(); ++i) {
        const QJsonObject o = rows.at(i).toObject();
        const QString op = o.value(QLatin1String("op")).toString();
        DeltaRow r;
        if (op == u"insert")
            r.op = DeltaRow::Op::Insert;
        else if (op == u"modify")
            r.op = DeltaRow::Op::Modify;
        else if (op == u"delete")
            r.op = DeltaRow::Op::Delete;
        else
            throw EDatabaseError(
                QStringLiteral("Apply request: row %1 has unknown op \"%2\"").arg(i + 1).arg(op));
        // A missing key or values member gives an empty object, so such a row arrives with no key
        // or no values.
        r.key = fromObject(o.value(QLatin1String("key")).toObject(), byName, i);
        r.values = fromObject(o.value(QLatin1String("values")).toObject(), byName, i);
        d.rows.push_back(std::move(r));
    }
    return d;
}

QJsonObject result(const ApplyResult& result) {
    QJsonArray errors;
    for (const ApplyError& e : result.errors)
        errors.append(QJsonObject{{"index", e.index}, {"message", e.message}});
    return QJsonObject{{"applied", result.applied}, {"errors", errors}};
}

ApplyResult readResult(const QJsonObject& o) {
    if (!o.value(QLatin1String("applied")).isDouble() || !o.value(QLatin1String("errors")).isArray())
        throw EDatabaseError(QStringLiteral("Apply result: \"applied\" or \"errors\" is missing"));
    ApplyResult r;
    // An error entry without an index reads as -1.
    r.applied = o.value(QLatin1String("applied")).toInt();
    for (const QJsonValue& v : o.value(QLatin1String("errors")).toArray())
        r.errors.push_back({v.toObject().value(QLatin1String("index")).toInt(-1),
                            v.toObject().value(QLatin1String("message")).toString()});
    return r;
}

} // namespace DeltaJson
