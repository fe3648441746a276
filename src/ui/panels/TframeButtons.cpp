/*
 * Drives the main buttons page: a navigation column from cdsMTNav and a grid of buttons from
 * cdsMTBut, whose actions come from cdsMTAct. ActivateTheForm opens the tables when needed and
 * calls SetNavigation. That fills the navigation model, settles the selected screen in m_clickNav
 * and m_clickNavName, and then calls SetButtons to size and place the grid. The layout numbers
 * live in fields and are published together through layoutChanged. Touches locate the button row
 * and send its actions.
 */
#include "ui/panels/TframeButtons.h"

#include "app/TMorvikAppIniSettings.h"
#include "core/log.h"
#include "data/module/TDataModuleQMZ.h"
#include "data/persistence/TOpenDataSets.h"

#include <algorithm>

namespace {

const QColor kDodgerBlue = QColor::fromRgba(0xFF1E90FF);
const QColor kDarkGray = QColor::fromRgba(0xFFA9A9A9);
// The window width used when no MainWindowWidth callback is set.
constexpr double kDesignWidth = 1623;
constexpr int kDefaultPerRow = 6; // the setting's default

QString text(ClientDataSet& ds, const char* field) {
    return ds.fieldByName(QLatin1String(field)).asString();
}

} // namespace

TframeButtons::TframeButtons(QObject* parent)
    : TPanel(parent)
    , m_navigation(this)
    , m_buttons(this) {}

QUrl TframeButtons::view() const {
    return QUrl(QStringLiteral("qrc:/Morvik/Ui/Panels/qml/ButtonsPage.qml"));
}

TDataModuleQMZ* TframeButtons::module() const {
    return TDataModuleQMZ::instance();
}

// Read from the settings on every call, so buttonSide, buttonMargin and navGlyphWidth always
// follow the current setting.
bool TframeButtons::Big() {
    return TMorvikAppIniSettings::BigButtons();
}

int TframeButtons::buttonSide() const {
    return Big() ? 150 : 120;
}

int TframeButtons::buttonMargin() const {
    return Big() ? 12 : 6;
}

int TframeButtons::navGlyphWidth() const {
    return Big() ? 50 : 40;
}

void TframeButtons::CreateTheForm() {
    // The generated items are the only content; the frame's height follows its page.
}

void TframeButtons::ActivateTheForm() {
    TDataModuleQMZ* dm = module();
    if (!dm)
        return;
    dm->SelDataSet = &dm->cdsMTAct();
    if (!dm->cdsMTBut().isActive()) {
        TOpenDataSets::MTNavOpen();
        TOpenDataSets::MTButOpen();
        TOpenDataSets::MTActOpen();
    }
    SetNavigation();
}

void TframeButtons::SetNavigation() {
    TDataModuleQMZ* dm = module();
    // The model and m_clickNav are cleared first, so every early return leaves an empty column;
    // with no data module, not even layoutChanged is sent.
    m_navigation.Reset({});
    m_clickNav.clear();
    if (!dm)
        return;
    ClientDataSet& nav = dm->cdsMTNav();
    // A closed table, or an empty navigation table below, hides the button view.
    if (!nav.isActive() || !dm->cdsMTBut().isActive() || !dm->cdsMTAct().isActive()) {
        m_butViewVisible = false;
        emit layoutChanged();
        return;
    }
    nav.setFiltered(false);
    dm->cdsMTBut().setFiltered(false);
    dm->cdsMTAct().setFiltered(false);
    if (nav.isEmpty()) {
        m_butViewVisible = false;
        emit layoutChanged();
        return;
    }

    QList<TTouchItem> items;
    bool complete = true;
    try {
        TouchButtons::RenumberIndexer(nav);
        QSet<QString> taken;
        for (nav.first(); !nav.eof(); nav.next()) {
            TTouchItem item;
            item.name = text(nav, "NAME");
            TouchButtons::ClaimComponentName(item.name, taken);
            item.tag = text(nav, "INDEXER");
            item.caption = text(nav, "CAPTION");
            item.glyph = TouchButtons::IconIndex(text(nav, "IMAGE"));
            if (items.isEmpty())
                m_firstNavigation = item.name;
            items << item;
        }
    } catch (const std::exception& e) {
        Log::SendException(QStringLiteral("TframeMTButtons.SetNavigation: "), e);
        // After a failure the partial column is still shown, but the selection, the visibility and
        // the buttons are left as they were.
        complete = false;
    }
    m_navigation.Reset(items);
    if (!complete)
        return;

    // The remembered screen is kept only while its name is still found in the table; otherwise the
    // first item becomes the selection.
    if (m_clickNavName.isEmpty() || !nav.locate(QStringLiteral("NAME"), m_clickNavName)) {
        m_clickNav = m_firstNavigation;
        m_clickNavName = m_firstNavigation;
    }
    HighlightNavigation();
    m_butViewVisible = true;
    emit layoutChanged();
    SetButtons();
}

void TframeButtons::HighlightNavigation() {
    m_navigation.Highlight(m_clickNavName);
    // m_clickNav takes the name only when a navigation item carries it; the table row is located
    // whenever either name is set.
    if (m_navigation.IndexOf(m_clickNavName) >= 0)
        m_clickNav = m_clickNavName;
    TDataModuleQMZ* dm = module();
    if (dm && (!m_clickNav.isEmpty() || !m_clickNavName.isEmpty()))
        dm->cdsMTNav().locate(QStringLiteral("NAME"), m_clickNavName);
}

