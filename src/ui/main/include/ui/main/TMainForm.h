#pragma once
// Controller of the main window: creation and show handlers, the load from the home server, the
// pages and their panels, the selection list, the overlay, the bars and the two one-second timers.
// QML binds to its properties and forwards touches to its handlers.

#include "ui/main/mainformservices.h"
#include "ui/main/panelregistry.h"
#include "ui/panels/clocksource.h"

#include <QColor>
#include <QLocale>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVariantMap>
#include <QtQml/qqml.h>
#include <map>
#include <memory>

class QJSEngine;
class QQmlEngine;
class TBusMonitor;
class TSelectionList;
class TSettingsPanel;
class TframeClock_B_W;
struct OfflineServices;
Q_MOC_INCLUDE("ui/main/TBusMonitor.h")
Q_MOC_INCLUDE("ui/main/TSelectionList.h")
Q_MOC_INCLUDE("ui/main/TSettingsPanel.h")
Q_MOC_INCLUDE("ui/panels/TframeClock_B_W.h")

struct TMainFormOptions {
    const IClock* clock = nullptr; // the system clock when empty
    bool runTimers = true;         // tests drive the ticks by hand
    QLocale locale = QLocale::system();
};

class TMainForm : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption NOTIFY stateChanged)
    Q_PROPERTY(QString activePage READ activePage NOTIFY stateChanged)
    Q_PROPERTY(QString innerPage READ innerPage NOTIFY stateChanged)
    Q_PROPERTY(int logoIndex READ logoIndex NOTIFY stateChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY stateChanged)
    Q_PROPERTY(bool minimizeButtonVisible READ minimizeButtonVisible NOTIFY stateChanged)
    Q_PROPERTY(bool restoreButtonVisible READ restoreButtonVisible NOTIFY stateChanged)
    Q_PROPERTY(QColor restoreButtonColor READ restoreButtonColor NOTIFY stateChanged)
    Q_PROPERTY(bool menuButtonVisible READ menuButtonVisible NOTIFY stateChanged)
    Q_PROPERTY(bool thermostatButtonVisible READ thermostatButtonVisible NOTIFY stateChanged)
    Q_PROPERTY(bool clockButtonVisible READ clockButtonVisible NOTIFY stateChanged)
    Q_PROPERTY(bool rgbButtonVisible READ rgbButtonVisible NOTIFY stateChanged)
    Q_PROPERTY(bool musicButtonVisible READ musicButtonVisible NOTIFY stateChanged)
    Q_PROPERTY(bool siedleButtonVisible READ siedleButtonVisible NOTIFY stateChanged)
    Q_PROPERTY(QString sleepLabel READ sleepLabel NOTIFY stateChanged)
    Q_PROPERTY(QColor sleepButtonColor READ sleepButtonColor NOTIFY stateChanged)
    Q_PROPERTY(bool barsEnabled READ barsEnabled NOTIFY stateChanged)
    Q_PROPERTY(bool mainLayoutVisible READ mainLayoutVisible NOTIFY stateChanged)
    Q_PROPERTY(bool selectionListVisible READ selectionListVisible NOTIFY stateChanged)
    Q_PROPERTY(bool busMonitorVisible READ busMonitorVisible NOTIFY stateChanged)
    Q_PROPERTY(bool overlayVisible READ overlayVisible NOTIFY stateChanged)
    Q_PROPERTY(QString overlayText READ overlayText NOTIFY stateChanged)
    Q_PROPERTY(bool commButtonsVisible READ commButtonsVisible NOTIFY stateChanged)
    Q_PROPERTY(bool speedButtonsVisible READ speedButtonsVisible NOTIFY stateChanged)
    Q_PROPERTY(QString cleaningText READ cleaningText NOTIFY stateChanged)
    Q_PROPERTY(QUrl pictureUrl READ pictureUrl NOTIFY stateChanged)
    Q_PROPERTY(QString photoSource READ photoSource NOTIFY stateChanged)
    Q_PROPERTY(bool settingsVisible READ settingsVisible NOTIFY stateChanged)
    Q_PROPERTY(QString messageText READ messageText NOTIFY stateChanged)
    Q_PROPERTY(bool messageVisible READ messageVisible NOTIFY stateChanged)
    Q_PROPERTY(bool browserButtonsEnabled READ browserButtonsEnabled NOTIFY stateChanged)
    Q_PROPERTY(int windowWidth READ windowWidth WRITE SetWindowWidth NOTIFY stateChanged)
    Q_PROPERTY(TSelectionList* selectionList READ selectionList CONSTANT)
    Q_PROPERTY(TBusMonitor* busMonitor READ busMonitor CONSTANT)
    Q_PROPERTY(TSettingsPanel* settings READ settings CONSTANT)
    Q_PROPERTY(TframeClock_B_W* clock READ clock NOTIFY clockChanged)
    Q_PROPERTY(QVariantMap panels READ panels NOTIFY panelsChanged)

