/*
 * Builds one ClientDataSet per declared table and one per cursor copy, then links each detail to
 * its master, binds the shared dataset events and fills the named dataset pointers, throwing
 * EDatabaseError at the first undeclared name. Datasets are found by case-insensitive name in
 * declaration order. After an insert the first field takes the next temporary key, and after a
 * post or delete the change is applied at once. A write the server refuses is shown and cancelled,
 * and each applied write raises UpdateNr. Cursor copies receive rows only when MakeCursorCopies is
 * called for their source.
 */
#include "data/module/TDataModuleQMZ.h"

#include "core/errors.h"
#include "core/log.h"
#include "data/module/NextTempKey.h"
#include "data/schema/schema.h"

namespace {

// Set only as the last step of the constructor, so a constructor that throws never publishes a
// half-built module; cleared only by the destructor of that same object.
TDataModuleQMZ* g_instance = nullptr;

} // namespace

TDataModuleQMZ::TDataModuleQMZ() {
    for (const TableDef& t : Schema()) {
        // define(t) gives the dataset the fields, indexes and links declared for its table.
        auto ds = std::make_unique<ClientDataSet>(t.dataset);
        ds->define(t);
        // m_order holds non-owning pointers in creation order and is what dataSet() searches;
        // m_owned keeps the objects alive.
        m_order.push_back(ds.get());
        m_owned.push_back(std::move(ds));
    }
    // Copies come after every table so their source can be checked; they get no define() and stay
    // empty until MakeCursorCopies clones the source's cursor into them.
    for (const CursorCopyDef& c : CursorCopies()) {
        if (!dataSet(c.source))
            throw EDatabaseError(
                QStringLiteral("Cursor copy %1 of unknown dataset %2").arg(c.dataset, c.source));
        m_owned.push_back(std::make_unique<ClientDataSet>(c.dataset));
        m_order.push_back(m_owned.back().get());
    }
    // A second pass, because a master may be declared after its detail and must already exist when
    // the link is set.
    for (const TableDef& t : Schema()) {
        ClientDataSet* ds = dataSet(t.dataset);
        if (!t.master.isEmpty()) {
            ClientDataSet* master = dataSet(t.master);
            if (!master)
                throw EDatabaseError(
                    QStringLiteral("%1: master %2 is not declared").arg(t.dataset, t.master));
            ds->setMasterSource(master, t.masterFields, t.detailFields);
        }
        bindEvents(*ds, t);
    }
// For each name in MORVIK_DATASETS this sets the member m_<name> to the dataset of that name and
// throws when none exists, so later code dereferences these pointers without checking them.
#define MORVIK_DATASET_FIND(name)                                                                            \
    m_##name = dataSet(QStringLiteral(#name));                                                               \
    if (!m_##name)                                                                                           \
        throw EDatabaseError(QStringLiteral("Dataset %1 is not declared").arg(QLatin1String(#name)));
    MORVIK_DATASETS(MORVIK_DATASET_FIND)
#undef MORVIK_DATASET_FIND
    g_instance = this;
}

TDataModuleQMZ::~TDataModuleQMZ() {
    if (g_instance == this)
        g_instance = nullptr;
    SelDataSet = nullptr;
    // Popping from the back destroys in reverse creation order, so the cursor copies, created
    // last, go before the tables they share rows with.
    while (!m_owned.empty()) // copies and details first
        m_owned.pop_back();
}

TDataModuleQMZ* TDataModuleQMZ::instance() {
    return g_instance;
}

// Linear search that returns the first match: "CDSMEMBERS" finds cdsMembers; nullptr when no
// dataset has the name.
ClientDataSet* TDataModuleQMZ::dataSet(const QString& name) const {
    for (ClientDataSet* ds : m_order)
        if (ds->name().compare(name, Qt::CaseInsensitive) == 0)
            return ds;
    return nullptr;
}

// Only the events flagged in the declaration are set; the lambdas capture this, which holds
// because the module owns every dataset it binds. An unknown handler name throws instead of
// leaving the calculated fields unfilled.
void TDataModuleQMZ::bindEvents(ClientDataSet& ds, const TableDef& table) {
    DataSetEvents& ev = ds.events();
    if (table.events.afterInsert)
        ev.afterInsert = [this](ClientDataSet& d) { cdsAfterInsert(d); };
    if (table.events.afterPostOrDelete) {
        ev.afterPost = [this](ClientDataSet& d) { cdsAfterPostOrDelete(d); };
        ev.afterDelete = [this](ClientDataSet& d) { cdsAfterPostOrDelete(d); };
    }
    if (table.events.reconcileError)
        ev.onReconcileError = [this](ClientDataSet& d, const ReconcileError& e) {
            return cdsReconcileError(d, e);
        };
    if (table.events.afterApplyUpdates)
        ev.afterApplyUpdates = [this](ClientDataSet& d) { cdsAfterApplyUpdates(d); };
    if (!table.calcHandler.isEmpty()) {
        const CalcHandler handler = calcHandler(table.calcHandler);
        if (!handler)
            throw EDatabaseError(QStringLiteral("%1: calculation handler %2 does not exist")
                                     .arg(table.dataset, table.calcHandler));
        ev.onCalcFields = [this, handler](ClientDataSet& d) { (this->*handler)(d); };
    }
}

// Exact, case-sensitive match of the declared handler name against this table; nullptr for any
// other name.
TDataModuleQMZ::CalcHandler TDataModuleQMZ::calcHandler(const QString& name) {
    static const std::pair<const char*, CalcHandler> handlers[] = {
        {"cdsCalcFields", &TDataModuleQMZ::cdsCalcFields},
        {"cdsCQ8CalcFields", &TDataModuleQMZ::cdsCQ8CalcFields},
        {"cdsRTCCalcFields", &TDataModuleQMZ::cdsRTCCalcFields},
        {"cdsQXACalcFields", &TDataModuleQMZ::cdsQXACalcFields},
        {"cdsOldLogicCalcFields", &TDataModuleQMZ::cdsOldLogicCalcFields},
        {"cdsPJXCalcFields", &TDataModuleQMZ::cdsPJXCalcFields},
        {"cdsInOldCalcFields", &TDataModuleQMZ::cdsInOldCalcFields},
        {"cdsPQECalcFields", &TDataModuleQMZ::cdsPQECalcFields},
        {"cdsMTActCalcFields", &TDataModuleQMZ::cdsMTActCalcFields},
        {"cdsMTSpeedActCalcFields", &TDataModuleQMZ::cdsMTSpeedActCalcFields},
        {"cdsMTCommActCalcFields", &TDataModuleQMZ::cdsMTCommActCalcFields},
        {"cdsMTReactCalcFields", &TDataModuleQMZ::cdsMTReactCalcFields},
        {"cdsMTButCalcFields", &TDataModuleQMZ::cdsMTButCalcFields},
        {"cdsMTSpeedButCalcFields", &TDataModuleQMZ::cdsMTSpeedButCalcFields},
        {"cdsMTCommButCalcFields", &TDataModuleQMZ::cdsMTCommButCalcFields},
        {"cdsMembersCalcFields", &TDataModuleQMZ::cdsMembersCalcFields},
        {"cdsNuvoPlayersCalcFields", &TDataModuleQMZ::cdsNuvoPlayersCalcFields},
    };
    for (const auto& [n, h] : handlers)
        if (name == QLatin1String(n))
            return h;
    return nullptr;
}

// Datasets with an empty provider name, the cursor copies among them, are left without a provider.
void TDataModuleQMZ::BindProvider(Provider* provider) {
    for (ClientDataSet* ds : m_order)
        if (!ds->providerName().isEmpty())
            ds->setProvider(provider);
}

// Every copy declared for `source` (compared case-insensitively) gets a clone of its cursor;
// throws when `source` itself is not declared.
void TDataModuleQMZ::MakeCursorCopies(const QString& source) {
    ClientDataSet* src = dataSet(source);
    if (!src)
        throw EDatabaseError(QStringLiteral("Dataset %1 is not declared").arg(source));
    for (const CursorCopyDef& c : CursorCopies())
        if (c.source.compare(source, Qt::CaseInsensitive) == 0)
            dataSet(c.dataset)->cloneCursor(*src, true);
    src->recalculate(); // its calculated fields may read the copies that exist only now
}

void TDataModuleQMZ::cdsAfterInsert(ClientDataSet& dataSet) {
    // fetch_sub returns the value before it is lowered: the first insert after a reset gets -1,
    // the next -2.
    dataSet.field(0).setAsInteger(TakeNextTempKey());
}

void TDataModuleQMZ::cdsAfterPostOrDelete(ClientDataSet& dataSet) {
    // The result is discarded and any failure is logged and not rethrown, so the post or delete
    // itself is never undone by a failed write.
    try {
        (void)dataSet.applyUpdates(0);
    } catch (const std::exception& e) {
        // The change stays in the log and goes with the next apply.
        Log::SendException(QStringLiteral("DataModuleQMZ.cdsAfterPostorDelete\r"), e);
    }
}

ReconcileAction TDataModuleQMZ::cdsReconcileError(ClientDataSet& dataSet, const ReconcileError& error) {
    // Logged with the dataset name first; when ShowMessage is unset the log is all the user gets.
    Log::Send(QStringLiteral("%1: %2").arg(dataSet.name(), error.message));
    if (ShowMessage)
        ShowMessage(error.message);
    // The user has been told; the row goes back to what the server holds, so that the refused
    // change does not come back with every later write.
    return ReconcileAction::Cancel;
}

void TDataModuleQMZ::cdsAfterApplyUpdates(ClientDataSet&) {
    // Counts every apply of every bound dataset alike and raises the flag for code that polls it.
    UpdateNr = UpdateNr + 1;
    Log::Send(QStringLiteral("Update lokaal: ") + QString::number(UpdateNr));
    ADataSetIsUpdated = true;
}
