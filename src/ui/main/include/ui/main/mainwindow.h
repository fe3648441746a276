#pragma once
// The main window's view: loads the QML shell of the Morvik.Ui module on the controller that
// start-up created, shows it full screen and runs the controller's show handler once the first
// frame is on the screen.

#include "ui/main/mainformwiring.h"

#include <QObject>
#include <QQmlApplicationEngine>

class QGuiApplication;
class QQuickWindow;
class TMainForm;

class MainWindowView : public QObject {
    Q_OBJECT

public:
    explicit MainWindowView(TMainForm& form, QObject* parent = nullptr);

    // Creates the window (hidden). False, with the QML errors logged, when the shell did not load.
    bool Load();
    // Shows the window (full screen unless told otherwise); the show handler runs after the
    // first frame, or after half a second when no frame comes (a hidden or minimised screen).
    void Show(bool fullScreen = true);

    [[nodiscard]] QQuickWindow* window() const { return m_window; }
    [[nodiscard]] QQmlApplicationEngine& engine() { return m_engine; }

    static constexpr const char* kMainQml = "qrc:/Morvik/Ui/qml/MainWindow.qml";

signals:
    // The window's first frame is on the screen.
    void firstFrame();

private:
    void FirstFrame();
    void RunShowHandler();

    TMainForm& m_form;
    QQmlApplicationEngine m_engine;
    QQuickWindow* m_window = nullptr;
    bool m_shown = false;
    bool m_firstFrameSeen = false;
};

// For the program entry: plugs the modules into `form`, shows its window, runs the event loop
// until the window has closed, and returns the loop's exit code (1 when the window could not be
// loaded). Modules left empty keep that part of the window offline.
int RunMainWindow(QGuiApplication& app, TMainForm& form, const MainFormModules& modules = {});
