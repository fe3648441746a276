import QtQuick
import Morvik.Ui
import Morvik.Ui.Common
import Morvik.Ui.Panels

// The bottom bar: menu and page buttons on the left, screen cleaning in the middle, and at the
// right end, from the right, exit then sleep (with its countdown).
Rectangle {
    id: bar
    objectName: "bottomBar"
    height: Theme.barHeight
    color: Theme.bar

    component PageButton: BarButton {
        id: pageButton
        property string page: ""
        onClicked: TMainForm.PageButtonClick(pageButton.page)
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.bottom: parent.bottom
            anchors.bottomMargin: 8
            width: 36
            height: 4
            radius: 2
            color: Theme.accent
            visible: TMainForm.activePage === pageButton.page
        }
    }

    Row {
        id: left
        anchors.left: parent.left
        anchors.leftMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        BarButton {
            objectName: "btnMenu"
            visible: TMainForm.menuButtonVisible
            pictures: TdmPictures.ilIcns
            picture: 11
            onClicked: TMainForm.MenuButtonClick()
        }
        PageButton {
            objectName: "btnButtons"
            picture: 0
            page: "tiButtons"
        }
        PageButton {
            objectName: "btnThermo"
            visible: TMainForm.thermostatButtonVisible
            picture: 1
            page: "tiKQL"
        }
        PageButton {
            objectName: "btnClock"
            visible: TMainForm.clockButtonVisible
            picture: 2
            page: "tiRTC"
        }
        PageButton {
            objectName: "btnRGB"
            visible: TMainForm.rgbButtonVisible
            pictures: TdmPictures.ilTouch_BL
            glyphColor: Theme.accent
            picture: 3
            page: "tiDMX"
        }
        PageButton {
            objectName: "btnMusic"
            visible: TMainForm.musicButtonVisible
            picture: 4
            page: "tiMusic"
        }
        BarButton {
            objectName: "rectSiedle"
            visible: TMainForm.siedleButtonVisible
            picture: 5
            onClicked: TMainForm.SiedleButtonClick()
        }
    }

    Row {
        id: right
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4

        BarButton {
            objectName: "btnSleep"
            picture: 11
            fill: TMainForm.sleepButtonColor
            glyphSize: 40
            bottomText: TMainForm.sleepLabel
            onClicked: TMainForm.PageButtonClick("tiWatch")
        }
        BarButton {
            objectName: "btnExit"
            picture: 9
            onClicked: TMainForm.ExitButtonClick()
        }
    }

    BarButton {
        objectName: "btnCleaning"
        anchors.left: left.right
        anchors.right: right.left
        anchors.leftMargin: 4
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        picture: 7
        onClicked: TMainForm.CleaningButtonClick()
    }
}
