import QtQuick
import Morvik.Ui.Common
import Morvik.Ui.Panels

// A square button of the browser page: one icon-font glyph, dimmed when disabled.
Item {
    id: button

    property string glyph: ""
    property real glyphSize: 22

    signal clicked()

    implicitWidth: 25
    implicitHeight: 25
    opacity: enabled ? 1 : 0.35

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: area.pressed ? Theme.pressed : "transparent"
        border.width: area.pressed ? 1 : 0
        border.color: Theme.accent
    }
    Text {
        anchors.centerIn: parent
        text: button.glyph
        font.family: TdmPictures.fontFamily
        font.pixelSize: button.glyphSize
        color: Theme.text
    }
    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
