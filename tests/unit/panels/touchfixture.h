#pragma once
// The data module over an in-memory provider with a small touch configuration: members, one
// export, screens, buttons and their action lines, plus the common and speed buttons. Runs in a
// temporary working folder, where "MemberState.xml" belongs.

#include "modulefixture.h"

#include "app/TMorvikAppIniSettings.h"
#include "data/persistence/TOpenDataSets.h"

#include <QDir>
#include <QTemporaryDir>
#include <tuple>

namespace TouchFixture {

using namespace ModuleFixture;

constexpr int kSet = 48, kReset = 16, kToggle = 32;

inline QVariantMap member(int key, const char* id, const char* name, int group, int address) {
    return {{"MEMBERKEY", key}, {"MEMBERID", id}, {"NAME", name}, {"GROUP", group}, {"ADDRESS", address}};
}

inline QVariantMap screen(int key, const char* name, int indexer, const QString& image = "1") {
    return {{"KEY", key},
            {"MTEXPORTID", 1},
            {"NAME", name},
            {"SCREEN", name},
            {"CAPTION", QString("Scherm %1").arg(name)},
            {"INDEXER", indexer},
            {"IMAGE", image}};
}

// A button of `screen` (empty for the fixed bars) watching `actionId`.
inline QVariantMap button(int key, const char* name, const char* screen, const char* actionId, int indexer,
                          const QVariantMap& more = {}) {
    QVariantMap b{{"MTEXPORTID", 1},      {"NAME", name},       {"SCREEN", screen},
                  {"ACTIONID", actionId}, {"INDEXER", indexer}, {"DIM", 3}};
    b.insert(more);
    b.insert("KEY", key);
    return b;
}

inline QVariantMap action(int key, const char* button, int reg, const char* target, int function, int flank,
                          int onOff = 1) {
    return {{"KEY", key},           {"MTEXPORTID", 1}, {"NAME", QString("%1_%2").arg(button).arg(reg)},
            {"BUTTON", button},     {"REGISTER", reg}, {"ACTIONID", target},
            {"FUNCTION", function}, {"FLANK", flank},  {"ON_OFF", onOff}};
}

// Press lines of `button`: a member, a member that is gone, no target at all, a "DATAW" target
// (group 5, address 77) and a dimmer. `kPressWithoutTheGoneLine` is what must go out.
inline QList<QVariantMap> linesWithAGoneMember(const char* button) {
    QVariantMap dataw = action(4, button, 4, "DATAW", kSet, 1);
    dataw.insert({{"DATAGR", 5}, {"DATAAD", 77}});
    return {action(1, button, 1, "L3", kSet, 1), action(2, button, 2, "GONE", kSet, 1),
            action(3, button, 3, "", kToggle, 1), dataw, action(5, button, 5, "D1", kSet, 2)};
}

// Renames the generic "KEY" of the rows to the table's key field.
inline QList<QVariantMap> keyed(const QString& dataset, QList<QVariantMap> list) {
    const QString key = FindTable(dataset)->keyField;
    for (QVariantMap& r : list)
        if (r.contains("KEY"))
            r.insert(key, r.take("KEY"));
    return list;
}

class Touch {
public:
    explicit Touch(bool bigButtons = true, int perRow = 6) {
        m_oldCwd = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        TMorvikAppIniSettings::setFile(nullptr);
        TMorvikAppIniSettings::SetBigButtons(bigButtons);
        TMorvikAppIniSettings::SetButtonsPerRow(perRow);
        m.open("cdsMembers",
               rows("cdsMembers", {member(1, "L1", "Keuken", 1, 10), member(2, "L2", "Living", 1, 11),
                                   member(3, "L3", "Tuin", 2, 20), member(4, "D1", "Dimmer", 3, 30)}));
        m.open("cdsMTExport", rows("cdsMTExport", {{{"MTEXPORTID", 1}, {"NAAM", "Morvik"}}}));
    }
    ~Touch() { QDir::setCurrent(m_oldCwd); }

    // Serves a table to the provider (opened later by the panels through TOpenDataSets).
    void serve(const QString& dataset, const QList<QVariantMap>& list) {
        const TableDef* t = FindTable(dataset);
        m.provider.setTable(t->provider, rows(dataset, keyed(dataset, list)), t->keyField);
    }

    // Writes "MemberState.xml" with (MemberID, State) rows; the table is left closed.
    void writeStates(const QList<std::pair<QString, QString>>& states) {
        ClientDataSet& ds = m.dm.cdsMemberState();
        ds.close();
        ds.createDataSet();
        for (const auto& [id, state] : states) {
            ds.append();
            ds.fieldByName("MemberID").setAsString(id);
            ds.fieldByName("State").setAsString(state);
            ds.post();
        }
        ds.saveToFile(QDir(m_dir.path()).filePath("MemberState.xml"));
        ds.close();
    }

    [[nodiscard]] QString dir() const { return m_dir.path(); }

    Module m;

private:
    QTemporaryDir m_dir;
    QString m_oldCwd;
};

// Telegrams as the panels hand them to the bus: (Lsb, Msb, EraseBM).
using Sent = QList<std::tuple<int, int, bool>>;

inline const Sent kPressWithoutTheGoneLine{
    {20, kSet + 2, true}, {0, kToggle, true}, {77, kSet + 5, true}, {30, kSet + 3, true}};

} // namespace TouchFixture
