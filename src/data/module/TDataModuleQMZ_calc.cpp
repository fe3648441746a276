// The calculated fields of the action, button, member and player tables: the target's name and
// bus address, the texts of function and flank. Members are looked up in the cursor copies so
// that the member table's own cursor, and with it every detail table, stays where it is.
// A member that cannot be found leaves the fields empty: never another row's values.

#include "core/errors.h"
#include "core/log.h"
#include "data/catalogue/TdmCStuff.h"
#include "data/module/TDataModuleQMZ.h"

#include <limits>

namespace {

// The two action ids whose target is described by the row's own DATA fields instead of a member.
const QString DataW = QStringLiteral("DATAW");
const QString MiscW = QStringLiteral("MISCW");

// Reads a list of the TdmCStuff singleton through a pointer to member; empty text while no
// instance exists.
QString listEntry(QStringList TdmCStuff::*list, int i) {
    const TdmCStuff* stuff = TdmCStuff::instance();
    return stuff ? TdmCStuff::entry(stuff->*list, i) : QString();
}

// A successful locate moves the cursor of `lookup`, so its fields then read the found member's
// row; an inactive lookup counts as not found.
bool findMember(ClientDataSet& lookup, const QString& memberId) {
    return lookup.isActive() && lookup.locate(QStringLiteral("MEMBERID"), memberId);
}

// A field some tables lack (DATAAD, DATAGR, DATANAME of cdsCQPX): empty there.
Value optional(ClientDataSet& ds, const QString& name) {
    // Yields an empty Value when the table has no such field, so callers need no per-table checks.
    const std::optional<Field> f = ds.findField(name);
    return f ? f->raw() : Value{};
}

// Copies field `field` of `from` into field `to` of `ds`, writing an empty value when `from` lacks
// the field.
void setOptional(ClientDataSet& ds, const char* to, ClientDataSet& from, const char* field) {
    ds.fieldByName(QLatin1String(to)).setValue(Values::toVariant(optional(from, QLatin1String(field))));
}

// Throws EConvertError on any text that is not a whole number, including the empty string:
// "PAUZE1" gives an empty duration and throws.
int toInt(const QString& digits) {
    bool ok = false;
    const int v = digits.toInt(&ok);
    if (!ok)
        throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(digits));
    return v;
}

} // namespace

// Steps 1 and 2 of the shared description.
void TDataModuleQMZ::describeAction(ClientDataSet& ds, ClientDataSet& lookup, const QString& undefined) {
    // An empty ACTIONID resets the four fields and stops, whatever `undefined` holds.
    const QString id = ds.fieldByName(QStringLiteral("ACTIONID")).asString();
    if (id.isEmpty()) {
        ds.fieldByName(QStringLiteral("Aad")).setAsInteger(0);
        ds.fieldByName(QStringLiteral("Agr")).setAsInteger(0);
        ds.fieldByName(QStringLiteral("AName")).clear();
        ds.fieldByName(QStringLiteral("Afct")).clear();
        return;
    }
    // When found, address, group and name come from the member's row; Afct is left for
    // functionText.
    if (findMember(lookup, id)) {
        ds.fieldByName(QStringLiteral("Aad")).assign(lookup.fieldByName(QStringLiteral("ADDRESS")));
        ds.fieldByName(QStringLiteral("Agr")).assign(lookup.fieldByName(QStringLiteral("GROUP")));
        ds.fieldByName(QStringLiteral("AName")).assign(lookup.fieldByName(QStringLiteral("NAME")));
    } else if (!undefined.isEmpty()) {
        ds.fieldByName(QStringLiteral("AName")).setAsString(undefined);
    }
}

// Step 3: "DATAW" and "MISCW" aim at DATAGR/DATAAD/DATANAME instead of a member.
void TDataModuleQMZ::dataTarget(ClientDataSet& ds) {
    // Run after describeAction, so for DATAW and MISCW it replaces whatever the member lookup
    // wrote.
    const QString id = ds.fieldByName(QStringLiteral("ACTIONID")).asString();
    if (id != DataW && id != MiscW)
        return;
    setOptional(ds, "Aad", ds, "DATAAD");
    setOptional(ds, "Agr", ds, "DATAGR");
    setOptional(ds, "AName", ds, "DATANAME");
}

// Step 4; a FUNCTION beyond the sixteen functions has no text.
void TDataModuleQMZ::functionText(ClientDataSet& ds) {
    // FUNCTION 0 clears Afct; any other value takes the catalogue's name, or empty text while no
    // catalogue exists.
    const int function = ds.fieldByName(QStringLiteral("FUNCTION")).asInteger();
    Field afct = ds.fieldByName(QStringLiteral("Afct"));
    if (function == 0)
        afct.clear();
    else
        afct.setAsString(TdmCStuff::instance() ? TdmCStuff::instance()->functionName(function) : QString());
}

