import QtQuick
import Morvik.Ui
import Morvik.Ui.Common
import Morvik.Ui.Panels

// The screen-cleaning lock: a large countdown while every touch is ignored.
Item {
    Column {
        anchors.centerIn: parent
        spacing: 12
        Text {
            objectName: "lblCleaning"
            anchors.horizontalCenter: parent.horizontalCenter
            text: TMainForm.cleaningText
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 120
            font.weight: Font.Light
        }
        Glyph {
            anchors.horizontalCenter: parent.horizontalCenter
            list: TdmPictures.ilTouch_W
            index: 7
            size: 56
            color: Theme.textDim
        }
    }
}
