import QtQuick
import QtQuick.Controls.Basic
import Morvik.Ui.Common

// A caption with a touch-sized spin box (0 to 2000) that shows the controller's value and reports
// the user's changes.
Item {
    id: row

    property string text: ""
    property int value: 0

    signal valueModified(real value)

    implicitHeight: row.text === "" ? 56 : 84
    width: parent ? parent.width : 200

    Text {
        id: caption
        visible: row.text !== ""
        anchors.top: parent.top
        text: row.text
        color: Theme.text
        font.family: Theme.fontFamily
        font.pixelSize: 16
    }

    SpinBox {
        id: spin
        objectName: row.objectName + "Spin"
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        height: 52
        from: 0
        to: 2000
        editable: true
        value: row.value
        font.family: Theme.fontFamily
        font.pixelSize: 20
        onValueModified: {
            row.valueModified(spin.value);
            spin.value = Qt.binding(() => row.value);
        }

        contentItem: TextInput {
            text: String(spin.value)
            font: spin.font
            color: Theme.text
            horizontalAlignment: TextInput.AlignHCenter
            verticalAlignment: TextInput.AlignVCenter
            readOnly: !spin.editable
            validator: spin.validator
        }
        up.indicator: Rectangle {
            x: spin.width - width
            height: spin.height
            implicitWidth: 56
            radius: Theme.radius
            color: spin.up.pressed ? Theme.pressed : Theme.surfaceRaised
            Text {
                anchors.centerIn: parent
                text: "+"
                color: Theme.text
                font.pixelSize: 28
            }
        }
        down.indicator: Rectangle {
            x: 0
            height: spin.height
            implicitWidth: 56
            radius: Theme.radius
            color: spin.down.pressed ? Theme.pressed : Theme.surfaceRaised
            Text {
                anchors.centerIn: parent
                text: "\u2212"
                color: Theme.text
                font.pixelSize: 28
            }
        }
        background: Rectangle {
            radius: Theme.radius
            color: "#0f1215"
            border.color: Theme.stroke
        }
    }
}
