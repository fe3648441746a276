import QtQuick
import Morvik.Ui
import Morvik.Ui.Common

// The module selection list: one 75-high item per module, its name over "Group.Address (Version)".
Rectangle {
    id: pane
    objectName: "lvSelection"
    width: 257
    color: Theme.surface

    ListView {
        id: list
        anchors.fill: parent
        clip: true
        model: TMainForm.selectionList
        currentIndex: TMainForm.selectionList.currentIndex
        boundsBehavior: Flickable.StopAtBounds

        delegate: Rectangle {
            id: item
            required property int index
            required property string name
            required property string detail
            width: ListView.view.width
            height: 75
            color: itemArea.pressed ? Theme.pressed : (ListView.isCurrentItem ? Theme.surfaceRaised : "transparent")

            Rectangle {
                visible: item.ListView.isCurrentItem
                width: 4
                height: parent.height - 20
                anchors.verticalCenter: parent.verticalCenter
                radius: 2
                color: Theme.accent
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 18
                anchors.rightMargin: 8
                spacing: 4
                Text {
                    width: parent.width
                    text: item.name
                    elide: Text.ElideRight
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: 20
                }
                Text {
                    width: parent.width
                    text: item.detail
                    elide: Text.ElideRight
                    color: Theme.textDim
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                }
            }
            Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 1
                color: Theme.stroke
            }
            MouseArea {
                id: itemArea
                anchors.fill: parent
                onClicked: TMainForm.SelectionListClick(item.index)
            }
        }
    }
}
