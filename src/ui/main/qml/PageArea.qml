import QtQuick
import Morvik.Ui
import Morvik.Ui.Panels

// The page control: one page shown at a time, its tabs never visible.
Item {
    id: area
    objectName: "tcMain"

    component Page: Item {
        id: pageItem
        anchors.fill: parent
        visible: TMainForm.activePage === pageItem.objectName
    }

    Page {
        objectName: "tiMain"
        MainPage {
            anchors.fill: parent
        }
    }
    Page {
        objectName: "tiButtons"
        PanelHost {
            anchors.fill: parent
            className: "TframeButtons"
        }
    }
    Page {
        objectName: "tiKQL"
        PanelHost {
            anchors.fill: parent
            className: "TframeKQL"
        }
    }
    Page {
        objectName: "tiRTC"
        PanelHost {
            anchors.fill: parent
            className: "TframeRTC"
        }
    }
    Page {
        objectName: "tiDMX"
        PanelHost {
            anchors.fill: parent
            className: "TframeDMX"
        }
    }
    Page {
        objectName: "tiMusic"
        PanelHost {
            anchors.fill: parent
            className: "TframeIOT_Nuvo"
        }
    }
    Page {
        objectName: "tiCleaning"
        CleaningPage {
            anchors.fill: parent
        }
    }
    Page {
        objectName: "tiWatch"
        Loader {
            anchors.fill: parent
            anchors.margins: 24
            active: TMainForm.clock !== null
            sourceComponent: ClockFace {
                clock: TMainForm.clock
            }
        }
    }
}
