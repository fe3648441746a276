import QtQuick
import QtQuick.Window
import Morvik.Ui
import Morvik.Ui.Common

// The main window: full screen, laid out on the 1623 x 966 design and scaled to the screen. It
// only draws the controller's state and forwards touches and window events to it.
Window {
    id: window
    objectName: "TMainForm"
    title: TMainForm.caption
    color: Theme.window
    width: Theme.designWidth
    height: Theme.designHeight

    // Off only for tools that show the window at a fixed size (tests, screenshots).
    property bool keepFullScreen: true

    onActiveChanged: {
        if (window.active) {
            TMainForm.FormActivate();
            if (window.keepFullScreen && window.visibility !== Window.FullScreen)
                window.showFullScreen();
        }
    }
    onVisibilityChanged: {
        if (window.visibility === Window.Minimized)
            TMainForm.UpdateCustomWindowState(1);
        else if (window.visibility === Window.Maximized || window.visibility === Window.FullScreen)
            TMainForm.UpdateCustomWindowState(2);
        else if (window.visibility !== Window.Hidden)
            TMainForm.UpdateCustomWindowState(0);
    }
    onXChanged: TMainForm.NotifyMoveOrResizeStarted()
    onYChanged: TMainForm.NotifyMoveOrResizeStarted()
    onClosing: close => close.accepted = TMainForm.CloseQuery()

    // The design area: as large as the window in design pixels, scaled by one factor so nothing
    // is distorted; anchors stretch it to the screen's proportions.
    Item {
        id: design
        readonly property real factor: Math.min(window.width / Theme.designWidth, window.height / Theme.designHeight)
        width: window.width / design.factor
        // The button grids fit their rows to the window's own width in device-independent
        // pixels; on a screen larger than the design, to the design's width, which is all the
        // room the scaled pages have.
        readonly property int fitWidth: Math.round(Math.min(window.width, design.width))
        onFitWidthChanged: TMainForm.SetWindowWidth(design.fitWidth)
        Component.onCompleted: TMainForm.SetWindowWidth(design.fitWidth)
        height: window.height / design.factor
        scale: design.factor
        transformOrigin: Item.TopLeft

        TopBar {
            id: topBar
            z: 1
            anchors.top: parent.top
            anchors.left: parent.left
            anchors.right: parent.right
            enabled: TMainForm.barsEnabled
        }

        BottomBar {
            id: bottomBar
            z: 1
            anchors.bottom: parent.bottom
            anchors.left: parent.left
            anchors.right: parent.right
            enabled: TMainForm.barsEnabled
        }

        Item {
            id: mainLayout
            objectName: "mainLayout"
            anchors.top: topBar.bottom
            anchors.bottom: bottomBar.top
            anchors.left: parent.left
            anchors.right: parent.right
            visible: TMainForm.mainLayoutVisible
            enabled: TMainForm.barsEnabled

            SelectionList {
                id: selection
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.left: parent.left
                visible: TMainForm.selectionListVisible
            }

            Item {
                id: monitor
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.right: parent.right
                width: splitter.width + pane.width
                visible: TMainForm.busMonitorVisible

                // The splitter: drag to widen or narrow the pane (never below 20).
                Rectangle {
                    id: splitter
                    objectName: "splitter"
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.left: parent.left
                    width: 12
                    color: splitArea.pressed ? Theme.pressed : Theme.bar
                    Rectangle {
                        anchors.centerIn: parent
                        width: 3
                        height: 48
                        radius: 2
                        color: Theme.stroke
                    }
                    MouseArea {
                        id: splitArea
                        anchors.fill: parent
                        property real startX: 0
                        property real startWidth: 0
                        onPressed: mouse => {
                            splitArea.startX = mapToItem(design, mouse.x, 0).x;
                            splitArea.startWidth = pane.width;
                        }
                        onPositionChanged: mouse => {
                            const x = mapToItem(design, mouse.x, 0).x;
                            pane.width = Math.max(20, Math.min(design.width / 2, splitArea.startWidth + splitArea.startX - x));
                        }
                    }
                }
                BusMonitorPane {
                    id: pane
                    anchors.top: parent.top
                    anchors.bottom: parent.bottom
                    anchors.right: parent.right
                    width: 211
                }
            }

            PageArea {
                anchors.top: parent.top
                anchors.bottom: parent.bottom
                anchors.left: selection.visible ? selection.right : parent.left
                anchors.right: monitor.visible ? monitor.left : parent.right
            }
        }

        Overlay {
            anchors.fill: parent
            visible: TMainForm.overlayVisible
            modal: TMainForm.settingsVisible
            z: TMainForm.settingsVisible ? 2 : 0
        }

        SettingsPanel {
            anchors.centerIn: parent
            visible: TMainForm.settingsVisible
            z: 3
        }
    }

    MessageBox {}
}
