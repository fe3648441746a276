import QtQuick
import Morvik.Ui.Common
import Morvik.Ui.Panels

// One screen of the navigation column: icon square, caption, and the outline of the selection.
Item {
    id: item

    required property string name
    required property string caption
    required property int glyph
    required property bool highlighted
    required property TframeButtons owner

    objectName: "nav_" + item.name
    width: ListView.view.width
    height: 84 // 80 plus the top margin

    Rectangle {
        id: frame
        anchors.fill: parent
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        anchors.topMargin: 4
        radius: 15
        color: area.pressed ? Theme.pressed : "transparent"
        border.width: item.highlighted ? 1 : 0
        border.color: Theme.accent

        Rectangle {
            id: icon
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            anchors.leftMargin: 8
            anchors.topMargin: 8
            anchors.bottomMargin: 8
            width: icon.height
            radius: 15
            color: "white"
            Glyph {
                anchors.centerIn: parent
                list: TdmPictures.ilTouchMob
                index: item.glyph
                size: item.owner.navGlyphWidth
                color: "black"
                opacity: 0.5
            }
        }

        Text {
            anchors.left: icon.right
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: 13
            anchors.rightMargin: 1
            text: item.caption
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 20
            wrapMode: Text.WordWrap
            elide: Text.ElideRight
            maximumLineCount: 3
        }
    }

    MouseArea {
        id: area
        anchors.fill: frame
        acceptedButtons: Qt.AllButtons // any mouse button selects, as on the grid
        onPressed: item.owner.btnNavButtonMouseDown(item.name)
    }
}
