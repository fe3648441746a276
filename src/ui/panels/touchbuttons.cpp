/*
 * Implements the helpers that the three button panels share, all working on the current row and
 * cursor of a ClientDataSet: renumbering and naming button rows, choosing a caption, reading a
 * member's stored state, locating a touched row, and turning that row's filtered action lines into
 * bus telegrams. Callers locate or position a row first; NameButton and SendActions then walk the
 * action lines from the first one. SendActions leaves its filter switched on, and its telegrams go
 * through a Sender, which by default looks up the bus connection on each telegram.
 */
#include "ui/panels/touchbuttons.h"

#include "bus/TdmBusConnection.h"
#include "core/TdmTheLocations.h"
#include "core/errors.h"
#include "core/log.h"
#include "data/module/TDataModuleQMZ.h"
#include "data/module/TFindName.h"

#include <QFile>

namespace TouchButtons {

namespace {

QString text(ClientDataSet& ds, const char* field) {
    return ds.fieldByName(QLatin1String(field)).asString();
}

// A line that names a member which is gone has an empty address: read as 0 it would reach module 0,
// which nobody chose. Lines without ACTIONID and the "DATAW"/"MISCW" lines go out as they are.
bool HasTarget(ClientDataSet& actions, const Field& aad, const Field& agr) {
    const QString id = text(actions, "ACTIONID");
    if (id.isEmpty() || id == QLatin1String("DATAW") || id == QLatin1String("MISCW"))
        return true;
    // A target needs both address fields to hold a value; a stored 0 still counts as a target, and
    // only a null field does not.
    return !aad.isNull() && !agr.isNull();
}

} // namespace

void RenumberIndexer(ClientDataSet& table) {
    int n = 0;
    // n counts the visible rows from 0 and moves with the cursor, so rows holding INDEXER 0, 2, 2
    // become 0, 1, 2 with a single post, on the second row.
    for (table.first(); !table.eof(); table.next(), ++n) {
        Field indexer = table.fieldByName(QStringLiteral("INDEXER"));
        // A null INDEXER is always written, even on row 0, so no row keeps an empty number.
        if (!indexer.isNull() && indexer.asInteger() == n)
            continue;
        table.edit();
        table.fieldByName(QStringLiteral("INDEXER")).setAsInteger(n);
        table.post();
    }
}

void NameButton(ClientDataSet& buttons, ClientDataSet& actions) {
    // Naming starts from the first action line; GiveAName fills `name`, and FoundActionID is read
    // straight after that call.
    actions.first();
    QString name;
    TFindName::GiveAName(true, name);
    const QString actionId = TFindName::FoundActionID;
    // An empty text and an empty field are the same: neither is written back.
    if (text(buttons, "BTNNAME") == name && text(buttons, "ACTIONID") == actionId)
        return;
    buttons.edit();
    buttons.fieldByName(QStringLiteral("BTNNAME")).setAsString(name);
    buttons.fieldByName(QStringLiteral("ACTIONID")).setAsString(actionId);
    buttons.post();
}

QString Caption(ClientDataSet& buttons) {
    // Without an ACTIONID the row shows "NO DATA" even when BUTCAP holds text; with ACTIONID set,
    // an empty BUTCAP and BTNNAME "Lamp" give "Lamp", and three empty fields give an empty
    // caption.
    if (text(buttons, "ACTIONID").isEmpty())
        return QLatin1String(kNoData);
    for (const char* field : {"BUTCAP", "BTNNAME", "ActionCapt"}) {
        const QString value = text(buttons, field);
        if (!value.isEmpty())
            return value;
    }
    return {};
}

bool MemberIsSet(const QString& memberId) {
    auto* dm = TDataModuleQMZ::instance();
    auto* locations = TdmTheLocations::instance();
    // Without a locations object only the bare file name remains, which QFile resolves against the
    // working directory.
    const QString fileName = (locations ? locations->ProjDir : QString()) + QStringLiteral("MemberState.xml");
    // The file check comes before the table is touched, so a missing file never opens or changes
    // cdsMemberState.
    if (!dm || !QFile::exists(fileName))
        return false;
    ClientDataSet& states = dm->cdsMemberState();
    try {
        // A table that is already active is read as it stands and is not reloaded from the file.
        if (!states.isActive()) {
            states.setFileName(fileName);
            states.open();
        }
        if (!states.locate(QStringLiteral("MemberID"), memberId))
            return false;
        // The comparison is in lower case, so "Set", "SET" and "set" all count as set.
        return states.fieldByName(QStringLiteral("State")).asString().toLower() == QLatin1String("set");
    } catch (const std::exception& e) {
        // A damaged file leaves the marks grey; the next load from the server replaces it.
        Log::SendException(QStringLiteral("MemberState.xml: "), e);
        return false;
    }
}

bool LocateButton(ClientDataSet* buttons, ClientDataSet* actions, const QString& name) {
    // The && chain stops at the first failing check, so a null table is never dereferenced and
    // locate runs only on open tables.
    return buttons && actions && buttons->isActive() && actions->isActive() &&
           buttons->locate(QStringLiteral("NAME"), name);
}

Sender BusSender() {
    return [](int SLsb, int SMsb, bool EraseBM) {
        // The connection is looked up for each telegram, not when the sender is made; with no
        // connection the telegram is dropped without a log line.
        if (auto* bus = TdmBusConnection::instance())
            bus->SendData(SLsb, SMsb, EraseBM);
    };
}

int SendActions(ClientDataSet& actions, const QString& filter, bool EraseBM, const Sender& send) {
    // The filter stays set and switched on after return, so a caller that reads all lines
    // afterwards has to switch it off itself.
    actions.setFilter(filter);
    actions.setFiltered(true);
    int sent = 0;
    for (actions.first(); !actions.eof(); actions.next()) {
        const Field aadField = actions.fieldByName(QStringLiteral("Aad"));
        const Field agrField = actions.fieldByName(QStringLiteral("Agr"));
        if (!HasTarget(actions, aadField, agrField)) {
            Log::Send(
                QStringLiteral("SendActions: no bus address for ACTIONID \"%1\" (button %2, register %3), "
                               "not sent")
                    .arg(text(actions, "ACTIONID"), text(actions, "BUTTON"), text(actions, "REGISTER")));
            continue;
        }
        const int aad = aadField.asInteger();
        const int agr = agrField.asInteger();
        const int function = actions.fieldByName(QStringLiteral("FUNCTION")).asInteger();
        // Lsb is the address and Msb the sum of group and FUNCTION: Aad 5, Agr 2 and FUNCTION 48
        // go out as send(5, 50, EraseBM). A line is counted even when the sender is empty.
        if (send)
            send(aad, agr + function, EraseBM);
        ++sent;
    }
    return sent;
}

void ClaimComponentName(const QString& name, QSet<QString>& taken) {
    const auto letter = [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_';
    };
    // After the first character passes, the loop checks every character: "_a9" passes, while "9a"
    // and "a-b" throw. Only ASCII letters count.
    bool valid = !name.isEmpty() && letter(name.front());
    for (const QChar c : name)
        valid = valid && (letter(c) || (c >= u'0' && c <= u'9'));
    if (!valid)
        throw EComponentError(QStringLiteral("Component name \"%1\" is not valid").arg(name));
    // Names are kept in lower case, so "Btn1" after "btn1" is a duplicate; a name is stored only
    // after both checks pass.
    if (taken.contains(name.toLower()))
        throw EComponentError(QStringLiteral("A component named %1 already exists").arg(name));
    taken.insert(name.toLower());
}

SelDataSetScope::SelDataSetScope(TDataModuleQMZ& dm, ClientDataSet& table)
    : m_dm(dm)
    , m_previous(dm.SelDataSet) {
    dm.SelDataSet = &table;
}

SelDataSetScope::~SelDataSetScope() {
    m_dm.SelDataSet = m_previous;
}

int IconIndex(const QString& text) {
    bool ok = false;
    // Blanks are trimmed first: " 7 " gives 7, while "7a" and "" give 0.
    const int v = text.trimmed().toInt(&ok);
    return ok ? v : 0;
}

} // namespace TouchButtons
