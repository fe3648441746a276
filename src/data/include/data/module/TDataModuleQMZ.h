#pragma once
// The main data module: every table of the installation as a client dataset, built from the
// schema declaration, with its links, cursor copies, bound events and calculated fields, and
// the state the panels share (UpdateNr, SelDataSet, RetForm, ...).

#include "data/engine/clientdataset.h"
#include "data/module/datasetnames.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TDataModuleQMZ {
public:
    // Builds every dataset (closed, without a provider) and sets UpdateNr to -1.
    TDataModuleQMZ();
    ~TDataModuleQMZ();
    TDataModuleQMZ(const TDataModuleQMZ&) = delete;
    TDataModuleQMZ& operator=(const TDataModuleQMZ&) = delete;

    // The one process-wide instance, or nullptr before creation / after release.
    [[nodiscard]] static TDataModuleQMZ* instance();

    // A dataset by name regardless of case ("cdsMTBut"), or nullptr.
    [[nodiscard]] ClientDataSet* dataSet(const QString& name) const;
    // Every dataset: the tables in schema order, then the cursor copies.
    [[nodiscard]] const std::vector<ClientDataSet*>& dataSets() const { return m_order; }

#define MORVIK_DATASET_ACCESSOR(name)                                                                        \
    [[nodiscard]] ClientDataSet& name() const {                                                              \
        return *m_##name;                                                                                    \
    }
    MORVIK_DATASETS(MORVIK_DATASET_ACCESSOR)
#undef MORVIK_DATASET_ACCESSOR

    // Every dataset that names a provider fetches from and applies to `provider` (nullptr: none).
    void BindProvider(Provider* provider);
    // Makes the cursor copies of `source` again, in their fixed order, each from a reset state
    // (for "cdsMembers": cdsInsertData, cdsGetMemberData, cdsMTLookup1, cdsIncoming).
    void MakeCursorCopies(const QString& source);

    // Shared state of the panels.
    int UpdateNr = -1;                   // the panel's copy of the server's update counter
    bool ADataSetIsUpdated = false;      // set by every write to the server
    ClientDataSet* SelDataSet = nullptr; // the action table of the active panel
    QString RetForm;
    QString PreviousRetForm;

    // Shows a server's refusal of a row to the user; installed by the UI. Without it the
    // message goes to the log.
    std::function<void(const QString&)> ShowMessage;

    // --- Handlers bound to the tables
    void cdsAfterInsert(ClientDataSet& dataSet);
    void cdsAfterPostOrDelete(ClientDataSet& dataSet);
    ReconcileAction cdsReconcileError(ClientDataSet& dataSet, const ReconcileError& error);
    void cdsAfterApplyUpdates(ClientDataSet& dataSet);

    // --- Calculated fields (TDataModuleQMZ_calc.cpp)
    void CalcActionFields(ClientDataSet& TheDataSet);
    void cdsCalcFields(ClientDataSet& DataSet);
    void cdsCQ8CalcFields(ClientDataSet& DataSet);
    void cdsRTCCalcFields(ClientDataSet& DataSet);
    void cdsQXACalcFields(ClientDataSet& DataSet);
    void cdsOldLogicCalcFields(ClientDataSet& DataSet);
    void cdsPJXCalcFields(ClientDataSet& DataSet);
    void cdsInOldCalcFields(ClientDataSet& DataSet);
    void cdsPQECalcFields(ClientDataSet& DataSet);
    void cdsMTActCalcFields(ClientDataSet& DataSet);
    void cdsMTSpeedActCalcFields(ClientDataSet& DataSet);
    void cdsMTCommActCalcFields(ClientDataSet& DataSet);
    void cdsMTReactCalcFields(ClientDataSet& DataSet);
    void cdsMTButCalcFields(ClientDataSet& DataSet);
    void cdsMTSpeedButCalcFields(ClientDataSet& DataSet);
    void cdsMTCommButCalcFields(ClientDataSet& DataSet);
    void cdsMembersCalcFields(ClientDataSet& DataSet);
    void cdsNuvoPlayersCalcFields(ClientDataSet& DataSet);

private:
    using CalcHandler = void (TDataModuleQMZ::*)(ClientDataSet&);
    [[nodiscard]] static CalcHandler calcHandler(const QString& name);
    void bindEvents(ClientDataSet& ds, const TableDef& table);
    // Shared description with the member looked up in `lookup`; `undefined`: the text a
    // missing member gives (empty for none).
    void describeAction(ClientDataSet& ds, ClientDataSet& lookup, const QString& undefined);
    void flankText(ClientDataSet& ds, const char* field, int maxFlank);
    void functionText(ClientDataSet& ds);
    void dataTarget(ClientDataSet& ds);
    void pauseAndTimer(ClientDataSet& ds, int actionNrOffset, int secondsGroup, bool timer);
    void buttonCaption(ClientDataSet& ds);

    std::vector<std::unique_ptr<ClientDataSet>> m_owned;
    std::vector<ClientDataSet*> m_order;

#define MORVIK_DATASET_MEMBER(name) ClientDataSet* m_##name = nullptr;
    MORVIK_DATASETS(MORVIK_DATASET_MEMBER)
#undef MORVIK_DATASET_MEMBER
};
