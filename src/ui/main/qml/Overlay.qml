import QtQuick
import Morvik.Ui
import Morvik.Ui.Common

// The dark overlay: black at 50 % with one centred label. Behind the settings panel it takes every
// touch; otherwise the bars stay usable.
Item {
    id: overlay
    objectName: "rectOverlay"

    property bool modal: false

    Rectangle {
        anchors.fill: parent
        color: "black"
        opacity: 0.5
    }
    Text {
        objectName: "lblOverlay"
        anchors.centerIn: parent
        width: parent.width - 80
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        text: TMainForm.overlayText
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: 22
    }
    MouseArea {
        anchors.fill: parent
        enabled: overlay.modal
    }
}
