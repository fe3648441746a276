import QtQuick
import Morvik.Ui
import Morvik.Ui.Common
import Morvik.Ui.Panels

// The main page: the photo (or the browser tabs) with the speed-button column at the right and
// the common-button strip at the bottom.
Item {
    id: page

    PanelHost {
        id: commButtons
        objectName: "commButtonsHost"
        visible: TMainForm.commButtonsVisible
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: visible ? 132 : 0
        className: "TframeCommButtons"
        centred: false
    }

    PanelHost {
        id: speedButtons
        objectName: "speedButtonsHost"
        visible: TMainForm.speedButtonsVisible
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: commButtons.top
        width: visible ? 287 : 0
        className: "TframeSpeedButtons"
        centred: false
    }

    Item {
        id: inner
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.right: speedButtons.left
        anchors.bottom: commButtons.top

        Item {
            objectName: "tiBrowser"
            anchors.fill: parent
            visible: TMainForm.innerPage === "tiBrowser"

            BrowserTabs {
                anchors.fill: parent
            }
        }

        Item {
            objectName: "tiPhoto"
            anchors.fill: parent
            visible: TMainForm.innerPage === "tiPhoto"
            clip: true

            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop {
                        position: 0.0
                        color: "#161b22"
                    }
                    GradientStop {
                        position: 1.0
                        color: Theme.window
                    }
                }
                Glyph {
                    anchors.centerIn: parent
                    visible: photo.status !== Image.Ready
                    list: TdmPictures.ilTouchMob
                    index: 54
                    size: 220
                    color: "#1f252d"
                }
            }
            Image {
                id: photo
                objectName: "imgPhoto"
                anchors.fill: parent
                source: TMainForm.photoSource
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
            }
        }
    }
}
