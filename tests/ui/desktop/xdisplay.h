#pragma once
// Test fixture: an X server of its own (Xvfb on a free display) and what a person does on it:
// find a window by its title, click at a point, ask a window to close.

#include <QProcess>
#include <QString>

class XDisplay {
public:
    XDisplay() = default;
    ~XDisplay();
    XDisplay(const XDisplay&) = delete;
    XDisplay& operator=(const XDisplay&) = delete;

    // Starts Xvfb at `width` x `height`; false (with the reason) when it does not come up.
    bool start(int width, int height, QString* error);
    // ":N", for DISPLAY.
    [[nodiscard]] QString name() const { return m_name; }

    // The top-level window of process `pid` whose title is `title`, or 0.
    [[nodiscard]] quint32 findWindow(const QString& title, qint64 pid) const;
    // A left click at (x, y) of the screen, as the pointer gives it.
    bool click(int x, int y) const;
    // The close request a window manager sends when a person closes the window.
    bool requestClose(quint32 window) const;

private:
    QProcess m_server;
    QString m_name;
};
