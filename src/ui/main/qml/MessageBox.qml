import QtQuick
import QtQuick.Controls.Basic
import Morvik.Ui

// A modal message box with the text the main window shows (for example a row the server refused).
Popup {
    id: box
    objectName: "messageBox"
    modal: true
    closePolicy: Popup.NoAutoClose
    anchors.centerIn: Overlay.overlay
    width: 640
    padding: 28

    background: Rectangle {
        radius: 18
        color: Theme.surfaceRaised
        border.color: Theme.stroke
    }
    Overlay.modal: Rectangle {
        color: "#99000000"
    }

    contentItem: Column {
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
        Button {
            id: ok
            objectName: "btnMessageOk"
            anchors.right: parent.right
            width: 160
            height: 64
            text: "OK"
            font.family: Theme.fontFamily
            font.pixelSize: 22
            onClicked: TMainForm.CloseMessage()
            contentItem: Text {
                text: ok.text
                font: ok.font
                color: "white"
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                radius: Theme.radius
                color: ok.pressed ? "#1873cc" : Theme.accent
            }
        }
    }

    Connections {
        target: TMainForm
        function onStateChanged() {
            if (TMainForm.messageVisible && !box.visible)
                box.open();
            else if (!TMainForm.messageVisible && box.visible)
                box.close();
        }
    }
}
