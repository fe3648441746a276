#pragma once
// The program's folders and its settings-file object, computed once the application name is known.

#include "core/profilefile.h"

#include <QString>
#include <memory>

class TdmTheLocations {
public:
    TdmTheLocations();
    ~TdmTheLocations();
    TdmTheLocations(const TdmTheLocations&) = delete;
    TdmTheLocations& operator=(const TdmTheLocations&) = delete;

    [[nodiscard]] static TdmTheLocations* instance();

    // Computes the folders (VELD, bagger and Quintara are created) and opens the settings file.
    void SetBasicLocations();

    QString AppName;
    QString TheLogFolder;
    QString ThebaggerFolder;
    QString TheDataFolder;
    QString TheExportLocation;
    QString TheAppIniFileName;
    std::unique_ptr<ProfileFile> TheAppIni;
    QString ProjDir, ProjDirName;
    QString TheZVK_DataFolder, TheZVK_BusMonFolder, TheZVK_MemberStateFolder, TheZVK_IClientDataMonitorFolder;

private:
    [[nodiscard]] static QString folderIn(const QString& name);
};
