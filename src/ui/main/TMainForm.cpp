/*
 * A controller of the main window for QML. It owns the selection list, bus monitor and settings
 * panel, and runs start-up in FormCreate. Data, browser, bus and process work goes through
 * swappable services that fall back to offline or platform implementations. Browser frames post
 * private messages as queued Qt events, and event() dispatches these to the tab list. Closing
 * takes two passes: CloseQuery starts closing all browsers, and AllBrowsersClosed later sets
 * m_canClose and asks to close again.
 */
#include "ui/main/TMainForm.h"

#include "app/TFirebirdSettings.h"
#include "app/TMorvikAppIniSettings.h"
#include "core/TdmTheLocations.h"
#include "core/log.h"
#include "core/version.h"
#include "data/catalogue/TdmCStuff.h"
#include "ui/main/TBusMonitor.h"
#include "ui/main/TSelectionList.h"
#include "ui/main/TSettingsPanel.h"
#include "ui/main/offlineservices.h"
#include "ui/main/platformprocesses.h"
#include "ui/panels/TframeClock_B_W.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QJSEngine>
#include <QThread>

#include <stdexcept>

namespace {

TMainForm* g_instance = nullptr;

// A private window message as a posted Qt event.
class CustomMessageEvent : public QEvent {
public:
    CustomMessageEvent(int msg, qint64 wParam, qint64 lParam)
        : QEvent(type())
        , m_msg(msg)
        , m_wParam(wParam)
        , m_lParam(lParam) {}
    static QEvent::Type type() {
        // The event type is registered once, on first use, and every message shares it.
        static const auto t = QEvent::Type(QEvent::registerEventType());
        return t;
    }
    int m_msg;
    qint64 m_wParam;
    qint64 m_lParam;
};

// The single process service that is used when none is injected.
PlatformProcesses& platformProcesses() {
    static PlatformProcesses p;
    return p;
}

} // namespace

TMainForm::TMainForm(QObject* parent)
    : TMainForm(TMainFormOptions{}, parent) {}

TMainForm::TMainForm(const TMainFormOptions& options, QObject* parent)
    : QObject(parent)
    , m_offline(std::make_unique<OfflineServices>())
    , m_registry(PanelRegistry::Default())
    , m_clock(options.clock ? *options.clock : systemClock())
    , m_locale(options.locale)
    , m_runTimers(options.runTimers) {
    g_instance = this;
    // Services must be set before FormCreate, which calls SetRetForm through the data service.
    // m_settings must also exist first, because FormCreate sets its version text.
    SetServices({});
    m_selectionList = new TSelectionList(this);
    m_busMonitor = new TBusMonitor(this);
    m_settings = new TSettingsPanel(*this);
    // Both timers tick every second, but FormCreate starts them only when the options ask for
    // running timers.
    m_timer1.setInterval(1000);
    m_timerNow.setInterval(1000);
    connect(&m_timer1, &QTimer::timeout, this, &TMainForm::Timer1Timer);
    connect(&m_timerNow, &QTimer::timeout, this, &TMainForm::TimerNowTimer);
    FormCreate();
}

TMainForm::~TMainForm() {
    if (g_instance == this)
        g_instance = nullptr;
}

TMainForm* TMainForm::instance() {
    return g_instance;
}

TMainForm* TMainFormSingleton::create(QQmlEngine*, QJSEngine*) {
    // Returns null when no form has been built yet. An existing form is kept C++-owned so the QML
    // engine never deletes it.
    if (g_instance)
        QJSEngine::setObjectOwnership(g_instance, QJSEngine::CppOwnership);
    return g_instance;
}

void TMainForm::SetServices(const MainFormServices& services) {
    // The return key is read from the data service that is being replaced, so it survives the
    // swap; when no data service is set yet it is "Main". Each null service falls back to the
    // offline one, except processes, which falls back to the platform one.
    const QString retForm = m_services.data ? m_services.data->RetForm() : QStringLiteral("Main");
    m_services.link = services.link ? services.link : m_offline.get();
    m_services.data = services.data ? services.data : m_offline.get();
    m_services.bus = services.bus ? services.bus : m_offline.get();
    m_services.finder = services.finder ? services.finder : m_offline.get();
    m_services.browsers = services.browsers ? services.browsers : m_offline.get();
    m_services.updates = services.updates ? services.updates : m_offline.get();
    m_services.processes = services.processes ? services.processes : &platformProcesses();
    m_services.data->SetRetForm(retForm);
    m_services.data->SetReconcileHandler([this](const QString& text) { ShowMessage(text); });
}

// Runs before the server connection module exists, so it must not use it.
void TMainForm::FormCreate() {
    if (auto* locations = TdmTheLocations::instance()) {
        locations->AppName = QStringLiteral("Morvik");
        locations->SetBasicLocations();
    }
    // The log list file is named from the date of the injected clock.
    TdmCStuff::SetLogListFileName(m_clock.now().date());
    TFirebirdSettings::LoadFirebirdSettings();
    SetRetForm(QStringLiteral("Main"));
    set(m_selectionListVisible, false);
    set(m_menuButtonVisible, false);
    set(m_overlayVisible, false);
    set(m_settingsVisible, false);
    m_settings->SetVersionText(GetBuildInfoAsString());
    TMorvikAppIniSettings::LoadMorvikAppSettings();
    // When the picture setting is empty, the photo URL stays unset.
    if (!TMorvikAppIniSettings::Picture().isEmpty())
        LoadPicture(TMorvikAppIniSettings::Picture());
    m_settings->HideUpdateImages();
    m_canClose = false;
    m_closing = false;
    m_lastTabId = 0;
    if (m_runTimers) {
        m_timer1.start();
        m_timerNow.start();
    }
}