public:
    enum class Page { tiMain, tiButtons, tiKQL, tiRTC, tiDMX, tiMusic, tiCleaning, tiWatch };
    enum class InnerPage { tiBrowser, tiPhoto };

    // The private window messages, posted with PostCustomMessage.
    static constexpr int BrowserReadyMessage = 0x8100;
    static constexpr int DestroyTabMessage = 0x8101;
    static constexpr int ShowBrowserMessage = 0x8102;
    static constexpr int DestroyWindowParentMessage = 0x8103;

    // Runs the creation handler: folders, log of the day, credentials, settings, picture.
    explicit TMainForm(QObject* parent = nullptr);
    explicit TMainForm(const TMainFormOptions& options, QObject* parent = nullptr);
    ~TMainForm() override;

    [[nodiscard]] static TMainForm* instance();

    // Plugs in the program's modules; services left empty stay offline.
    void SetServices(const MainFormServices& services);
    void SetPanelRegistry(PanelRegistry registry) { m_registry = std::move(registry); }
    // The received-telegram handler the bus connection calls (installed by the bus layer).
    void SetTelegramHandler(std::function<void(quint8, quint8)> handler) {
        m_telegramHandler = std::move(handler);
    }

    // --- Handlers of the window
    Q_INVOKABLE void FormShow();
    Q_INVOKABLE void FormActivate();
    void LoadFromServer();
    void ShowReturnPage();
    void ConnectBus();
    Q_INVOKABLE void ReconnectToServer();
    void PrepareSelectionList();
    void FillSelectionList();
    void SelectCurrentMember();
    void CheckModulesAvailable();
    void ShowOverlay();
    void HideOverlay();
    void ActivatePanel();
    void SetActivePage(Page page);
    void SetInnerPage(InnerPage page);

    // --- Touches forwarded by QML
    Q_INVOKABLE void HomeButtonClick();
    Q_INVOKABLE void LogoClick();
    Q_INVOKABLE void DateLabelClick();
    Q_INVOKABLE void MinimizeButtonClick();
    Q_INVOKABLE void RestoreButtonClick();
    Q_INVOKABLE void SettingsButtonClick();
    Q_INVOKABLE void MenuButtonClick();
    Q_INVOKABLE void PageButtonClick(const QString& page);
    Q_INVOKABLE void CleaningButtonClick();
    Q_INVOKABLE void SiedleButtonClick();
    Q_INVOKABLE void ExitButtonClick();
    Q_INVOKABLE void SelectionListClick(int row);
    Q_INVOKABLE void WisClick();
    // Closes the message shown; the next one waiting follows.
    Q_INVOKABLE void CloseMessage();
    // The window asks whether it may close (closing protocol of the browser tabs).
    Q_INVOKABLE bool CloseQuery();
    // Window state 0 normal, 1 minimised, 2 maximised (or full screen).
    Q_INVOKABLE void UpdateCustomWindowState(int state);
    Q_INVOKABLE void NotifyMoveOrResizeStarted();
    // The window's width in device-independent pixels (at most the scaled design's width); the
    // button grids fit their rows to it.
    Q_INVOKABLE void SetWindowWidth(int width);

    // --- Browser tabs
    // Opens a tab on `Url` on the browser page of the main page.
    Q_INVOKABLE void StartBrowser(const QString& Url);
    // The remove-tab button.
    Q_INVOKABLE void CloseActiveBrowser();
    // The add-tab button: a tab on the browser home page.
    Q_INVOKABLE void AddTabClick();
    int NextTabID();
    // Where the add-tab button goes; the maker's site unless the program runs on loopback, where
    // it is the local home server's page.
    void SetBrowserHomePage(const QString& url) { m_browserHomePage = url; }
    [[nodiscard]] QString BrowserHomePage() const;
    // The last tab's browser is gone while the window closes: it may close now.
    void AllBrowsersClosed();

    // --- Timers, sleep and date
    Q_INVOKABLE void ResetSleep();
    void SleepExpired();
    void Timer1Timer();
    void TimerNowTimer();
    void TimeNow(const QString& dateText);
    void CheckForUpdate();
    void UpdateFinished(bool updateReady);

    // --- Other modules
    bool PostCustomMessage(int msg, qint64 wParam, qint64 lParam);
    void EnableBrowserButtons();
    // Queues a modal message; each is shown until closed, then the next.
    void ShowMessage(const QString& text);
    void AddBusMonitorLine(const QString& line);
    // Loads a picture file into the photo page and the settings preview.
    void LoadPicture(const QString& path);
    // The panel created for `className` ("TframeButtons", ...), or nullptr.
    [[nodiscard]] TPanel* Panel(const QString& className) const;

    // --- State (for QML and tests)
    [[nodiscard]] QString caption() const { return m_caption; }
    [[nodiscard]] Page ActivePage() const { return m_page; }
    [[nodiscard]] InnerPage ActiveInnerPage() const { return m_innerPage; }
    [[nodiscard]] QString activePage() const { return PageName(m_page); }
    [[nodiscard]] QString innerPage() const;
    [[nodiscard]] int logoIndex() const { return m_logoIndex; }
    [[nodiscard]] QString dateText() const { return m_dateText; }
    [[nodiscard]] bool minimizeButtonVisible() const { return m_minimizeButtonVisible; }
    [[nodiscard]] bool restoreButtonVisible() const { return m_restoreButtonVisible; }
    [[nodiscard]] QColor restoreButtonColor() const { return m_restoreButtonColor; }
    [[nodiscard]] bool menuButtonVisible() const { return m_menuButtonVisible; }
    [[nodiscard]] bool thermostatButtonVisible() const { return m_thermostatButtonVisible; }
    [[nodiscard]] bool clockButtonVisible() const { return m_clockButtonVisible; }
    [[nodiscard]] bool rgbButtonVisible() const { return m_rgbButtonVisible; }
    [[nodiscard]] bool musicButtonVisible() const { return m_musicButtonVisible; }
    [[nodiscard]] bool siedleButtonVisible() const { return m_siedleButtonVisible; }
    [[nodiscard]] QString sleepLabel() const { return m_sleepLabel; }
    [[nodiscard]] QColor sleepButtonColor() const { return m_sleepButtonColor; }
    [[nodiscard]] bool barsEnabled() const { return m_barsEnabled; }
    [[nodiscard]] bool mainLayoutVisible() const { return m_mainLayoutVisible; }
    [[nodiscard]] bool selectionListVisible() const { return m_selectionListVisible; }
    [[nodiscard]] bool busMonitorVisible() const { return m_busMonitorVisible; }
    [[nodiscard]] bool overlayVisible() const { return m_overlayVisible; }
    [[nodiscard]] QString overlayText() const { return m_overlayText; }
    [[nodiscard]] bool commButtonsVisible() const { return m_commButtonsVisible; }
    [[nodiscard]] bool speedButtonsVisible() const { return m_speedButtonsVisible; }
    [[nodiscard]] QString cleaningText() const { return m_cleaningText; }
    [[nodiscard]] QUrl pictureUrl() const { return m_pictureUrl; }
    // The picture through the scaling image provider ("image://photo/..."), empty without one.
    [[nodiscard]] QString photoSource() const;
    [[nodiscard]] bool settingsVisible() const { return m_settingsVisible; }
    // The message box shows the oldest message not yet closed.
    [[nodiscard]] QString messageText() const { return m_messages.value(0); }
    [[nodiscard]] bool messageVisible() const { return !m_messages.isEmpty(); }
    [[nodiscard]] bool browserButtonsEnabled() const { return m_browserButtonsEnabled; }
    [[nodiscard]] int windowWidth() const { return m_windowWidth; }
    [[nodiscard]] TSelectionList* selectionList() const { return m_selectionList; }
    [[nodiscard]] TBusMonitor* busMonitor() const { return m_busMonitor; }
    [[nodiscard]] TSettingsPanel* settings() const { return m_settings; }
    [[nodiscard]] TframeClock_B_W* clock() const { return m_clockFace; }
    [[nodiscard]] QVariantMap panels() const;

    [[nodiscard]] bool Loading() const { return m_loading; }
    [[nodiscard]] int CleanTimer() const { return m_cleanTimer; }
    [[nodiscard]] int SleepCounter() const { return m_sleepCounter; }
    [[nodiscard]] bool SleepTimerActive() const { return m_sleepTimerActive; }
    [[nodiscard]] bool ConnectAgain() const { return m_connectAgain; }
    [[nodiscard]] int ConnectAgainTimer() const { return m_connectAgainTimer; }
    [[nodiscard]] qint64 LastDay() const { return m_lastDay; }
    [[nodiscard]] bool CanClose() const { return m_canClose; }
    [[nodiscard]] bool Closing() const { return m_closing; }
    [[nodiscard]] int CustomWindowState() const { return m_customWindowState; }
    [[nodiscard]] const IClock& Clock() const { return m_clock; }
    [[nodiscard]] const QLocale& Locale() const { return m_locale; }
    [[nodiscard]] const MainFormServices& Services() const { return m_services; }

    [[nodiscard]] static QString PageName(Page page);
    [[nodiscard]] static std::optional<Page> PageFromName(const QString& name);
    // The locale's long time format without its time-zone part.
    [[nodiscard]] static QString LongTimeText(const QTime& time, const QLocale& locale);

    // Fixed credentials of the home-server link.
    static constexpr const char* kServerUser = "ZVK";
    static constexpr const char* kServerPasswordText = "TRW7384";
    static constexpr const char* kSiedleProgram = "C:\\Program Files (x86)\\Siedle\\BSHT 650-0\\bsht.exe";
    static constexpr const char* kMakerHomePage = "https://www.quintara.be/";
    static constexpr const char* kNoModulesText = "Er zijn geen modules beschikbaar!";

