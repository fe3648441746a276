import QtQuick
import Morvik.Ui.Panels

// The speed buttons: a column at the right of the main page, 90-high buttons from the top.
Item {
    id: frame

    required property TframeBarButtons panel

    Rectangle {
        id: rectRight
        objectName: "rectRight"
        anchors.fill: parent
        color: "transparent"

        ListView {
            id: fsbButtons
            objectName: "fsbButtons"
            anchors.fill: parent
            anchors.margins: 4
            clip: true
            model: frame.panel.buttons
            delegate: Item {
                id: cell
                required property string name
                required property string caption
                required property int glyph
                required property color markColor
                required property TframeBarButtons owner
                width: ListView.view.width
                height: 94
                FixedBarButton {
                    anchors.fill: parent
                    anchors.leftMargin: 4
                    anchors.rightMargin: 4
                    anchors.topMargin: 4
                    indicator: true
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