void TMainForm::FormActivate() {
    // The view switches the window to full screen; nothing else is kept here.
}

QString TMainForm::innerPage() const {
    // Only tiBrowser has a name of its own; any other inner page reads as "tiPhoto".
    return m_innerPage == InnerPage::tiBrowser ? QStringLiteral("tiBrowser") : QStringLiteral("tiPhoto");
}

QString TMainForm::RetForm() const {
    return m_services.data->RetForm();
}

void TMainForm::SetRetForm(const QString& key) {
    m_services.data->SetRetForm(key);
}

void TMainForm::ShowOverlay() {
    set(m_mainLayoutVisible, false);
    set(m_overlayVisible, true);
    set(m_overlayText, QString());
}

void TMainForm::HideOverlay() {
    set(m_mainLayoutVisible, true);
    set(m_overlayVisible, false);
    set(m_overlayText, QString());
}

// One pass (a save-all while reconnecting) may meet several refused rows: none may hide another.
void TMainForm::ShowMessage(const QString& text) {
    m_messages.append(text);
    emit stateChanged();
}

void TMainForm::CloseMessage() {
    if (m_messages.isEmpty())
        return;
    m_messages.removeFirst();
    emit stateChanged();
}

void TMainForm::AddBusMonitorLine(const QString& line) {
    m_busMonitor->Add(line);
}

void TMainForm::WisClick() {
    m_busMonitor->Clear();
}

void TMainForm::LoadPicture(const QString& path) {
    // A missing file shows an empty photo page; the setting is kept for when it returns.
    set(m_pictureUrl, QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
}

QString TMainForm::photoSource() const {
    if (m_pictureUrl.isEmpty())
        return {};
    return QStringLiteral("image://photo/") +
           QString::fromLatin1(QUrl::toPercentEncoding(m_pictureUrl.toLocalFile()));
}

TPanel* TMainForm::Panel(const QString& className) const {
    const auto it = m_panels.find(className);
    return it == m_panels.end() ? nullptr : it->second;
}

QVariantMap TMainForm::panels() const {
    QVariantMap out;
    for (const auto& [name, panel] : m_panels)
        out.insert(name, QVariant::fromValue<QObject*>(panel));
    return out;
}

void TMainForm::MinimizeButtonClick() {
    emit minimizeRequested();
}

void TMainForm::DateLabelClick() {
    m_services.browsers->ToggleTabStrip();
}

void TMainForm::ExitButtonClick() {
    emit closeRequested();
}

bool TMainForm::CloseQuery() {
    // On the first call it marks the form as closing, disables the browser buttons, and returns
    // true only when there were no tabs. Later calls return m_canClose, which AllBrowsersClosed
    // sets after the last tab is destroyed.
    bool canClose = m_canClose;
    if (!m_closing) {
        m_closing = true;
        set(m_browserButtonsEnabled, false);
        if (!m_services.browsers->CloseAllBrowsers())
            canClose = true;
    }
    return canClose;
}

bool TMainForm::PostCustomMessage(int msg, qint64 wParam, qint64 lParam) {
    // The event loop takes ownership of the posted event, and the result is always true.
    QCoreApplication::postEvent(this, new CustomMessageEvent(msg, wParam, lParam));
    return true;
}

bool TMainForm::event(QEvent* e) {
    // Any other event goes to the base class; a custom message is always reported as handled.
    if (e->type() != CustomMessageEvent::type())
        return QObject::event(e);
    const auto* m = static_cast<CustomMessageEvent*>(e);
    // An error here must not leave the event loop: it is reported, and the next message is handled.
    try {
        switch (m->m_msg) {
        case BrowserReadyMessage:
            EnableBrowserButtons();
            break;
        case DestroyTabMessage:
            // The tab ID travels in wParam and is narrowed to int.
            m_services.browsers->DestroyTab(int(m->m_wParam));
            break;
        case ShowBrowserMessage:
            m_services.browsers->ShowActiveBrowser();
            break;
        case DestroyWindowParentMessage:
            m_services.browsers->DestroyTabWindowParent(int(m->m_wParam));
            break;
        default:
            break;
        }
    } catch (const std::exception& ex) {
        Log::SendException(QStringLiteral("TMainForm.CustomWndProc\r"), ex);
    } catch (...) {
        Log::SendException(QStringLiteral("TMainForm.CustomWndProc\r"),
                           std::runtime_error("unknown exception"));
    }
    return true;
}

void TMainForm::EnableBrowserButtons() {
    // Only the first ready message enables the buttons and sets the caption.
    if (m_browserButtonsEnabled)
        return;
    set(m_browserButtonsEnabled, true);
    set(m_caption, QStringLiteral("FMX Tabbed Browser"));
}

void TMainForm::UpdateCustomWindowState(int state) {
    if (state == m_customWindowState)
        return;
    // Leaving state 1 posts ShowBrowserMessage, so the active browser is shown again from the
    // event loop. A repeated state does nothing.
    if (m_customWindowState == 1)
        PostCustomMessage(ShowBrowserMessage, 0, 0);
    m_customWindowState = state;
}

void TMainForm::NotifyMoveOrResizeStarted() {
    m_services.browsers->NotifyMoveOrResizeStarted();
}

void TMainForm::RunOnMainThread(std::function<void()> fn) {
    // On the form's own thread the function runs at once; from any other thread it is queued to
    // the form's thread.
    if (QThread::currentThread() == thread())
        fn();
    else
        QMetaObject::invokeMethod(this, std::move(fn), Qt::QueuedConnection);
}

void TMainForm::SettingsButtonClick() {
    m_settings->Open();
}
