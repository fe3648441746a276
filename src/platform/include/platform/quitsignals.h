#pragma once
// Turns SIGINT and SIGTERM into an orderly quit of the event loop, so modules are released in
// order and the log is flushed.

class QObject;

// Installs the handlers; `onQuit` runs on the thread of `context` once per signal.
void InstallQuitSignals(QObject* context, void (*onQuit)());
