/*
 * Sets up a temporary home as both working folder and documents folder, with a log under VELD. It
 * then starts the demo home server and writes Morvik.ini with that server's bus port. Finally it
 * creates the modules and the main form in a fixed order and wires them together. Tests reach the
 * modules through the public members. The destructor releases everything in reverse before it
 * stops the server, shuts the log and restores the previous working folder.
 */
#pragma once
// The main window wired to the program's real modules, built in the start-up order, against the
// reference home server with its demo home on 127.0.0.1, in a temporary home folder that is also
// the working folder (where "MemberState.xml" belongs).

#include "serverprocess.h"

#include "app/TMorvikAppIniSettings.h"
#include "bus/TdmBusConnection.h"
#include "core/TdmTheLocations.h"
#include "core/documentsfolder.h"
#include "core/log.h"
#include "data/catalogue/TdmCStuff.h"
#include "data/module/TDataModuleQMZ.h"
#include "link/TdmDSConnection.h"
#include "ui/main/TMainForm.h"
#include "ui/main/mainformwiring.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

class ServerWindow {
public:
    // Starts the server and builds the modules; false (with the server's output) on failure.
    bool start(QString* error) {
        // The previous folder is saved first, so the destructor can restore it even when a later
        // step fails.
        m_oldCwd = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        SetDocumentsFolderOverride(m_dir.path());
        QDir().mkpath(m_dir.filePath("VELD"));
        Log::Initialize(m_dir.filePath("VELD"), "start.csl", false);
        server = std::make_unique<ServerProcess>(QString(), QStringList{"--demo"});
        if (!server->start()) {
            *error = server->output();
            return false;
        }
        // Morvik.ini is written only after the server is running, because it needs the bus port
        // the server reports.
        QDir().mkpath(m_dir.filePath("Quintara"));
        QFile ini(m_dir.filePath("Quintara/Morvik.ini"));
        if (!ini.open(QIODevice::WriteOnly))
            return false;
        ini.write(QStringLiteral("[Path]\r\nServer Active=1\r\nServerIP=127.0.0.1\r\nBusPort=%1\r\n"
                                 "[Settings]\r\nReturnTab=RetMain\r\n")
                      .arg(server->busPort())
                      .toUtf8());
        ini.close();
        TMorvikAppIniSettings::reset();
        TMorvikAppIniSettings::setFile(nullptr);

        // The form is created after dm and bus but before ds. The wiring comes last, because it
        // takes the form and three modules, with the fourth slot null.
        locations = std::make_unique<TdmTheLocations>();
        cstuff = std::make_unique<TdmCStuff>();
        bus = std::make_unique<TdmBusConnection>();
        dm = std::make_unique<TDataModuleQMZ>();
        TMainFormOptions options;
        options.runTimers = false;
        form = std::make_unique<TMainForm>(options);
        ds = std::make_unique<TdmDSConnection>();
        wiring =
            std::make_unique<TMainFormWiring>(*form, MainFormModules{dm.get(), ds.get(), bus.get(), nullptr});
        return true;
    }

    // The resets mirror construction order exactly. They are done by hand so every module is gone
    // before the server stops, the log shuts down and the working folder changes back, all of
    // which happen in this body, ahead of member destruction.
    ~ServerWindow() {
        wiring.reset();
        ds.reset();
        form.reset();
        dm.reset();
        bus.reset();
        cstuff.reset();
        locations.reset();
        // server is null when start() was never called.
        if (server)
            server->stop();
        TMorvikAppIniSettings::setFile(nullptr);
        Log::Shutdown();
        SetDocumentsFolderOverride({});
        // An empty m_oldCwd means start() never ran, so the working folder is left alone.
        if (!m_oldCwd.isEmpty())
            QDir::setCurrent(m_oldCwd);
    }

    // Flushes first so buffered lines are included; returns an empty string when the current log
    // file cannot be opened.
    [[nodiscard]] QString logText() const {
        Log::Flush();
        QFile log(QDir(Log::Folder()).filePath(Log::FileName()));
        return log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
    }

    std::unique_ptr<ServerProcess> server;
    std::unique_ptr<TdmTheLocations> locations;
    std::unique_ptr<TdmCStuff> cstuff;
    std::unique_ptr<TdmBusConnection> bus;
    std::unique_ptr<TDataModuleQMZ> dm;
    std::unique_ptr<TMainForm> form;
    std::unique_ptr<TdmDSConnection> ds;
    std::unique_ptr<TMainFormWiring> wiring;

private:
    // Destroyed after the destructor body has restored the working folder, so the temporary home
    // is removed once the process no longer sits inside it.
    QTemporaryDir m_dir;
    QString m_oldCwd;
};
