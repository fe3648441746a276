import QtQuick
import QtQuick.Controls.Basic
import Morvik.Ui.Common

// A caption with a switch that shows the controller's value and reports the user's toggles.
Item {
    id: row

    property string text: ""
    property bool value: false

    signal toggledTo(bool on)

    implicitHeight: 48
    width: parent ? parent.width : 200

    Text {
        anchors.left: parent.left
        anchors.right: toggle.left
        anchors.verticalCenter: parent.verticalCenter
        text: row.text
        wrapMode: Text.WordWrap
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: 16
    }

    Switch {
        id: toggle
        objectName: row.objectName + "Switch"
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        padding: 0
        implicitWidth: 64
        implicitHeight: 36
        checked: row.value
        onToggled: {
            row.toggledTo(toggle.checked);
            toggle.checked = Qt.binding(() => row.value);
        }
        indicator: Rectangle {
            implicitWidth: 64
            implicitHeight: 36
            x: 0
            y: (toggle.height - height) / 2
            radius: 18
            color: toggle.checked ? Theme.accent : "#2c323a"
            Behavior on color {
                ColorAnimation {
                    duration: 150
                }
            }
            Rectangle {
                x: toggle.checked ? parent.width - width - 4 : 4
                anchors.verticalCenter: parent.verticalCenter
                width: 28
                height: 28
                radius: 14
                color: "white"
                Behavior on x {
                    NumberAnimation {
                        duration: 150
                    }
                }
            }
        }
        contentItem: Item {}
    }
}
