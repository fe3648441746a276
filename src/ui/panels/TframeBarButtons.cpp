/*
 * Builds a bar of touch buttons from two data-module tables, one of buttons and one of their
 * actions, and turns presses and releases into sent actions. A Kind supplies both table names, two
 * rules, the log prefixes and the view, and the two concrete bars differ only in the Kind they
 * pass. ActivateTheForm opens the tables when needed and calls SetButtons, which rebuilds the item
 * model. Touches then locate the row and send its actions, and MarkButtons recolours the
 * indicators by member id.
 */
#include "ui/panels/TframeBarButtons.h"

#include "core/log.h"
#include "data/module/TDataModuleQMZ.h"
#include "data/persistence/TOpenDataSets.h"

namespace {

const QColor kDodgerBlue = QColor::fromRgba(0xFF1E90FF);
const QColor kDarkGray = QColor::fromRgba(0xFFA9A9A9);

QString text(ClientDataSet& ds, const char* field) {
    return ds.fieldByName(QLatin1String(field)).asString();
}

// TOpenDataSets names tables without their "cds".
QString shortName(const char* dataset) {
    // Drops the first three characters, so "cdsMTCommBut" becomes "MTCommBut".
    return QLatin1String(dataset).mid(3);
}

} // namespace

TframeBarButtons::TframeBarButtons(const Kind& kind, QObject* parent)
    : TPanel(parent)
    , m_kind(kind)
    , m_buttons(this) {}

ClientDataSet* TframeBarButtons::table(const char* name) const {
    TDataModuleQMZ* dm = TDataModuleQMZ::instance();
    return dm ? dm->dataSet(QLatin1String(name)) : nullptr;
}

void TframeBarButtons::ActivateTheForm() {
    ClientDataSet* but = table(m_kind.buttonTable);
    ClientDataSet* act = table(m_kind.actionTable);
    if (!but || !act)
        return;
    TDataModuleQMZ::instance()->SelDataSet = act;
    // Only the button table's state is checked; when it is closed, both tables are opened by their
    // short names.
    if (!but->isActive()) {
        TOpenDataSets::Open(shortName(m_kind.buttonTable));
        TOpenDataSets::Open(shortName(m_kind.actionTable));
    }
    SetButtons();
}

void TframeBarButtons::SetButtons() {
    QList<TTouchItem> items;
    ClientDataSet* but = table(m_kind.buttonTable);
    ClientDataSet* act = table(m_kind.actionTable);
    // A missing or closed table still resets the model, so the bar never keeps buttons from an
    // earlier build.
    if (!but || !act || !but->isActive() || !act->isActive()) {
        m_buttons.Reset(items);
        return;
    }
    // The log prefix starts as the preparation text and switches to the build text once the scope
    // and renumbering succeed, so a logged failure shows which phase threw.
    const char* errorText = m_kind.prepareErrorText;
    try {
        but->setFiltered(false);
        act->setFiltered(false);
        if (!but->isEmpty()) {
            TouchButtons::SelDataSetScope scope(*TDataModuleQMZ::instance(), *act);
            TouchButtons::RenumberIndexer(*but);
            errorText = m_kind.buildErrorText;
            QSet<QString> taken;
            for (but->first(); !but->eof(); but->next()) {
                TTouchItem item;
                item.name = text(*but, "NAME");
                TouchButtons::ClaimComponentName(item.name, taken);
                item.tag = text(*but, "ACTIONID");
                // Starts blue when the member in ACTIONID is already set and grey otherwise;
                // MarkButtons recolours it later.
                item.mark = TouchButtons::MemberIsSet(item.tag) ? kDodgerBlue : kDarkGray;
                item.glyph = TouchButtons::IconIndex(text(*but, "DIM"));
                // With nameNoId set, rows whose ACTIONID is the no-id value skip NameButton;
                // otherwise every row is named.
                if (!m_kind.nameNoId || item.tag != QLatin1String(TouchButtons::kNoId))
                    TouchButtons::NameButton(*but, *act);
                item.caption = TouchButtons::Caption(*but);
                items << item;
            }
        }
    } catch (const std::exception& e) {
        Log::SendException(QLatin1String(errorText), e);
    }
    // Also reached after an exception, so the buttons built before the failure are still shown.
    m_buttons.Reset(items);
}

void TframeBarButtons::btnButButtonMouseDown(const QString& name, int button) {
    if (button == Qt::LeftButton)
        Touched(name, true);
}

void TframeBarButtons::btnButButtonMouseUp(const QString& name, int button) {
    // The row is made current whatever the button; only the rule of the bar decides the sending.
    Touched(name, false, button == Qt::LeftButton || m_kind.releaseOnAnyButton);
}

// LocateButton runs even when send is false, so a release of another mouse button still moves the
// current rows. A press uses the bar's press filter and a release uses the release filter, and
// only a press opens STARTIT, and only when OpenStartIt is set.
void TframeBarButtons::Touched(const QString& name, bool press, bool send) {
    ClientDataSet* but = table(m_kind.buttonTable);
    ClientDataSet* act = table(m_kind.actionTable);
    try {
        if (!TouchButtons::LocateButton(but, act, name) || !send)
            return;
        TouchButtons::SendActions(
            *act, QLatin1String(press ? TouchButtons::kBarPressFilter : TouchButtons::kReleaseFilter), press,
            Send);
        const QString startIt = text(*but, "STARTIT");
        if (press && !startIt.isEmpty() && OpenStartIt)
            OpenStartIt(startIt);
    } catch (const std::exception& e) {
        Log::SendException(QLatin1String(metaObject()->className()) +
                               (press ? QStringLiteral(".btnButButtonMouseDown: ")
                                      : QStringLiteral(".btnButButtonMouseUp: ")),
                           e);
    }
}

void TframeBarButtons::MarkButtons(const QString& memberId, quint32 argb) {
    m_buttons.Mark(memberId, QColor::fromRgba(argb));
}

TframeCommButtons::TframeCommButtons(QObject* parent)
    : TframeBarButtons({"cdsMTCommBut", "cdsMTCommAct", true, false, "TframeMTCommButtons.SetButtonsTC: ",
                        "TframeMTCommButtons.SetButtonsTC: ", "qrc:/Morvik/Ui/Panels/qml/CommButtonsBar.qml"},
                       parent) {}

TframeSpeedButtons::TframeSpeedButtons(QObject* parent)
    : TframeBarButtons({"cdsMTSpeedBut", "cdsMTSpeedAct", false, true,
                        "TframeMTSpeedButtons.SetButtons: ", "TframeMTSpeedButtons.SetButtonsTC: ",
                        "qrc:/Morvik/Ui/Panels/qml/SpeedButtonsColumn.qml"},
                       parent) {}
