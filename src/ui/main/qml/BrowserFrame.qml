import QtQuick
import QtQuick.Controls
import Morvik.Ui
import Morvik.Ui.Common

// The content of one tab: the 35-high address bar (back, forward, reload, stop, the URL field and
// go) and below it the browser area. The view is loaded only while the frame has its host, so
// freeing the host destroys the view.
Item {
    id: root

    property TBrowserFrame frame: null
    readonly property var view: loader.item

    objectName: root.frame ? root.frame.objectName : ""

    Rectangle {
        id: bar
        objectName: "addressBar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        height: 35
        color: Theme.surface
        enabled: root.frame !== null && root.frame.addressBarEnabled

        Row {
            id: navigation
            anchors.left: parent.left
            anchors.leftMargin: 5
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            BrowserButton {
                objectName: "btnBack"
                glyph: "\ue5c4" // arrow_back
                enabled: root.frame !== null && root.frame.backEnabled
                onClicked: root.view.goBack()
            }
            BrowserButton {
                objectName: "btnForward"
                glyph: "\ue5c8" // arrow_forward
                enabled: root.frame !== null && root.frame.forwardEnabled
                onClicked: root.view.goForward()
            }
            BrowserButton {
                objectName: "btnReload"
                glyph: "\ue5d5" // refresh
                enabled: root.frame !== null && root.frame.reloadEnabled
                onClicked: root.view.reload()
            }
            BrowserButton {
                objectName: "btnStop"
                glyph: "\ue5cd" // close
                enabled: root.frame !== null && root.frame.stopEnabled
                onClicked: root.view.stop()
            }
        }

        TextField {
            id: urlField
            objectName: "edtUrl"
            anchors.left: navigation.right
            anchors.leftMargin: 6
            anchors.right: go.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            height: 27
            topPadding: 0
            bottomPadding: 0
            leftPadding: 8
            verticalAlignment: TextInput.AlignVCenter
            text: root.frame ? root.frame.urlText : ""
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 14
            selectByMouse: true
            background: Rectangle {
                radius: 6
                color: "#0f1215"
                border.color: urlField.activeFocus ? Theme.accent : Theme.stroke
            }
            onAccepted: go.clicked()
        }

        BrowserButton {
            id: go
            objectName: "btnGo"
            anchors.right: parent.right
            anchors.rightMargin: 5
            anchors.verticalCenter: parent.verticalCenter
            glyph: "\ue163" // send
            onClicked: {
                const url = root.frame.UrlFromText(urlField.text);
                if (url.toString() !== "" && root.view)
                    root.view.url = url;
            }
        }
    }

    Rectangle {
        id: area
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        color: "white"
        visible: loader.active

        // Loaded by address, so the engine's QML is imported only when a tab opens.
        Loader {
            id: loader
            anchors.fill: parent
            active: root.frame !== null && root.frame.hasWindowParent
            visible: root.frame !== null && root.frame.browserVisible
            source: "BrowserView.qml"
            onLoaded: loader.item.frame = root.frame
        }
    }
}
