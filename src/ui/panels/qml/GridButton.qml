import QtQuick
import Morvik.Ui.Common
import Morvik.Ui.Panels

// One button of the grid: the state indicator with the button's glyph at the bottom left, the
// caption from the top. Press and release go to the page by name; a press the scroll area takes
// over is released all the same, so nothing stays held on the bus.
Rectangle {
    id: button

    required property string name
    required property string caption
    required property int glyph
    required property bool shown
    required property int posX
    required property int posY
    required property color markColor
    required property TframeButtons owner
    readonly property int side: button.owner.buttonSide

    objectName: "btn_" + button.name
    x: button.posX
    y: button.posY
    width: button.side
    height: button.side
    visible: button.shown
    radius: 15
    color: area.pressed ? Theme.pressed : "transparent"
    border.width: 1
    border.color: Theme.darkGrey

    Rectangle {
        objectName: "circ"
        x: 8
        y: button.side - 60 - 4
        width: 55
        height: 55
        radius: 15
        color: button.markColor
        Glyph {
            anchors.centerIn: parent
            list: TdmPictures.ilTouchMob
            index: button.glyph
            size: 39
        }
    }

    // Made after the indicator, so drawn over it; as tall as its text needs, never cut.
    Text {
        objectName: "lblCaption"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.leftMargin: 8
        anchors.rightMargin: 8
        anchors.topMargin: 12
        text: button.caption
        color: Theme.text
        opacity: 0.8
        font.family: Theme.fontFamily
        font.pixelSize: button.side >= 150 ? 20 : 16
        wrapMode: Text.WordWrap
    }

    MouseArea {
        id: area
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onPressed: button.owner.btnButButtonMouseDown(button.name)
        onReleased: button.owner.btnButButtonMouseUp(button.name)
        onCanceled: button.owner.btnButButtonMouseUp(button.name)
    }
}
