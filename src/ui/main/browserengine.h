#pragma once
// The browser engine's claim on the process, made before anything else at program entry.

class BrowserEngine {
public:
    // Creates the engine's process-wide application object (cache folder "cache").
    static void CreateGlobalCEFApp();
    // Starts the engine in the main process. False when this process is one of the engine's
    // own sub-processes and must end at once.
    [[nodiscard]] static bool StartMainProcess();
    // Releases the engine's application object after the event loop.
    static void DestroyGlobalCEFApp();
};
