import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Morvik.Ui
import Morvik.Ui.Common

// A modal message box with the text the main window shows (for example a row the server refused).
Popup {
    id: box
    objectName: "messageBox"
    modal: true
    closePolicy: Popup.NoAutoClose
    visible: TMainForm.messageVisible
    anchors.centerIn: T.Overlay.overlay
    width: 640
    height: column.implicitHeight + 56
    padding: 28

    background: Rectangle {
        radius: 18
        color: Theme.surfaceRaised
        border.color: Theme.stroke
    }
    T.Overlay.modal: Rectangle {
        color: "#99000000"
    }

    component AccentButton: Button {
        id: accent
        width: 160
        height: 64
        font.family: Theme.fontFamily
        font.pixelSize: 22
        contentItem: Text {
            text: accent.text
            font: accent.font
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: Theme.radius
            color: accent.pressed ? "#1873cc" : Theme.accent
        }
    }

    Column {
        id: column
        width: parent.width
        spacing: 24
        Text {
            objectName: "lblMessage"
            width: parent.width
            wrapMode: Text.WordWrap
            text: TMainForm.messageText
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 22
        }
        AccentButton {
            objectName: "btnMessageOk"
            anchors.right: parent.right
            text: "OK"
            onClicked: TMainForm.CloseMessage()
        }
    }
}
