#include "ui/main/browserengine.h"

#include "ui/main/TMainForm.h"

#include <QCoreApplication>
#include <QDir>
#include <QQuickWebEngineProfile>
#include <QTimer>
#include <QtWebEngineQuick/qtwebenginequickglobal.h>
#include <atomic>

namespace {
std::atomic<bool> g_contextInitialized{false};

void InitializeContext() {
    // Qt's engine is usable once initialised; its browser context comes up with the first
    // browser (see PrepareProfile), so a panel that never opens a tab does not carry it.
    g_contextInitialized = true;
    if (TMainForm* form = TMainForm::instance())
        form->PostCustomMessage(TMainForm::BrowserReadyMessage, 0, 0);
}
} // namespace

void BrowserEngine::PrepareProfile() {
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;
    // The profile keeps its data on disk, in the cache folder, as a browser with a cache folder
    // does (Qt's default profile would keep it in memory only).
    // The folders first: a profile that goes on disk before it knows them opens its storage
    // in the user's own data folder.
    QQuickWebEngineProfile* profile = QQuickWebEngineProfile::defaultProfile();
    profile->setPersistentStoragePath(BrowserEngine::CacheFolder());
    profile->setCachePath(BrowserEngine::CacheFolder());
    profile->setStorageName(QStringLiteral("Morvik"));
    profile->setOffTheRecord(false);
}

QString BrowserEngine::ChromiumFlags(const QString& current, bool loopback) {
    static const QString kNoBackground = QStringLiteral("--disable-background-networking");
    QString flags = current.trimmed();
    if (loopback && !flags.split(QLatin1Char(' '), Qt::SkipEmptyParts).contains(kNoBackground))
        flags = flags.isEmpty() ? kNoBackground : flags + QLatin1Char(' ') + kNoBackground;
    return flags;
}

QString BrowserEngine::CacheFolder() {
    return QDir::current().absoluteFilePath(QStringLiteral("cache"));
}

void BrowserEngine::CreateGlobalCEFApp(bool loopback) {
    const QString flags = ChromiumFlags(qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS"), loopback);
    if (!flags.isEmpty())
        qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.toLocal8Bit());
    QtWebEngineQuick::initialize();
}

bool BrowserEngine::StartMainProcess() {
    // From the loop, as the engine reports its context: the main window exists by then.
    QTimer::singleShot(0, QCoreApplication::instance(), &InitializeContext);
    return true;
}

bool BrowserEngine::ContextInitialized() {
    return g_contextInitialized;
}

void BrowserEngine::DestroyGlobalCEFApp() {
    g_contextInitialized = false;
}
