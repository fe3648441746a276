#include "ui/main/mainwindow.h"

#include "core/log.h"
#include "ui/main/TBrowserTabs.h"
#include "ui/main/TMainForm.h"
#include "ui/main/photoprovider.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(Morvik_UiPlugin)
Q_IMPORT_QML_PLUGIN(Morvik_Ui_PanelsPlugin)
Q_IMPORT_QML_PLUGIN(Morvik_Ui_CommonPlugin)

MainWindowView::MainWindowView(TMainForm& form, QObject* parent)
    : QObject(parent)
    , m_form(form) {
    connect(&m_engine, &QQmlApplicationEngine::warnings, this, [](const QList<QQmlError>& warnings) {
        for (const QQmlError& w : warnings)
            Log::Send(QStringLiteral("QML: ") + w.toString());
    });
}

bool MainWindowView::Load() {
    // The modules' files and qmldirs live under qrc:/Morvik/Ui, so "import Morvik.Ui..." looks there.
    m_engine.addImportPath(QStringLiteral("qrc:/"));
    m_engine.addImageProvider(QStringLiteral("photo"), new PhotoProvider);
    m_engine.load(QUrl(QLatin1String(kMainQml)));
    const auto roots = m_engine.rootObjects();
    m_window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(roots.first());
    if (!m_window)
        return false;
    connect(&m_form, &TMainForm::minimizeRequested, m_window, &QWindow::showMinimized);
    connect(&m_form, &TMainForm::closeRequested, m_window, &QWindow::close);
    return true;
}

void MainWindowView::Show(bool fullScreen) {
    if (!m_window)
        return;
    connect(m_window, &QQuickWindow::frameSwapped, this, &MainWindowView::FirstFrame, Qt::QueuedConnection);
    QTimer::singleShot(500, this, &MainWindowView::RunShowHandler);
    m_window->setProperty("keepFullScreen", fullScreen);
    if (fullScreen)
        m_window->showFullScreen();
    else
        m_window->show();
}

void MainWindowView::FirstFrame() {
    // Queued: a second frame may have been swapped before the first call got here.
    if (m_firstFrameSeen)
        return;
    m_firstFrameSeen = true;
    disconnect(m_window, &QQuickWindow::frameSwapped, this, &MainWindowView::FirstFrame);
    emit firstFrame();
    RunShowHandler();
}

void MainWindowView::RunShowHandler() {
    if (m_shown)
        return;
    m_shown = true;
    m_form.FormShow();
}

int RunMainWindow(QGuiApplication& app, TMainForm& form, const MainFormModules& modules) {
    // The tab strip outlives the view, so every browser is gone before its tab.
    TBrowserTabs browsers(&form);
    MainFormModules wired = modules;
    if (!wired.browsers)
        wired.browsers = &browsers;
    TMainFormWiring wiring(form, wired);
    MainWindowView view(form);
    if (!view.Load()) {
        Log::Send(QStringLiteral("The main window could not be loaded"));
        return 1;
    }
    QObject::connect(&view, &MainWindowView::firstFrame,
                     [] { Log::Send(QStringLiteral("Main window shown")); });
    // The splash stays open by design, so the end of the loop follows the main window alone.
    // A window reports visibleChanged before its visibility is updated, so the visibility
    // itself tells a close (Hidden) from a minimise.
    QObject::connect(view.window(), &QWindow::visibilityChanged, &app, [](QWindow::Visibility visibility) {
        if (visibility == QWindow::Hidden)
            QCoreApplication::quit();
    });
    view.Show(true);
    return app.exec();
}
