/*
 * A frameless Qt Quick window flagged as a splash screen.
 */
#include "ui/main/TSplashScreen.h"

TSplashScreen::TSplashScreen(QWindow* parent)
    : QQuickWindow(parent) {
    setFlags(Qt::SplashScreen | Qt::FramelessWindowHint);
}
