import QtQuick
import Morvik.Ui
import Morvik.Ui.Common

// The browser page: at the left a 57-wide column with the add-tab and remove-tab buttons, then
// the tab strip (BrowserTabCtrl) and below it the frame of the active tab.
Item {
    id: page

    Rectangle {
        id: column
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: 57
        color: Theme.bar

        Column {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: parent.top
            anchors.topMargin: 8
            spacing: 8
            BrowserButton {
                objectName: "btnAddTab"
                width: 49
                height: 49
                glyphSize: 34
                glyph: "\ue145" // add
                enabled: TMainForm.browserButtonsEnabled
                onClicked: TMainForm.AddTabClick()
            }
            BrowserButton {
                objectName: "btnRemoveTab"
                width: 49
                height: 49
                glyphSize: 34
                glyph: "\ue15b" // remove
                enabled: TMainForm.browserButtonsEnabled
                onClicked: TMainForm.CloseActiveBrowser()
            }
        }
    }

    Rectangle {
        id: strip
        objectName: "BrowserTabCtrl"
        anchors.left: column.right
        anchors.right: parent.right
        anchors.top: parent.top
        height: TBrowserTabs.tabStripVisible ? 40 : 0
        visible: TBrowserTabs.tabStripVisible
        color: Theme.bar

        ListView {
            anchors.fill: parent
            orientation: ListView.Horizontal
            spacing: 2
            clip: true
            model: TBrowserTabs
            delegate: Rectangle {
                id: tabButton
                required property TBrowserTab tab
                required property int index
                readonly property bool active: tabButton.index === TBrowserTabs.currentIndex
                objectName: tabButton.tab ? tabButton.tab.objectName : ""
                width: Math.min(220, Math.max(120, caption.implicitWidth + 24))
                height: ListView.view.height
                radius: 6
                color: tabButton.active ? Theme.surfaceRaised : Theme.surface
                border.color: tabButton.active ? Theme.accent : Theme.stroke
                Text {
                    id: caption
                    anchors.fill: parent
                    anchors.leftMargin: 12
                    anchors.rightMargin: 12
                    verticalAlignment: Text.AlignVCenter
                    elide: Text.ElideRight
                    text: tabButton.tab ? tabButton.tab.caption : ""
                    color: tabButton.active ? Theme.text : Theme.textDim
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                }
                MouseArea {
                    anchors.fill: parent
                    onClicked: TBrowserTabs.SetCurrentIndex(tabButton.index)
                }
            }
        }
    }

    // The frames of all tabs, one above the other; only the active tab's is visible.
    Item {
        anchors.left: column.right
        anchors.right: parent.right
        anchors.top: strip.bottom
        anchors.bottom: parent.bottom

        Repeater {
            model: TBrowserTabs
            delegate: BrowserFrame {
                required property TBrowserTab tab
                required property int index
                anchors.fill: parent
                visible: index === TBrowserTabs.currentIndex
                frame: tab ? tab.frame : null
            }
        }
    }
}
