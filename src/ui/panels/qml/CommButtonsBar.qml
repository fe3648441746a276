import QtQuick
import Morvik.Ui.Panels

// The common buttons: a strip along the bottom of the main page, 160-wide buttons from the left.
Item {
    id: frame

    required property TframeBarButtons panel

    Rectangle {
        id: rectBottom
        objectName: "rectBottom"
        anchors.fill: parent
        color: "transparent"

        ListView {
            id: fsbButtons
            objectName: "fsbButtons"
            anchors.fill: parent
            anchors.margins: 4
            orientation: ListView.Horizontal
            clip: true
            model: frame.panel.buttons
            delegate: Item {
                id: cell
                required property string name
                required property string caption
                required property int glyph
                required property color markColor
                required property TframeBarButtons owner
                width: 168
                height: ListView.view.height
                FixedBarButton {
                    anchors.fill: parent
                    anchors.leftMargin: 4
                    anchors.rightMargin: 4
                    anchors.topMargin: 4
                    name: cell.name
                    caption: cell.caption
                    glyph: cell.glyph
                    markColor: cell.markColor
                    onPressedAt: (name, mouseButton) => cell.owner.btnButButtonMouseDown(name, mouseButton)
                    onReleasedAt: (name, mouseButton) => cell.owner.btnButButtonMouseUp(name, mouseButton)
                }
            }
        }
    }
}
