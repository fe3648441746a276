/*
 * Keeps the application's ini settings in one process-wide Values struct and mirrors every change
 * to a ProfileFile. The macro generates, for each setting, a getter that reads g_values and a
 * setter that writes memory first and then the file under its section and key. The file is the one
 * given to setFile, or else the locations singleton's app ini; with neither, values live in memory
 * only. LoadMorvikAppSettings reads each key with a default and passes it through its setter, so a
 * load also writes every value back to the file.
 */
#include "app/TMorvikAppIniSettings.h"

#include "core/TdmTheLocations.h"
#include "core/profilefile.h"

namespace {

// The member initialisers are zero, false and empty, not the defaults used when loading; after
// reset(), LocalPort is 0 rather than 10012.
struct Values {
    bool FBInstalled = false;
    QString LocalIP;
    int LocalPort = 0;
    bool LocalIPV4 = false;
    QString ProjDir;
    bool ServerActive = false;
    QString ServerIP;
    int BusPort = 0;
    bool Minimize = false;
    bool ShowBusmonitor = false;
    QString Picture;
    bool SleepEnabled = false;
    int SleepTimer = 0;
    bool SiedleSoft = false;
    QString ReturnTab;
    QString UpdateTimeTime;
    bool BigButtons = false;
    int ButtonsPerRow = 0;
};

Values g_values;
// Not owned here; the caller keeps the file alive while it is set.
ProfileFile* g_file = nullptr;

// An override set by setFile wins. Otherwise the singleton is asked, and it may not exist yet.
ProfileFile* file() {
    if (g_file)
        return g_file;
    auto* loc = TdmTheLocations::instance();
    return loc ? loc->TheAppIni.get() : nullptr;
}

const QString kCom = QStringLiteral("Com");
const QString kPath = QStringLiteral("Path");
const QString kSettings = QStringLiteral("Settings");

// A file that cannot be written keeps the value in memory only.
void put(const QString& section, const QString& key, const QString& v) {
    if (auto* f = file())
        f->WriteString(section, key, v);
}
void put(const QString& section, const QString& key, int v) {
    if (auto* f = file())
        f->WriteInteger(section, key, v);
}
void put(const QString& section, const QString& key, bool v) {
    if (auto* f = file())
        f->WriteBool(section, key, v);
}

} // namespace

// The setter takes a QString by const reference and other types by value, and the value's type
// picks the matching put overload. The key string is the literal passed in, spaces included, such
// as "Server Active".
#define MORVIK_SETTING(Type, Name, Section, Key)                                                             \
    Type TMorvikAppIniSettings::Name() {                                                                     \
        return g_values.Name;                                                                                \
    }                                                                                                        \
    void TMorvikAppIniSettings::Set##Name(                                                                   \
        std::conditional_t<std::is_same_v<Type, QString>, const QString&, Type> v) {                         \
        g_values.Name = v;                                                                                   \
        put(Section, QStringLiteral(Key), v);                                                                \
    }

// The Com, Path and Settings sections group the keys in the file; the same section and key pairs
// are used again in the loader below.
MORVIK_SETTING(bool, FBInstalled, kCom, "FBInstalled")
MORVIK_SETTING(QString, LocalIP, kCom, "LocalIP")
MORVIK_SETTING(int, LocalPort, kCom, "LocalPort")
MORVIK_SETTING(bool, LocalIPV4, kCom, "LocalIPV4")
MORVIK_SETTING(QString, ProjDir, kPath, "ProjDir")
MORVIK_SETTING(bool, ServerActive, kPath, "Server Active")
MORVIK_SETTING(QString, ServerIP, kPath, "ServerIP")
MORVIK_SETTING(int, BusPort, kPath, "BusPort")
MORVIK_SETTING(bool, Minimize, kSettings, "Minimize")
MORVIK_SETTING(bool, ShowBusmonitor, kSettings, "Show Busmonitor")
MORVIK_SETTING(QString, Picture, kSettings, "Picture")
MORVIK_SETTING(bool, SleepEnabled, kSettings, "Sleep Enabled")
MORVIK_SETTING(int, SleepTimer, kSettings, "Sleep Timer")
MORVIK_SETTING(bool, SiedleSoft, kSettings, "Siedle Soft")
MORVIK_SETTING(QString, ReturnTab, kSettings, "ReturnTab")
MORVIK_SETTING(QString, UpdateTimeTime, kSettings, "UpdateTimeTime")
MORVIK_SETTING(bool, BigButtons, kSettings, "BigButtons")
MORVIK_SETTING(int, ButtonsPerRow, kSettings, "Buttons per Row")

#undef MORVIK_SETTING

void TMorvikAppIniSettings::setFile(ProfileFile* f) {
    // Passing nullptr falls back to the locations singleton again.
    g_file = f;
}

void TMorvikAppIniSettings::reset() {
    // Clears memory only; the file keeps what was last written.
    g_values = Values{};
}

void TMorvikAppIniSettings::LoadMorvikAppSettings() {
    ProfileFile* f = file();
    // The lambdas capture the file once, so every read in this load uses the same file, and each
    // returns its default when there is none.
    auto s = [f](const QString& sec, const char* key, const QString& def) {
        return f ? f->ReadString(sec, QLatin1String(key), def) : def;
    };
    auto i = [f](const QString& sec, const char* key, int def) {
        return f ? f->ReadInteger(sec, QLatin1String(key), def) : def;
    };
    auto b = [f](const QString& sec, const char* key, bool def) {
        return f ? f->ReadBool(sec, QLatin1String(key), def) : def;
    };
    // Every value goes through its setter, so a key missing from the file is written back with its
    // default.
    SetFBInstalled(b(kCom, "FBInstalled", false));
    SetLocalIP(s(kCom, "LocalIP", QStringLiteral("192.168.1.151")));
    SetLocalPort(i(kCom, "LocalPort", 10012));
    SetLocalIPV4(b(kCom, "LocalIPV4", true));
    SetProjDir(s(kPath, "ProjDir", QString()));
    SetServerActive(b(kPath, "Server Active", false));
    SetServerIP(s(kPath, "ServerIP", QStringLiteral("192.168.1.250")));
    SetBusPort(i(kPath, "BusPort", 10012));
    SetMinimize(b(kSettings, "Minimize", false));
    SetShowBusmonitor(b(kSettings, "Show Busmonitor", false));
    SetPicture(s(kSettings, "Picture", QString()));
    SetSleepEnabled(b(kSettings, "Sleep Enabled", false));
    SetSleepTimer(i(kSettings, "Sleep Timer", 120));
    SetSiedleSoft(b(kSettings, "Siedle Soft", false));
    SetReturnTab(s(kSettings, "ReturnTab", QStringLiteral("RetMain")));
    SetUpdateTimeTime(s(kSettings, "UpdateTimeTime", QStringLiteral("13:13:00")));
    SetBigButtons(b(kSettings, "BigButtons", true));
    SetButtonsPerRow(i(kSettings, "Buttons per Row", 6));
}
