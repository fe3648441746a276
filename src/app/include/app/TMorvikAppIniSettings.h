#pragma once
// The user settings of Morvik.ini: one process-wide value per key, read once at start,
// each setter writing its key through to the file at once.

#include <QString>

class ProfileFile;

class TMorvikAppIniSettings {
public:
    // Reads every key in file order with its default and passes it through its setter.
    static void LoadMorvikAppSettings();
    // The file the setters write to; by default the locations module's settings file.
    static void setFile(ProfileFile* file);

    [[nodiscard]] static bool FBInstalled();
    [[nodiscard]] static QString LocalIP();
    [[nodiscard]] static int LocalPort();
    [[nodiscard]] static bool LocalIPV4();
    [[nodiscard]] static QString ProjDir();
    [[nodiscard]] static bool ServerActive();
    [[nodiscard]] static QString ServerIP();
    [[nodiscard]] static int BusPort();
    [[nodiscard]] static bool Minimize();
    [[nodiscard]] static bool ShowBusmonitor();
    [[nodiscard]] static QString Picture();
    [[nodiscard]] static bool SleepEnabled();
    [[nodiscard]] static int SleepTimer();
    [[nodiscard]] static bool SiedleSoft();
    [[nodiscard]] static QString ReturnTab();
    [[nodiscard]] static QString UpdateTimeTime();
    [[nodiscard]] static bool BigButtons();
    [[nodiscard]] static int ButtonsPerRow();

    static void SetFBInstalled(bool v);
    static void SetLocalIP(const QString& v);
    static void SetLocalPort(int v);
    static void SetLocalIPV4(bool v);
    static void SetProjDir(const QString& v);
    static void SetServerActive(bool v);
    static void SetServerIP(const QString& v);
    static void SetBusPort(int v);
    static void SetMinimize(bool v);
    static void SetShowBusmonitor(bool v);
    static void SetPicture(const QString& v);
    static void SetSleepEnabled(bool v);
    static void SetSleepTimer(int v);
    static void SetSiedleSoft(bool v);
    static void SetReturnTab(const QString& v);
    static void SetUpdateTimeTime(const QString& v);
    static void SetBigButtons(bool v);
    static void SetButtonsPerRow(int v);

    // Back to the state before loading: empty texts, false and 0.
    static void reset();
};
