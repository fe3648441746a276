// Program entry: browser engine, splash, single instance, log, the modules in their fixed order,
// the event loop, and the release of the modules in reverse order.

#include "app/appoptions.h"
#include "bus/TdmBusConnection.h"
#include "bus/TdmFindServers.h"
#include "core/TdmTheLocations.h"
#include "core/documentsfolder.h"
#include "core/log.h"
#include "core/networkscope.h"
#include "data/catalogue/TdmCStuff.h"
#include "data/module/TDataModuleQMZ.h"
#include "link/TdmDSConnection.h"
#include "platform/homefolder.h"
#include "platform/quitsignals.h"
#include "platform/singleinstance.h"
#include "ui/main/TMainForm.h"
#include "ui/main/browserengine.h"
#include "ui/main/mainwindow.h"
#include "ui/panels/TdmPictures.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QQmlApplicationEngine>

#include <cstdio>
#include <memory>

namespace {

// Starts the program in a fixed order. Options are parsed and applied (documents folder, loopback
// scope) before the browser engine and the application object exist. Then a splash is shown, and a
// second start with the same home folder ends at once. Quit signals and the dated log in the VELD
// folder follow, then every module is created in one order and the main window runs the event
// loop. On the way out the browser engine goes first, the modules are released in reverse order,
// and the log is closed last.
QString startupLogFileName() {
    // The program file name, the current date as yyyy-MM-dd and ".csl" are joined with no
    // separator, so each day of starts gets its own file name.
    return QFileInfo(QCoreApplication::applicationFilePath()).fileName() +
           QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".csl");
}

// Each module exists once; members are destroyed in reverse order of declaration.
struct Modules {
    std::unique_ptr<TdmTheLocations> locations;
    std::unique_ptr<TdmCStuff> cstuff;
    std::unique_ptr<TdmBusConnection> busConnection;
    std::unique_ptr<TdmPictures> pictures;
    std::unique_ptr<TDataModuleQMZ> dataModule;
    std::unique_ptr<TdmFindServers> findServers;
    std::unique_ptr<TMainForm> mainForm;
    std::unique_ptr<TdmDSConnection> dsConnection;

    void create() {
        locations = std::make_unique<TdmTheLocations>();
        cstuff = std::make_unique<TdmCStuff>();
        busConnection = std::make_unique<TdmBusConnection>();
        pictures = std::make_unique<TdmPictures>();
        dataModule = std::make_unique<TDataModuleQMZ>();
        // Built after NetworkScope::setLoopback has run in main, so the discovery address it takes
        // already reflects --loopback.
        findServers = std::make_unique<TdmFindServers>(NetworkScope::discoveryAddress());
        mainForm = std::make_unique<TMainForm>();
        dsConnection = std::make_unique<TdmDSConnection>();
    }

    // Called explicitly before Log::Shutdown, so the modules are gone while the log is still open.
    // The order mirrors create, the same as the members' own destruction order.
    void release() {
        dsConnection.reset();
        mainForm.reset();
        findServers.reset();
        dataModule.reset();
        pictures.reset();
        busConnection.reset();
        cstuff.reset();
        locations.reset();
    }
};

} // namespace

int main(int argc, char* argv[]) {
    // The options first: the browser engine claims the process before the application object
    // exists, and under --loopback it starts without background networking.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString error;
    const auto options = ParseAppOptions(arguments, &error);
    if (!options) {
        std::fprintf(stderr, "Morvik: %s\nusage: Morvik [--home DIR] [--loopback]\n", qPrintable(error));
        // Exit code 2 marks a bad command line, and nothing has been started yet.
        return 2;
    }
    // Set before anything asks for CommonDocumentsFolder, which the log folder below depends on.
    // An empty home leaves the platform's folder in place.
    SetDocumentsFolderOverride(options->home);
    if (!options->home.isEmpty())
        KeepUserFoldersBelow(options->home);
    NetworkScope::setLoopback(options->loopback);

    BrowserEngine::CreateGlobalCEFApp(options->loopback);
    QGuiApplication app(argc, argv);
    if (!BrowserEngine::StartMainProcess()) {
        BrowserEngine::DestroyGlobalCEFApp();
        return 0;
    }

    QQmlApplicationEngine splashEngine;
    // Events are processed around the splash load so the window can appear before the long module
    // start.
    QCoreApplication::processEvents();
    splashEngine.load(QUrl(QStringLiteral("qrc:/Morvik/main/Splash.qml")));
    QCoreApplication::processEvents();

    // The instance name is built from the program name and the home folder, so a start with a
    // different --home is not refused. A duplicate returns 0 before any log or module exists.
    SingleInstance instance(SingleInstance::nameFor(QStringLiteral("Morvik"), options->home));
    if (instance.alreadyRunning())
        return 0;
    // Early, so that a SIGTERM during start-up still ends the program in order.
    InstallQuitSignals(&app, [] { QCoreApplication::quit(); });

    const QString base = CommonDocumentsFolder();
    const QString logFolder = (base.isEmpty() ? QString() : QDir::cleanPath(base)) + QStringLiteral("/VELD/");
    QDir().mkpath(logFolder);
    Log::Initialize(logFolder, startupLogFileName());
    Log::AddSeparator();
    Log::Send(QStringLiteral("Application Started!"));
    Log::SendSystemInfo();
    Log::SendVersionInfo();

    Modules modules;
    modules.create();

    // The modules keep ownership. The window gets raw pointers that stay valid until release
    // below, which runs only after the loop ends.
    const int rc = RunMainWindow(app, *modules.mainForm,
                                 {modules.dataModule.get(), modules.dsConnection.get(),
                                  modules.busConnection.get(), modules.findServers.get()});

    BrowserEngine::DestroyGlobalCEFApp();
    modules.release();
    Log::Send(QStringLiteral("Application Stopped"));
    Log::Shutdown();
    return rc;
}