// The flank's text when FLANK lies in 0 .. maxFlank; beyond the list's eleven names it is empty.
void TDataModuleQMZ::flankText(ClientDataSet& ds, const char* field, int maxFlank) {
    // Outside the range the field is not written at all; with maxFlank 255 a FLANK of 300 leaves
    // it as it was.
    const int flank = ds.fieldByName(QStringLiteral("FLANK")).asInteger();
    if (flank >= 0 && flank <= maxFlank)
        ds.fieldByName(QLatin1String(field)).setAsString(listEntry(&TdmCStuff::FlankList, flank));
}

// Order matters: the member target first, then the DATA override, then the function text.
void TDataModuleQMZ::CalcActionFields(ClientDataSet& TheDataSet) {
    describeAction(TheDataSet, *m_cdsGetMemberData, QStringLiteral("Undefined Member"));
    dataTarget(TheDataSet);
    functionText(TheDataSet);
}

void TDataModuleQMZ::cdsCalcFields(ClientDataSet& DataSet) {
    CalcActionFields(DataSet);
}

void TDataModuleQMZ::cdsCQ8CalcFields(ClientDataSet& DataSet) {
    CalcActionFields(DataSet);
}

void TDataModuleQMZ::cdsRTCCalcFields(ClientDataSet& DataSet) {
    CalcActionFields(DataSet);
    // Runs after functionText, so FUNCTION 17 always shows "****" whatever the catalogue holds.
    if (DataSet.fieldByName(QStringLiteral("FUNCTION")).asInteger() == 17)
        DataSet.fieldByName(QStringLiteral("Afct")).setAsString(QStringLiteral("****"));
}

void TDataModuleQMZ::cdsMTSpeedActCalcFields(ClientDataSet& DataSet) {
    // The flank text is only written for a row with an ACTIONID; the int maximum lets every
    // non-negative FLANK reach the list.
    describeAction(DataSet, *m_cdsGetMemberData, QStringLiteral("Undefined Member"));
    if (!DataSet.fieldByName(QStringLiteral("ACTIONID")).asString().isEmpty())
        flankText(DataSet, "AFlank", std::numeric_limits<int>::max());
    dataTarget(DataSet);
    functionText(DataSet);
}

void TDataModuleQMZ::cdsMTCommActCalcFields(ClientDataSet& DataSet) {
    // Shares every step with the speed action table.
    cdsMTSpeedActCalcFields(DataSet);
}

void TDataModuleQMZ::cdsMTReactCalcFields(ClientDataSet& DataSet) {
    cdsMTSpeedActCalcFields(DataSet);
}

void TDataModuleQMZ::cdsMTActCalcFields(ClientDataSet& DataSet) {
    // Looks members up in m_cdsMTLookup1 rather than m_cdsGetMemberData, unlike the other action
    // tables.
    describeAction(DataSet, *m_cdsMTLookup1, QString()); // a missing member leaves them empty
    if (!DataSet.fieldByName(QStringLiteral("ACTIONID")).asString().isEmpty())
        flankText(DataSet, "AFlank", std::numeric_limits<int>::max());
    dataTarget(DataSet);
    functionText(DataSet);
}

// "PAUZE" + unit digit + duration, and "RELTIM" + value, of the logic tables.
void TDataModuleQMZ::pauseAndTimer(ClientDataSet& ds, int actionNrOffset, int secondsGroup, bool timer) {
    // AActionNr shows the number relative to the table's first action: ACTIONNR 50 with offset 42
    // gives 8.
    ds.fieldByName(QStringLiteral("AActionNr"))
        .setAsInteger(ds.fieldByName(QStringLiteral("ACTIONNR")).asInteger() - actionNrOffset);
    const QString id = ds.fieldByName(QStringLiteral("ACTIONID")).asString();
    // The sixth character is the unit and the rest the duration: "PAUZE130" gives unit 1 and
    // duration 30; with secondsGroup 1 that reads "Internal Pauze: 30 sec", any other unit gives "
    // min".
    if (id.startsWith(QLatin1String("PAUZE"))) {
        const int duration = toInt(id.mid(6));
        ds.fieldByName(QStringLiteral("Aad")).setAsInteger(duration);
        const int unit = toInt(id.mid(5, 1));
        ds.fieldByName(QStringLiteral("Agr")).setAsInteger(unit);
        ds.fieldByName(QStringLiteral("AName"))
            .setAsString(QStringLiteral("Internal Pauze: ") + QString::number(duration) +
                         (unit == secondsGroup ? QStringLiteral(" sec") : QStringLiteral(" min")));
    }
    // "RELTIM15" gives Aad 15, Agr 0 and "Timer Value: 15"; only tables calling with timer true
    // parse it.
    if (timer && id.startsWith(QLatin1String("RELTIM"))) {
        const int value = toInt(id.mid(6));
        ds.fieldByName(QStringLiteral("Aad")).setAsInteger(value);
        ds.fieldByName(QStringLiteral("Agr")).setAsInteger(0);
        ds.fieldByName(QStringLiteral("AName"))
            .setAsString(QStringLiteral("Timer Value: ") + QString::number(value));
    }
}

