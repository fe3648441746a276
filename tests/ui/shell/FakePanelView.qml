import QtQuick
import Morvik.Ui.Common

// Stands in for a panel's view: shows which panel it draws.
Rectangle {
    id: view
    objectName: "fakePanelView"
    required property TPanel panel
    implicitWidth: 600
    color: "#202830"
    Text {
        anchors.centerIn: parent
        text: view.panel.objectName
        color: "white"
        font.pixelSize: 28
    }
}
