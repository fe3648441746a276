import QtQuick
import Morvik.Ui.Common
import Morvik.Ui.Panels

// The button page: the screens in a column at the left, the buttons of the selected screen in a
// grid at the right. Everything comes from the panel; touches go back to it.
Item {
    id: frame

    required property TframeButtons panel

    implicitWidth: frame.panel.frameWidth > 0 ? frame.panel.frameWidth : Theme.designWidth

    Item {
        id: rectNavigation
        objectName: "rectNavigation"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: rectButView.left

        ListView {
            id: fsbNavigation
            objectName: "fsbNavigation"
            anchors.fill: parent
            clip: true
            model: frame.panel.navigation
            delegate: NavigationItem {}
        }
    }

    Item {
        id: rectButView
        objectName: "rectButView"
        visible: frame.panel.butViewVisible
        width: frame.panel.butViewWidth
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        Flickable {
            id: fsbButtons
            objectName: "fsbButtons"
            anchors.fill: parent
            anchors.margins: 2
            clip: true
            // A row longer than the view (a row setting below 1) scrolls sideways.
            contentWidth: Math.max(fsbButtons.width, frame.panel.gridWidth)
            contentHeight: frame.panel.gridHeight
            flickableDirection: Flickable.AutoFlickIfNeeded

            Repeater {
                model: frame.panel.buttons
                delegate: GridButton {}
            }
        }
    }
}
