#pragma once
// The browser engine's claim on the process, made before anything else at program entry:
// Chromium's switches and Qt WebEngine's initialisation, then the engine's context once the
// event loop runs, reported to the main window as BrowserReadyMessage.

#include <QString>

class BrowserEngine {
public:
    // Before the application object exists: Chromium's switches (`loopback`: no background
    // networking) and QtWebEngineQuick::initialize().
    static void CreateGlobalCEFApp(bool loopback);
    // After the application object exists: the engine's context is set up from the event loop
    // (cache folder "cache"), then the main window is told. Qt runs the engine's sub-processes
    // from its own helper executable, so this process is always the main one: true.
    [[nodiscard]] static bool StartMainProcess();
    // The engine's context is up and browsers may be created.
    [[nodiscard]] static bool ContextInitialized();
    // Sets up the browsers' profile (cache folder "cache") before the first browser; later calls
    // do nothing.
    static void PrepareProfile();
    // After the event loop; the views are gone by then.
    static void DestroyGlobalCEFApp();

    // Chromium's switches: `current` (the user's own) plus what this program needs.
    [[nodiscard]] static QString ChromiumFlags(const QString& current, bool loopback);
    // The cache folder, the relative path "cache" taken from the working folder.
    [[nodiscard]] static QString CacheFolder();
};
