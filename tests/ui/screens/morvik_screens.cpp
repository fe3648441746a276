// Takes the screenshots of the main window: the program's modules wired as at start-up, connected
// to a running home server on 127.0.0.1, the window at the design size; each page is shown by the
// controller's own handlers and grabbed from the window after it has been drawn.
//
//   morvik_screens --home DIR --bus-port N --out DIR

#include "app/TMorvikAppIniSettings.h"
#include "bus/TdmBusConnection.h"
#include "core/TdmTheLocations.h"
#include "core/documentsfolder.h"
#include "core/log.h"
#include "data/catalogue/TdmCStuff.h"
#include "data/module/TDataModuleQMZ.h"
#include "link/TdmDSConnection.h"
#include "ui/main/TBrowserTabs.h"
#include "ui/main/TMainForm.h"
#include "ui/main/TSettingsPanel.h"
#include "ui/main/browserengine.h"
#include "ui/main/mainformwiring.h"
#include "ui/main/mainwindow.h"
#include "ui/panels/TdmPictures.h"
#include "ui/panels/TframeBarButtons.h"
#include "ui/panels/TframeButtons.h"
#include "ui/panels/TframeClock_B_W.h"

#include <QCommandLineParser>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>

namespace {

// Runs a local event loop for `ms` milliseconds instead of sleeping, so timers, socket traffic and
// rendering keep being processed in the meantime.
void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Prints one "wrote" or "FAILED" line per shot and flushes it, so the line appears straight away
// even when the output goes to a pipe. The result is added into the failure count.
bool grab(QQuickWindow* window, const QString& path) {
    settle(400); // pending layout, images loaded asynchronously, a frame drawn
    const bool ok = window->grabWindow().save(path);
    std::printf("%s %s\n", ok ? "wrote" : "FAILED", qPrintable(path));
    std::fflush(stdout);
    return ok;
}

} // namespace

int main(int argc, char* argv[]) {
    // The browser engine's global app is created before QGuiApplication. If StartMainProcess()
    // returns false, the program ends with 0 before any argument is read.
    BrowserEngine::CreateGlobalCEFApp(true);
    QGuiApplication app(argc, argv);
    if (!BrowserEngine::StartMainProcess())
        return 0;
    QCommandLineParser parser;
    parser.addOptions({{"home", "base folder", "dir"},
                       {"bus-port", "home server bus port", "port"},
                       {"out", "output folder", "dir"}});
    parser.process(app);
    const QString home = parser.value("home");
    const QString out = parser.value("out");
    const int busPort = parser.value("bus-port").toInt();
    // All three options are required, and the port must parse as a positive number; otherwise the
    // program exits with 2.
    if (home.isEmpty() || out.isEmpty() || busPort <= 0) {
        std::fprintf(stderr, "usage: morvik_screens --home DIR --bus-port N --out DIR\n");
        return 2;
    }
    QDir().mkpath(out);
    QDir().mkpath(home + "/Quintara");
    QDir().mkpath(home + "/VELD");
    // The current folder and the documents folder both point at the given home folder, so the
    // program reads its files from there.
    QDir::setCurrent(home);
    SetDocumentsFolderOverride(home);
    Log::Initialize(home + "/VELD", "screens.csl", false);
    QFile ini(home + "/Quintara/Morvik.ini");
    if (!ini.open(QIODevice::WriteOnly))
        return 1;
    ini.write(QStringLiteral("[Path]\r\nServer Active=1\r\nServerIP=127.0.0.1\r\nBusPort=%1\r\n"
                             "[Settings]\r\nReturnTab=RetMain\r\nShow Busmonitor=1\r\nSleep Enabled=1\r\n"
                             "Minimize=1\r\n")
                  .arg(busPort)
                  .toUtf8());
    ini.close();

    // Modules are created in the order the wiring needs; the fourth module slot of the wiring is
    // left as nullptr.
    auto locations = std::make_unique<TdmTheLocations>();
    auto cstuff = std::make_unique<TdmCStuff>();
    auto bus = std::make_unique<TdmBusConnection>();
    auto pictures = std::make_unique<TdmPictures>();
    auto dm = std::make_unique<TDataModuleQMZ>();
    TMainFormOptions options;
    options.locale = QLocale(QLocale::Dutch, QLocale::Netherlands);
    auto form = std::make_unique<TMainForm>(options);
    auto ds = std::make_unique<TdmDSConnection>();
    auto browsers = std::make_unique<TBrowserTabs>(form.get());
    auto wiring = std::make_unique<TMainFormWiring>(
        *form, MainFormModules{dm.get(), ds.get(), bus.get(), nullptr, browsers.get()});

    int failures = 0;
    {
        // The window view lives only in this block, so it is destroyed before the wiring and the
        // form it draws.
        MainWindowView view(*form);
        if (!view.Load())
            return 1;
        QQuickWindow* window = view.window();
        // The design size, so the shots match the layout as designed.
        window->resize(1623, 966);
        view.Show(false);
        settle(2500); // show handler, load, bus connected, a few telegrams
        bus->SendData(1, 0x31, false);
        bus->SendData(2, 0x21, false);

        // A failed shot is counted and the run carries on, so one bad page does not cost the later
        // shots.
        failures += !grab(window, out + "/main.png");
        form->PageButtonClick("tiButtons");
        // If the panel is not found, the press is skipped and the shot is still taken.
        if (auto* page = qobject_cast<TframeButtons*>(form->Panel("TframeButtons"))) {
            page->btnButButtonMouseDown("GV_EETKAMER"); // the relay answers Set: a live mark
            page->btnButButtonMouseUp("GV_EETKAMER");
        }
        failures += !grab(window, out + "/buttons.png");
        form->HomeButtonClick();
        if (auto* common = qobject_cast<TframeBarButtons*>(form->Panel("TframeCommButtons"))) {
            common->btnButButtonMouseDown("CB_WELKOM", Qt::LeftButton); // opens its page in a tab
            common->btnButButtonMouseUp("CB_WELKOM", Qt::LeftButton);
        }
        settle(3000); // the engine starts and loads the home server's page
        failures += !grab(window, out + "/browser.png");
        // Returns home before each next page, so every shot starts from the same state.
        form->HomeButtonClick();
        form->PageButtonClick("tiKQL");
        failures += !grab(window, out + "/thermostat.png");
        form->SettingsButtonClick();
        failures += !grab(window, out + "/settings.png");
        // The settings panel is closed first; while it is open it covers the main layout.
        form->settings()->CloseClick();
        form->PageButtonClick("tiWatch");
        // Calling the timer handler directly puts the hands at the current time without waiting
        // for the timer to fire.
        form->clock()->Timer1Timer();
        failures += !grab(window, out + "/clock.png");
        form->CleaningButtonClick();
        failures += !grab(window, out + "/cleaning.png");
    }
    // Teardown: the wiring, the browser tabs and the form go before the browser engine's global
    // app is destroyed. The exit code is 1 if any shot failed.
    wiring.reset();
    browsers.reset();
    form.reset();
    BrowserEngine::DestroyGlobalCEFApp();
    return failures == 0 ? 0 : 1;
}
