pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Morvik.Ui
import Morvik.Ui.Common

// The picture dialog of "Wijzigen": walk folders (from the root) and pick an image file.
Popup {
    id: dialog
    objectName: "pictureDialog"

    signal chosen(string path)

    property string selected: ""

    modal: true
    parent: T.Overlay.overlay
    anchors.centerIn: parent
    width: 760
    height: 600
    padding: 20
    onAboutToShow: {
        dialog.selected = "";
        dialog.files.Open("/");
    }

    background: Rectangle {
        radius: 18
        color: Theme.surfaceRaised
        border.color: Theme.stroke
    }

    readonly property TImageFiles files: TMainForm.settings.imageFiles

    component DialogButton: Button {
        id: db
        height: 56
        width: 180
        font.family: Theme.fontFamily
        font.pixelSize: 18
        contentItem: Text {
            text: db.text
            font: db.font
            color: db.enabled ? Theme.text : Theme.textDim
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 10
            color: db.pressed ? Theme.pressed : Theme.surface
            border.color: Theme.stroke
        }
    }

    Item {
        anchors.fill: parent
        Text {
            id: title
            text: "Selecteer een afbeelding"
            color: Theme.text
            font.family: Theme.fontFamily
            font.pixelSize: 22
            font.bold: true
        }
        Row {
            id: path
            anchors.top: title.bottom
            anchors.topMargin: 12
            width: parent.width
            spacing: 8
            DialogButton {
                objectName: "btnFolderUp"
                width: 56
                text: "\u2191"
                onClicked: dialog.files.Up()
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 64
                text: dialog.files.folder
                elide: Text.ElideMiddle
                color: Theme.textDim
                font.family: Theme.fontFamily
                font.pixelSize: 16
            }
        }
        ListView {
            id: list
            objectName: "lvFiles"
            anchors.top: path.bottom
            anchors.topMargin: 12
            anchors.bottom: buttons.top
            anchors.bottomMargin: 12
            width: parent.width
            clip: true
            model: dialog.files
            delegate: Rectangle {
                id: entry
                required property string name
                required property string path
                required property bool isFolder
                width: ListView.view.width
                height: 52
                radius: 8
                color: entryArea.pressed || dialog.selected === entry.path ? Theme.pressed : "transparent"
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    x: 12
                    text: (entry.isFolder ? "\u25b8  " : "") + entry.name
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                }
                MouseArea {
                    id: entryArea
                    anchors.fill: parent
                    onClicked: {
                        if (entry.isFolder)
                            dialog.files.Open(entry.path);
                        else
                            dialog.selected = entry.path;
                    }
                }
            }
        }
        Row {
            id: buttons
            anchors.bottom: parent.bottom
            anchors.right: parent.right
            spacing: 12
            DialogButton {
                objectName: "btnPictureCancel"
                text: "Annuleren"
                onClicked: dialog.close()
            }
            DialogButton {
                objectName: "btnPictureOpen"
                text: "Openen"
                enabled: dialog.selected !== ""
                onClicked: {
                    dialog.chosen(dialog.selected);
                    dialog.close();
                }
            }
        }
    }
}