// The catch keeps a bad PAUZE or RELTIM id from escaping the calculation: the error is logged and
// the fields written before the throw remain.
void TDataModuleQMZ::cdsQXACalcFields(ClientDataSet& DataSet) {
    try {
        describeAction(DataSet, *m_cdsGetMemberData, QStringLiteral("Undefined Member"));
        // Offset 42 and seconds unit 1, with timer ids parsed.
        pauseAndTimer(DataSet, 42, 1, true);
        dataTarget(DataSet);
        functionText(DataSet);
    } catch (const std::exception& e) {
        Log::SendException(QStringLiteral("DataModuleQMZ.cdsQXACalcFields\r"), e);
    }
}

void TDataModuleQMZ::cdsOldLogicCalcFields(ClientDataSet& DataSet) {
    try {
        describeAction(DataSet, *m_cdsGetMemberData, QStringLiteral("Undefined Member"));
        // Offset 65 and seconds unit 8, and RELTIM ids are not parsed here.
        pauseAndTimer(DataSet, 65, 8, false);
        dataTarget(DataSet);
        functionText(DataSet);
    } catch (const std::exception& e) {
        Log::SendException(QStringLiteral("DataModuleQMZ.cdsOldLogicCalcFields\r"), e);
    }
}

void TDataModuleQMZ::cdsPJXCalcFields(ClientDataSet& DataSet) {
    const QString id = DataSet.fieldByName(QStringLiteral("ACTIONID")).asString();
    if (id.isEmpty()) {
        // With an empty ACTIONID describeAction only resets the fields; the flank text is not
        // written.
        describeAction(DataSet, *m_cdsGetMemberData, QString());
    } else {
        // DATAW and MISCW skip the member lookup entirely and take their target from the row's
        // DATA fields.
        if (id == DataW || id == MiscW)
            dataTarget(DataSet);
        else
            describeAction(DataSet, *m_cdsGetMemberData, QStringLiteral("Undefined Member"));
        flankText(DataSet, "AFlank", 255);
    }
    functionText(DataSet);
}

void TDataModuleQMZ::cdsInOldCalcFields(ClientDataSet& DataSet) {
    const QString id = DataSet.fieldByName(QStringLiteral("ACTIONID")).asString();
    // A row with an action gets its member target and a flank text in the field spelled "Aflank".
    if (!id.isEmpty()) {
        describeAction(DataSet, *m_cdsGetMemberData, QStringLiteral("Undefined Member"));
        flankText(DataSet, "Aflank", 255);
    } else if (DataSet.fieldByName(QStringLiteral("FLANK")).asInteger() == 5) {
        DataSet.fieldByName(QStringLiteral("Aad")).setAsInteger(0);
        DataSet.fieldByName(QStringLiteral("Agr")).setAsInteger(0);
        DataSet.fieldByName(QStringLiteral("AName")).setAsString(QStringLiteral("Pulsteller"));
        DataSet.fieldByName(QStringLiteral("Aflank")).setAsString(QStringLiteral("---"));
    } else {
        describeAction(DataSet, *m_cdsGetMemberData, QString());
    }
    // A PushPulse id takes its target from the DATA fields, overwriting the member lookup above.
    if (id.startsWith(QLatin1String("PushPulse"))) {
        setOptional(DataSet, "Agr", DataSet, "DATAGR");
        setOptional(DataSet, "Aad", DataSet, "DATAAD");
        setOptional(DataSet, "AName", DataSet, "DATANAME");
    }
    // dataTarget only acts on DATAW and MISCW ids; functionText runs for every row.
    dataTarget(DataSet);
    functionText(DataSet);
}

