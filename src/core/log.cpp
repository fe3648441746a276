/*
 * Keeps one process-wide logger in a lazily built state behind a mutex. Initialize builds it with
 * a distributing sink that holds the file sink, plus the live-viewer sink when asked. SetFileName
 * then swaps only the file inside that distributing sink, so the logger itself is never rebuilt.
 * Writers copy the logger pointer under the lock and write outside it, so a concurrent Shutdown
 * cannot free a logger while a line is being written. Before Initialize and after Shutdown, every
 * Send is silently dropped.
 */
#include "core/log.h"

#include "core/errors.h"
#include "core/liveviewersink.h"
#include "core/version.h"

#include <QCoreApplication>
#include <QDir>
#include <QSysInfo>
#include <QThread>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/spdlog.h>

#include <mutex>

namespace {

constexpr std::uint16_t kLiveViewerPort = 3434;
// Date, time with milliseconds, thread id, then the message text.
constexpr const char* kPattern = "%Y-%m-%d %H:%M:%S.%e [%t] %v";

struct LogState {
    // Writes use the copied logger pointer outside this lock, and spdlog's _mt sinks serialize
    // them.
    std::mutex mutex; // guards the names and the logger pointer, not the writes
    std::shared_ptr<spdlog::logger> logger;
    std::shared_ptr<spdlog::sinks::dist_sink_mt> files;
    QString folder;
    QString fileName;
};

LogState& state() {
    static LogState s;
    return s;
}

// Returns a copy, so the caller keeps the logger alive even if Shutdown resets the state
// meanwhile.
std::shared_ptr<spdlog::logger> logger() {
    std::lock_guard lock(state().mutex);
    return state().logger;
}

std::shared_ptr<spdlog::sinks::sink> openFile(const QString& folder, const QString& fileName) {
    try {
        // The false flag means append rather than truncate, so a restart on the same day continues
        // the existing file.
        auto sink = std::make_shared<spdlog::sinks::basic_file_sink_mt>(
            QDir(folder).filePath(fileName).toStdString(), false);
        sink->set_pattern(kPattern);
        return sink;
    } catch (const spdlog::spdlog_ex&) {
        return nullptr; // folder missing or not writable: the live viewer still gets the lines
    }
}

void write(const QString& text) {
    if (auto l = logger())
        l->info(text.toStdString());
}

} // namespace

namespace Log {

// A second call is ignored even with another folder or name; only Shutdown makes a new Initialize
// take effect.
void Initialize(const QString& folder, const QString& fileName, bool liveViewer) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.logger)
        return;
    s.folder = folder;
    s.fileName = fileName;
    // The file sits inside its own distributing sink so that SetFileName can replace it without
    // touching the logger or the live viewer.
    s.files = std::make_shared<spdlog::sinks::dist_sink_mt>();
    if (auto f = openFile(folder, fileName))
        s.files->add_sink(f);
    std::vector<spdlog::sink_ptr> sinks{s.files};
    if (liveViewer) {
        auto live = std::make_shared<LiveViewerSink>(kLiveViewerPort);
        live->set_pattern(kPattern);
        sinks.push_back(live);
    }
    s.logger = std::make_shared<spdlog::logger>("Morvik", sinks.begin(), sinks.end());
    s.logger->set_level(spdlog::level::info);
    s.logger->flush_on(spdlog::level::info); // every line reaches the disk before a crash can lose it
}

void SetFileName(const QString& fileName) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // Ignored before Initialize, and a name equal to the current one keeps the open file.
    if (!s.files || fileName == s.fileName)
        return;
    // The name is recorded even when the new file cannot be opened; the distributing sink is then
    // left empty and lines reach only the live viewer.
    s.fileName = fileName;
    std::vector<spdlog::sink_ptr> next;
    if (auto f = openFile(s.folder, fileName))
        next.push_back(f);
    s.files->set_sinks(next);
}

QString FileName() {
    std::lock_guard lock(state().mutex);
    return state().fileName;
}

QString Folder() {
    std::lock_guard lock(state().mutex);
    return state().folder;
}

void Flush() {
    if (auto l = logger())
        l->flush();
}

// Flushes first so that buffered lines reach the file, then clears everything so that Initialize
// can build a new logger.
void Shutdown() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.logger)
        s.logger->flush();
    s.logger.reset();
    s.files.reset();
    s.folder.clear();
    s.fileName.clear();
}

void Send(const QString& text) {
    write(text);
}

// A text "Load: " with an EConvertError whose message is "bad" is written as "Load: EConvertError,
// bad".
void SendException(const QString& text, const std::exception& e) {
    write(text + exceptionClassName(e) + QStringLiteral(", ") + QString::fromUtf8(e.what()));
}

void AddSeparator() {
    write(QString(60, QLatin1Char('-')));
}

void SendSystemInfo() {
    write(QStringLiteral("System information"));
    write(QStringLiteral("  Operating system: %1 (%2 %3)")
              .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(), QSysInfo::kernelVersion()));
    write(QStringLiteral("  Computer name: %1").arg(QSysInfo::machineHostName()));
    write(QStringLiteral("  Processor: %1, %2 threads")
              .arg(QSysInfo::currentCpuArchitecture())
              .arg(QThread::idealThreadCount()));
    write(QStringLiteral("  Qt: %1").arg(QString::fromLatin1(qVersion())));
}

void SendVersionInfo() {
    write(QStringLiteral("Version information"));
    write(QStringLiteral("  Version: %1").arg(GetBuildInfoAsString()));
    // applicationFilePath needs a QCoreApplication, so the executable line is skipped when there
    // is none.
    if (QCoreApplication::instance())
        write(QStringLiteral("  Executable: %1").arg(QCoreApplication::applicationFilePath()));
    // The compile date and time of this file, not of the whole build.
    write(QStringLiteral("  Built: %1 %2").arg(QStringLiteral(__DATE__), QStringLiteral(__TIME__)));
}

} // namespace Log