// Counts down from `wanted` and keeps the first k whose frame (row width plus a third, plus 20)
// fits the window. For 6 buttons of side 120 and margin 6, the row is 792 and the frame 1076. Big
// buttons (150, 12) in a 1000-wide window fail at 6 (1412) and 5 (1180) and fit at 4 (row 696,
// frame 948). When nothing fits, perRow stays `wanted`, rowWidth is one button's width and
// frameWidth is empty; a wanted below 1 gives rowWidth 0.
TframeButtons::Fit TframeButtons::FitToWindow(int wanted, int side, int margin, double windowWidth) {
    Fit fit{wanted, 0, std::nullopt};
    for (int k = wanted; k >= 1; --k) {
        const int w = k * (side + 2 * margin);
        fit.rowWidth = w;
        const double f = w + w / 3.0 + 20;
        if (f <= windowWidth) {
            fit.perRow = k;
            fit.frameWidth = f;
            break;
        }
    }
    return fit;
}

void TframeButtons::SetButtons() {
    const int s = buttonSide();
    const int m = buttonMargin();
    const double windowWidth = MainWindowWidth ? MainWindowWidth() : kDesignWidth;
    const Fit fit = FitToWindow(TMorvikAppIniSettings::ButtonsPerRow(), s, m, windowWidth);
    if (fit.rowWidth > 0)
        m_butViewWidth = fit.rowWidth;
    else if (m_butViewWidth == 0)
        // A setting below 1 fits nothing and keeps the view's width; a view never fitted yet
        // takes the default row, so that the single row of buttons is seen and scrolled.
        m_butViewWidth = FitToWindow(kDefaultPerRow, s, m, windowWidth).rowWidth;
    if (fit.frameWidth)
        m_frameWidth = *fit.frameWidth;
    m_buttonsPerRow = fit.perRow;
    // The grid size restarts at zero and grows with each placed button.
    m_gridHeight = 0;
    m_gridWidth = 0;

    TDataModuleQMZ* dm = module();
    if (!dm || !dm->cdsMTBut().isActive() || !dm->cdsMTAct().isActive()) {
        m_buttons.Reset({});
        emit layoutChanged();
        return;
    }
    ClientDataSet& but = dm->cdsMTBut();
    ClientDataSet& act = dm->cdsMTAct();
    but.setFiltered(false);
    act.setFiltered(false);

    QList<TTouchItem> items;
    int r = 1;
    try {
        if (!but.isEmpty()) {
            TouchButtons::SelDataSetScope scope(*dm, act);
            TouchButtons::RenumberIndexer(but);
            QSet<QString> taken;
            int c = 1;
            for (but.first(); !but.eof(); but.next()) {
                TTouchItem item;
                item.name = text(but, "NAME");
                TouchButtons::ClaimComponentName(item.name, taken);
                item.tag = text(but, "ACTIONID");
                item.shown = text(but, "BUTCAP") != QLatin1String(TouchButtons::kEmptyButton);
                // Cell c of row r, both counted from 1, starts at (c-1)·s + c·m: with s 120 and m
                // 6, the columns start at 6, 132 and 258, a step of s + m.
                item.x = (c - 1) * s + c * m;
                item.y = (r - 1) * s + r * m;
                item.mark = TouchButtons::MemberIsSet(item.tag) ? kDodgerBlue : kDarkGray;
                item.glyph = TouchButtons::IconIndex(text(but, "DIM"));
                TouchButtons::NameButton(but, act);
                item.caption = TouchButtons::Caption(but);
                items << item;
                // The height follows the latest row, and the width the widest cell plus one
                // margin; a full row of 6 small buttons is 636 + 126 = 762 wide.
                m_gridHeight = item.y + s + m;
                m_gridWidth = std::max(m_gridWidth, item.x + s + m);
                // c wraps back to 1 after the last column; a count below 1 never matches, so all
                // buttons then stay in one row.
                if (c == m_buttonsPerRow) {
                    c = 0;
                    ++r;
                }
                ++c;
            }
        }
    } catch (const std::exception& e) {
        Log::SendException(QStringLiteral("TframeMTButtons.SetButtons: "), e);
    }
    m_buttons.Reset(items);
    emit layoutChanged();
}

void TframeButtons::btnNavButtonMouseDown(const QString& name) {
    TDataModuleQMZ* dm = module();
    if (!dm || m_navigation.IndexOf(name) < 0)
        return;
    m_clickNav = name;
    m_clickNavName = name;
    if (dm->cdsMTNav().isActive())
        dm->cdsMTNav().locate(QStringLiteral("NAME"), name);
    HighlightNavigation();
    SetButtons();
}

void TframeButtons::btnButButtonMouseDown(const QString& name) {
    ButtonTouched(name, true);
}

void TframeButtons::btnButButtonMouseUp(const QString& name) {
    ButtonTouched(name, false);
}

void TframeButtons::ButtonTouched(const QString& name, bool press) {
    TDataModuleQMZ* dm = module();
    if (!dm)
        return;
    ClientDataSet& but = dm->cdsMTBut();
    ClientDataSet& act = dm->cdsMTAct();
    try {
        if (!TouchButtons::LocateButton(&but, &act, name))
            return;
        TouchButtons::SendActions(
            act, QLatin1String(press ? TouchButtons::kButtonPressFilter : TouchButtons::kReleaseFilter),
            press, Send);
        // Only a press goes on to STARTIT, which is handed to the ShellOpen callback when one is
        // set.
        if (!press)
            return;
        const QString startIt = text(but, "STARTIT");
        if (!startIt.isEmpty() && ShellOpen)
            ShellOpen(startIt);
    } catch (const std::exception& e) {
        Log::SendException(press ? QStringLiteral("TframeButtons.btnButButtonMouseDown: ")
                                 : QStringLiteral("TframeButtons.btnButButtonMouseUp: "),
                           e);
    }
}

void TframeButtons::MarkButtons(const QString& memberId, quint32 argb) {
    m_buttons.Mark(memberId, QColor::fromRgba(argb));
}
