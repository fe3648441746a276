import QtQuick
import Morvik.Ui
import Morvik.Ui.Common
import Morvik.Ui.Panels

// The top bar: home, connection logo and date on the left; settings, minimise and the
// restore-connection button on the right.
Rectangle {
    id: bar
    objectName: "topBar"
    height: Theme.barHeight
    color: Theme.bar

    Row {
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        BarButton {
            objectName: "btnHome"
            pictures: TdmPictures.ilTouchMob
            picture: 54
            onClicked: TMainForm.HomeButtonClick()
        }

        Item {
            id: logo
            objectName: "imgLogo"
            property int picture: TMainForm.logoIndex
            width: 190
            height: Theme.barHeight
            Row {
                anchors.centerIn: parent
                spacing: 8
                Glyph {
                    anchors.verticalCenter: parent.verticalCenter
                    list: TdmPictures.ilLogo
                    index: logo.picture
                    size: 34
                    color: logo.picture === 4 ? Theme.accent : "#4a525c"
                    Behavior on color {
                        ColorAnimation {
                            duration: 300
                        }
                    }
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "MORVIK"
                    color: logo.picture === 4 ? Theme.text : "#5d6570"
                    font.family: Theme.fontFamily
                    font.pixelSize: 24
                    font.letterSpacing: 4
                    font.bold: true
                }
            }
            MouseArea {
                anchors.fill: parent
                onClicked: TMainForm.LogoClick()
            }
        }

        Text {
            objectName: "lblDate"
            anchors.verticalCenter: parent.verticalCenter
            leftPadding: 16
            text: TMainForm.dateText
            color: Theme.darkGrey
            font.family: Theme.fontFamily
            font.pixelSize: 34
            MouseArea {
                anchors.fill: parent
                onClicked: TMainForm.DateLabelClick()
            }
        }
    }

    Row {
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        BarButton {
            objectName: "btnRestore"
            visible: TMainForm.restoreButtonVisible
            implicitWidth: 120
            pictures: TdmPictures.ilIcns
            picture: 31
            glyphSize: 34
            fill: TMainForm.restoreButtonColor
            topText: "Verbinding"
            bottomText: "herstellen"
            onClicked: TMainForm.RestoreButtonClick()
        }
        BarButton {
            objectName: "btnMinimize"
            visible: TMainForm.minimizeButtonVisible
            picture: 8
            onClicked: TMainForm.MinimizeButtonClick()
        }
        BarButton {
            objectName: "btnSettings"
            picture: 10
            onClicked: TMainForm.SettingsButtonClick()
        }
    }
}
