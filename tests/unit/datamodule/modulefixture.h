#pragma once
// The main data module over an in-memory provider that serves every table of the schema, plus
// a capture of the log file, for the data-module tests.

#include "core/log.h"
#include "data/catalogue/TdmCStuff.h"
#include "data/engine/memoryprovider.h"
#include "data/module/NextTempKey.h"
#include "data/module/TDataModuleQMZ.h"
#include "data/schema/schema.h"

#include <QFile>
#include <QTemporaryDir>
#include <QVariantMap>
#include <memory>

namespace ModuleFixture {

// The data fields of `table`, as a provider sends them.
inline std::vector<FieldDef> dataFields(const TableDef& table) {
    std::vector<FieldDef> out;
    for (const FieldDef& f : table.fields)
        if (f.kind == FieldKind::Data)
            out.push_back(f);
    return out;
}

// Rows of `dataset` given as {field: value} maps; fields not named are empty.
inline DataPacket rows(const QString& dataset, const QList<QVariantMap>& rows) {
    const TableDef* t = FindTable(dataset);
    DataPacket p;
    p.fields = dataFields(*t);
    for (const QVariantMap& r : rows) {
        std::vector<Value> values(p.fields.size());
        for (auto it = r.begin(); it != r.end(); ++it) {
            size_t i = 0;
            while (i < p.fields.size() && p.fields[i].name.compare(it.key(), Qt::CaseInsensitive) != 0)
                ++i;
            if (i == p.fields.size())
                qFatal("fixture: %s has no field %s", qPrintable(dataset), qPrintable(it.key()));
            values[i] = Values::fromVariant(p.fields[i].type, it.value(), p.fields[i].name);
        }
        p.rows.push_back(std::move(values));
    }
    return p;
}

// The catalogue, the module and a provider with an empty table behind every provider name.
class Module {
public:
    Module() {
        ResetNextTempKey();
        for (const TableDef& t : Schema())
            if (!t.provider.isEmpty())
                provider.setTable(t.provider, rows(t.dataset, {}), t.keyField);
        dm.BindProvider(&provider);
    }
    // Serves `packet` as the provider table of `dataset` and opens it.
    ClientDataSet& open(const QString& dataset, const DataPacket& packet) {
        const TableDef* t = FindTable(dataset);
        provider.setTable(t->provider, packet, t->keyField);
        ClientDataSet& ds = *dm.dataSet(dataset);
        ds.close();
        ds.open();
        if (dataset.compare("cdsMembers", Qt::CaseInsensitive) == 0)
            dm.MakeCursorCopies("cdsMembers");
        return ds;
    }

    // A value of the provider's copy of a table, by field name.
    [[nodiscard]] Value server(const QString& provider, size_t row, const QString& field) const {
        const DataPacket& p = this->provider.table(provider);
        for (size_t i = 0; i < p.fields.size(); ++i)
            if (p.fields[i].name.compare(field, Qt::CaseInsensitive) == 0)
                return p.rows.at(row)[i];
        qFatal("fixture: %s has no field %s", qPrintable(provider), qPrintable(field));
    }

    TdmCStuff stuff;
    MemoryProvider provider;
    TDataModuleQMZ dm;
};

// Opens `dataset` with `rows` (and nothing else); its masters are opened first with one row
// each, linked to them. Action tables of a member belong to member "OWNER", which the member
// table must hold and stand on.
inline ClientDataSet& openWithRows(Module& m, const QString& dataset, QList<QVariantMap> rowList) {
    const TableDef* t = FindTable(dataset);
    if (!t->master.isEmpty()) {
        QVariantMap link;
        for (qsizetype i = 0; i < t->detailFields.size(); ++i) {
            const FieldDef* f = FindField(*t, t->detailFields.at(i));
            link.insert(f->name, f->type == FieldType::Integer ? QVariant(1) : QVariant("OWNER"));
        }
        for (QVariantMap& r : rowList)
            r.insert(link);
        if (t->master != "cdsMembers") {
            const TableDef* mt = FindTable(t->master);
            QVariantMap masterRow{{mt->fields.front().name, 1}};
            for (qsizetype i = 0; i < t->masterFields.size(); ++i)
                masterRow.insert(FindField(*mt, t->masterFields.at(i))->name,
                                 link.value(FindField(*t, t->detailFields.at(i))->name));
            openWithRows(m, t->master, {masterRow});
        }
    }
    int key = 1;
    for (QVariantMap& r : rowList)
        if (!r.contains(t->fields.front().name))
            r.insert(t->fields.front().name, key++);
    ClientDataSet& ds = m.open(dataset, rows(dataset, rowList));
    ds.first();
    return ds;
}

inline ClientDataSet& openWithRow(Module& m, const QString& dataset, const QVariantMap& row) {
    return openWithRows(m, dataset, {row});
}

// Sends the log to a file of its own and reads it back.
class LogCapture {
public:
    LogCapture() {
        Log::Shutdown();
        Log::Initialize(m_dir.path(), "test.csl", false);
    }
    ~LogCapture() { Log::Shutdown(); }
    [[nodiscard]] QString text() const {
        Log::Flush();
        QFile f(m_dir.filePath("test.csl"));
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QTemporaryDir m_dir;
};

} // namespace ModuleFixture
