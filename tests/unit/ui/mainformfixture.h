#pragma once
// A main window on fakes in a temporary home folder: settings file, log folder, the modules it
// needs (locations, common stuff), a hand-moved clock and timers that tick only when told.

#include "fakeservices.h"

#include "app/TMorvikAppIniSettings.h"
#include "core/TdmTheLocations.h"
#include "core/documentsfolder.h"
#include "core/log.h"
#include "core/profilefile.h"
#include "data/catalogue/TdmCStuff.h"
#include "ui/main/TMainForm.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

class MainFormFixture {
public:
    QTemporaryDir home;
    FakeClock clock;
    std::unique_ptr<FakeServices> fakes;
    std::unique_ptr<TdmTheLocations> locations;
    std::unique_ptr<TdmCStuff> cstuff;
    std::unique_ptr<TMainForm> form;

    // The log goes to one folder for the whole test run.
    static void initLog(const QString& folder) {
        QDir().mkpath(folder);
        Log::Initialize(folder, QStringLiteral("start.csl"), false);
    }

    // Lines of the current log file, without time stamp and thread.
    static QStringList logLines() {
        Log::Flush();
        QFile f(QDir(Log::Folder()).filePath(Log::FileName()));
        QStringList out;
        if (!f.open(QIODevice::ReadOnly))
            return out;
        for (const QByteArray& line : f.readAll().split('\n'))
            if (!line.isEmpty())
                out << QString::fromUtf8(line.mid(line.indexOf("] ") + 2));
        return out;
    }

    // `ini` is the content of Morvik.ini before the window is created (empty: first start).
    void create(const QByteArray& ini = {}, bool registerPanels = true) {
        form.reset();
        cstuff.reset();
        locations.reset();
        fakes = std::make_unique<FakeServices>();
        QDir(home.path()).removeRecursively();
        QDir().mkpath(home.path() + QStringLiteral("/Quintara"));
        if (!ini.isEmpty()) {
            QFile f(home.path() + QStringLiteral("/Quintara/Morvik.ini"));
            f.open(QIODevice::WriteOnly);
            f.write(ini);
        }
        SetDocumentsFolderOverride(home.path());
        TMorvikAppIniSettings::reset();
        TMorvikAppIniSettings::setFile(nullptr);
        locations = std::make_unique<TdmTheLocations>();
        cstuff = std::make_unique<TdmCStuff>();
        TMainFormOptions options;
        options.clock = &clock;
        options.runTimers = false;
        options.locale = QLocale(QLocale::Dutch, QLocale::Netherlands);
        form = std::make_unique<TMainForm>(options);
        form->SetServices(fakes->services());
        // Without the fakes no panel exists at all, not even the program's own.
        form->SetPanelRegistry(registerPanels ? FakePanelRegistry() : PanelRegistry());
    }

    // Settings that connect at once to a loopback home server.
    static QByteArray connectedIni(const QByteArray& extra = {}) {
        return "[Path]\r\nServer Active=1\r\nServerIP=127.0.0.1\r\nBusPort=10012\r\n[Settings]\r\n" + extra;
    }

    void destroy() {
        form.reset();
        cstuff.reset();
        locations.reset();
        fakes.reset();
        TMorvikAppIniSettings::setFile(nullptr);
        SetDocumentsFolderOverride(QString());
    }

    [[nodiscard]] FakePanel* panel(const QString& name) const {
        return static_cast<FakePanel*>(form->Panel(name));
    }
    [[nodiscard]] QString iniValue(const QString& section, const QString& key) const {
        ProfileFile file(home.path() + QStringLiteral("/Quintara/Morvik.ini"));
        return file.ReadString(section, key, QStringLiteral("<missing>"));
    }
};
