import QtQuick
import Morvik.Ui.Common
import Morvik.Ui.Panels

// A touch target of the bars: a glyph of a picture list, optional captions above and below, a
// fill colour and a pressed highlight.
Item {
    id: button

    property var pictures: TdmPictures.ilTouch_W
    property int picture: -1
    property color glyphColor: Theme.text
    property color fill: "transparent"
    property string topText: ""
    property string bottomText: ""
    property real glyphSize: 46
    readonly property bool pressed: area.pressed

    signal clicked()

    implicitWidth: 100
    implicitHeight: Theme.barHeight
    opacity: enabled ? 1 : 0.35

    Rectangle {
        anchors.fill: parent
        anchors.margins: 6
        radius: Theme.radius
        color: area.pressed ? Theme.pressed : button.fill
        border.width: area.pressed ? 1 : 0
        border.color: Theme.accent
        Behavior on color {
            ColorAnimation {
                duration: 150
            }
        }
    }

    Column {
        anchors.centerIn: parent
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: button.topText !== ""
            text: button.topText
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }
        Glyph {
            anchors.horizontalCenter: parent.horizontalCenter
            list: button.pictures
            index: button.picture
            size: button.glyphSize
            color: button.glyphColor
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            visible: button.bottomText !== ""
            text: button.bottomText
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 13
        }
    }

    MouseArea {
        id: area
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
