#pragma once
// The start-up splash window: borderless and kept above the desktop as a splash screen. Its
// content is drawn by Splash.qml.

#include <QQuickWindow>
#include <QtQml/qqmlregistration.h>

class TSplashScreen : public QQuickWindow {
    Q_OBJECT
    QML_ELEMENT

public:
    explicit TSplashScreen(QWindow* parent = nullptr);
};
