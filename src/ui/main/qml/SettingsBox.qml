import QtQuick
import Morvik.Ui.Common

// One box of the settings panel: a rounded surface with an optional title over its content.
Rectangle {
    id: box

    property string title: ""
    default property alias content: column.data

    implicitHeight: column.implicitHeight + 24
    radius: Theme.radius
    color: Theme.surface
    border.color: Theme.stroke

    Column {
        id: column
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 8

        Text {
            visible: box.title !== ""
            text: box.title
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.bold: true
        }
    }
}