void TDataModuleQMZ::cdsPQECalcFields(ClientDataSet& DataSet) {
    const QString id = DataSet.fieldByName(QStringLiteral("ACTIONID")).asString();
    if (!id.isEmpty()) {
        // PushPulse, DATAW and MISCW take their target from the row's DATA fields instead of a
        // member.
        if (id.startsWith(QLatin1String("PushPulse")) || id == DataW || id == MiscW) {
            setOptional(DataSet, "AGr", DataSet, "DATAGR");
            setOptional(DataSet, "Aad", DataSet, "DATAAD");
            setOptional(DataSet, "AName", DataSet, "DATANAME");
        } else {
            describeAction(DataSet, *m_cdsGetMemberData, QStringLiteral("Undefined Member"));
        }
        flankText(DataSet, "AFlank", 255);
        // FLANK 5 is applied after the flank text, so its "----" replaces whatever the list gave.
        if (DataSet.fieldByName(QStringLiteral("FLANK")).asInteger() == 5) {
            DataSet.fieldByName(QStringLiteral("Aad")).setAsInteger(0);
            DataSet.fieldByName(QStringLiteral("Agr")).setAsInteger(0);
            DataSet.fieldByName(QStringLiteral("AName")).setAsString(QStringLiteral("Pulsteller"));
            DataSet.fieldByName(QStringLiteral("AFlank")).setAsString(QStringLiteral("----"));
        }
    }
    // Rows without an ACTIONID only get the function text.
    functionText(DataSet);
}

void TDataModuleQMZ::buttonCaption(ClientDataSet& ds) {
    const QString id = ds.fieldByName(QStringLiteral("ACTIONID")).asString();
    // An empty id, "EmptyButton" or an unknown member leaves the caption and address fields
    // unwritten.
    if (id.isEmpty() || id == QLatin1String("EmptyButton") || !findMember(*m_cdsMTLookup1, id))
        return;
    ds.fieldByName(QStringLiteral("ActionCapt")).assign(m_cdsMTLookup1->fieldByName(QStringLiteral("NAME")));
    ds.fieldByName(QStringLiteral("IndAd")).assign(m_cdsMTLookup1->fieldByName(QStringLiteral("ADDRESS")));
    ds.fieldByName(QStringLiteral("IndGr")).assign(m_cdsMTLookup1->fieldByName(QStringLiteral("GROUP")));
}

void TDataModuleQMZ::cdsMTButCalcFields(ClientDataSet& DataSet) {
    buttonCaption(DataSet);
}

void TDataModuleQMZ::cdsMTSpeedButCalcFields(ClientDataSet& DataSet) {
    buttonCaption(DataSet);
}

void TDataModuleQMZ::cdsMTCommButCalcFields(ClientDataSet& DataSet) {
    buttonCaption(DataSet);
}

void TDataModuleQMZ::cdsMembersCalcFields(ClientDataSet& DataSet) {
    // While m_cdsGetMemberData is inactive the member table's screen fields are not touched at
    // all.
    if (!m_cdsGetMemberData->isActive()) // the first fetch, before the copies exist
        return;
    try {
        const QString screen = DataSet.fieldByName(QStringLiteral("SCREENID")).asString();
        // A member without a SCREENID gets zero address and group and no screen name.
        if (screen.isEmpty()) {
            DataSet.fieldByName(QStringLiteral("ScreenAddress")).setAsInteger(0);
            DataSet.fieldByName(QStringLiteral("ScreenGroup")).setAsInteger(0);
            DataSet.fieldByName(QStringLiteral("ScreenName")).clear();
        } else if (findMember(*m_cdsGetMemberData, screen)) {
            ClientDataSet& m = *m_cdsGetMemberData;
            DataSet.fieldByName(QStringLiteral("ScreenAddress"))
                .assign(m.fieldByName(QStringLiteral("ADDRESS")));
            DataSet.fieldByName(QStringLiteral("ScreenGroup")).assign(m.fieldByName(QStringLiteral("GROUP")));
            DataSet.fieldByName(QStringLiteral("ScreenName")).assign(m.fieldByName(QStringLiteral("NAME")));
        }
    } catch (const std::exception& e) {
        Log::SendException(QStringLiteral("DataModuleQMZ.cdsMembersCalcFields\r"), e);
    }
}

void TDataModuleQMZ::cdsNuvoPlayersCalcFields(ClientDataSet& DataSet) {
    // The same three-way choice as the screen fields of the member table: empty id resets, found
    // copies, not found writes nothing.
    const QString member = DataSet.fieldByName(QStringLiteral("MEMBERID")).asString();
    if (member.isEmpty()) {
        DataSet.fieldByName(QStringLiteral("Address")).setAsInteger(0);
        DataSet.fieldByName(QStringLiteral("Group")).setAsInteger(0);
        DataSet.fieldByName(QStringLiteral("Name")).clear();
    } else if (findMember(*m_cdsGetMemberData, member)) {
        ClientDataSet& m = *m_cdsGetMemberData;
        DataSet.fieldByName(QStringLiteral("Address")).assign(m.fieldByName(QStringLiteral("ADDRESS")));
        DataSet.fieldByName(QStringLiteral("Group")).assign(m.fieldByName(QStringLiteral("GROUP")));
        DataSet.fieldByName(QStringLiteral("Name")).assign(m.fieldByName(QStringLiteral("NAME")));
    }
}
