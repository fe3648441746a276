import QtQuick
import QtQuick.Controls.Basic
import Morvik.Ui
import Morvik.Ui.Common

// The bus-monitor pane: "Wis" over the list of received telegrams, newest at the bottom.
Rectangle {
    id: pane
    objectName: "busMonitorPane"
    color: Theme.surface

    Button {
        id: wis
        objectName: "btnWis"
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: 8
        height: 56
        text: "Wis"
        font.family: Theme.fontFamily
        font.pixelSize: 20
        onClicked: TMainForm.WisClick()
        contentItem: Text {
            text: wis.text
            font: wis.font
            color: Theme.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: Theme.radius
            color: wis.pressed ? Theme.pressed : Theme.surfaceRaised
            border.color: Theme.stroke
        }
    }

    ListView {
        id: lines
        objectName: "lvBusMonitor"
        anchors.top: wis.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 8
        clip: true
        model: TMainForm.busMonitor
        onCountChanged: positionViewAtEnd()
        delegate: Text {
            required property string line
            width: ListView.view.width
            text: line
            elide: Text.ElideRight
            color: Theme.textDim
            font.family: "DejaVu Sans Mono"
            font.pixelSize: 13
        }
    }
}
