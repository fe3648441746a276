import QtQuick
import Morvik.Ui

// Holds the view of one control panel once the main window has created the panel; until then
// (or when this build has no such panel) it shows nothing.
Item {
    id: host

    property string className: ""
    property bool centred: true
    readonly property var panel: TMainForm.panels[host.className]

    onPanelChanged: host.reload()
    Component.onCompleted: host.reload()

    function reload() {
        if (host.panel)
            loader.setSource(host.panel.view, { "panel": host.panel });
        else
            loader.source = "";
    }

    Loader {
        id: loader
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: host.centred && loader.item ? Math.min((loader.item as Item).implicitWidth, host.width) : host.width
    }
}
