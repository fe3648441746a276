import QtQuick
import QtQuick.Window
import Morvik.Ui

// The browser page alone in a window that closes the way the main window does.
Window {
    width: 1200
    height: 800
    title: TMainForm.caption
    onClosing: close => close.accepted = TMainForm.CloseQuery()

    BrowserTabs {
        anchors.fill: parent
    }
}
