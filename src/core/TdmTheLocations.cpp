#include "core/TdmTheLocations.h"

#include "core/documentsfolder.h"

#include <QDir>

namespace {
TdmTheLocations* g_instance = nullptr;
}

TdmTheLocations::TdmTheLocations() {
    g_instance = this;
}

TdmTheLocations::~TdmTheLocations() {
    TheAppIni.reset();
    if (g_instance == this)
        g_instance = nullptr;
}

TdmTheLocations* TdmTheLocations::instance() {
    return g_instance;
}

// The base is asked anew for every folder; without one the folder lands in the root.
QString TdmTheLocations::folderIn(const QString& name) {
    const QString base = CommonDocumentsFolder();
    const QString root = base.isEmpty() ? QString() : QDir::cleanPath(base);
    return root + QLatin1Char('/') + name + QLatin1Char('/');
}

void TdmTheLocations::SetBasicLocations() {
    TheLogFolder = folderIn(QStringLiteral("VELD"));
    QDir().mkpath(TheLogFolder); // failures surface later, on the file operations themselves
    ThebaggerFolder = folderIn(QStringLiteral("bagger"));
    QDir().mkpath(ThebaggerFolder);
    TheDataFolder = folderIn(QStringLiteral("Quintara"));
    TheExportLocation = TheDataFolder + QStringLiteral("ZVKExport/");
    QDir().mkpath(TheDataFolder);
    TheAppIniFileName = TheDataFolder + AppName + QStringLiteral(".ini");
    TheAppIni = std::make_unique<ProfileFile>(TheAppIniFileName);
}
