import QtQuick
import Morvik.Ui.Common
import Morvik.Ui.Panels

// One button of the common-button strip or the speed-button column. The strip's buttons show the
// member's state on their outline, the column's on an indicator with the glyph. The mouse button
// goes with each report: the panel decides which buttons count.
Rectangle {
    id: button

    required property string name
    required property string caption
    required property int glyph
    required property color markColor
    property bool indicator: false
    property int pressedButton: Qt.NoButton
    // The strip shows the member's state on the outline.
    readonly property color outline: button.indicator ? Theme.darkGrey : button.markColor

    signal pressedAt(string name, int mouseButton)
    signal releasedAt(string name, int mouseButton)

    objectName: "btn_" + button.name
    radius: button.indicator ? 15 : 0
    color: area.pressed ? Theme.pressed : "transparent"
    border.width: 1
    border.color: button.outline

    Rectangle {
        objectName: "circ"
        visible: button.indicator
        x: 8
        y: 12
        width: 66
        height: 66
        radius: 15
        color: button.markColor
        Glyph {
            anchors.centerIn: parent
            list: TdmPictures.ilTouchMob
            index: button.glyph
            size: 50
        }
    }

    Text {
        anchors.fill: parent
        anchors.margins: 4
        text: button.caption
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: 18
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
        elide: Text.ElideRight
    }

    MouseArea {
        id: area
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onPressed: mouse => {
            button.pressedButton = mouse.button;
            button.pressedAt(button.name, mouse.button);
        }
        onReleased: mouse => button.releasedAt(button.name, mouse.button)
        onCanceled: button.releasedAt(button.name, button.pressedButton)
    }
}