signals:
    void stateChanged();
    void clockChanged();
    void panelsChanged();
    void minimizeRequested();
    void closeRequested();

protected:
    bool event(QEvent* e) override;

private:
    friend class TSettingsPanel;
    void FormCreate();
    void PageChange();
    void ModulePageSteps(const QString& key);
    void SetRetForm(const QString& key);
    [[nodiscard]] QString RetForm() const;
    void EnsurePanel(const QString& className, Page page, bool makeActive);
    void ConnectToServer();
    bool TryLoadFromServer();
    void SetLogo(int index);
    void PaintSleepButton();
    void RunOnMainThread(std::function<void()> fn);
    template <typename T> void set(T& field, const T& value) {
        if (field == value)
            return;
        field = value;
        emit stateChanged();
    }

    std::unique_ptr<OfflineServices> m_offline;
    MainFormServices m_services;
    PanelRegistry m_registry;
    std::map<QString, TPanel*> m_panels; // owned as children
    std::function<void(quint8, quint8)> m_telegramHandler;
    const IClock& m_clock;
    QLocale m_locale;
    bool m_runTimers;
    QTimer m_timer1;
    QTimer m_timerNow;

    TSelectionList* m_selectionList = nullptr;
    TBusMonitor* m_busMonitor = nullptr;
    TSettingsPanel* m_settings = nullptr;
    TframeClock_B_W* m_clockFace = nullptr;

    QString m_caption = QStringLiteral("Initializing. Please, wait...");
    Page m_page = Page::tiMain;
    InnerPage m_innerPage = InnerPage::tiPhoto;
    int m_logoIndex = 5;
    QString m_dateText = QStringLiteral("00:00");
    bool m_minimizeButtonVisible = false;
    bool m_restoreButtonVisible = false;
    QColor m_restoreButtonColor = QColor(0xFF000000);
    bool m_menuButtonVisible = false;
    bool m_thermostatButtonVisible = false;
    bool m_clockButtonVisible = false;
    bool m_rgbButtonVisible = false;
    bool m_musicButtonVisible = false;
    bool m_siedleButtonVisible = false;
    QString m_sleepLabel = QStringLiteral("Sleep");
    QColor m_sleepButtonColor = QColor(0xFF000000);
    bool m_barsEnabled = true;
    bool m_mainLayoutVisible = true;
    bool m_selectionListVisible = false;
    bool m_busMonitorVisible = false;
    bool m_overlayVisible = false;
    QString m_overlayText;
    bool m_commButtonsVisible = false;
    bool m_speedButtonsVisible = false;
    QString m_cleaningText;
    QUrl m_pictureUrl;
    bool m_settingsVisible = false;
    QStringList m_messages; // waiting to be shown, oldest first
    bool m_browserButtonsEnabled = false;

    bool m_loading = false;
    bool m_canClose = false;
    bool m_closing = false;
    int m_lastTabId = 0;
    int m_windowWidth = 1623;
    QString m_browserHomePage = QString::fromLatin1(kMakerHomePage);
    int m_customWindowState = 0;
    int m_cleanTimer = 0;
    int m_sleepCounter = 0;
    bool m_sleepTimerActive = false;
    bool m_connectAgain = false;
    int m_connectAgainTimer = 0;
    qint64 m_lastDay = 0;
};

// QML's singleton TMainForm: the instance that start-up created, never a new one.
struct TMainFormSingleton {
    Q_GADGET
    QML_FOREIGN(TMainForm)
    QML_SINGLETON
    QML_NAMED_ELEMENT(TMainForm)

public:
    [[nodiscard]] static TMainForm* create(QQmlEngine*, QJSEngine*);
};
