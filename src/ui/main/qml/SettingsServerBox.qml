pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Morvik.Ui
import Morvik.Ui.Common

// The server box of the settings panel: address (typed or picked from the servers found), port,
// the search button, the identification fields and OK.
SettingsBox {
    id: box
    title: "Verbinding met de ZVK"

    readonly property TSettingsPanel settings: TMainForm.settings

    component Caption: Text {
        color: Theme.textDim
        font.family: Theme.fontFamily
        font.pixelSize: 15
    }
    component Field: TextField {
        id: field
        height: 48
        color: Theme.text
        placeholderTextColor: "#5b636d"
        font.family: Theme.fontFamily
        font.pixelSize: 18
        leftPadding: 12
        background: Rectangle {
            radius: 10
            color: "#0f1215"
            border.color: field.activeFocus ? Theme.accent : Theme.stroke
        }
    }
    component SmallButton: Button {
        id: small
        height: 48
        font.family: Theme.fontFamily
        font.pixelSize: 18
        contentItem: Text {
            text: small.text
            font: small.font
            color: Theme.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: 10
            color: small.pressed ? Theme.pressed : Theme.surfaceRaised
            border.color: Theme.stroke
        }
    }

    Caption {
        text: "Server IP adres"
    }
    Item {
        width: parent.width
        height: 48
        Field {
            id: address
            objectName: "edServerIP"
            anchors.left: parent.left
            anchors.right: pick.left
            anchors.rightMargin: 6
            text: box.settings.addressText
            onTextEdited: box.settings.SetAddressText(address.text)
        }
        SmallButton {
            id: pick
            objectName: "btnServerList"
            anchors.right: parent.right
            width: 48
            text: "\u25be"
            enabled: box.settings.serverList.length > 0
            onClicked: serverPopup.open()
        }
        Popup {
            id: serverPopup
            objectName: "serverPopup"
            y: address.height + 4
            width: parent.width
            height: Math.min(servers.contentHeight, 240) + 8
            padding: 4
            background: Rectangle {
                radius: 10
                color: Theme.surfaceRaised
                border.color: Theme.stroke
            }
            ListView {
                id: servers
                anchors.fill: parent
                clip: true
                model: box.settings.serverList
                delegate: Rectangle {
                    id: serverItem
                    required property int index
                    required property string modelData
                    width: ListView.view.width
                    height: 48
                    radius: 8
                    color: serverArea.pressed || serverItem.index === box.settings.serverIndex ? Theme.pressed : "transparent"
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        x: 12
                        text: serverItem.modelData
                        color: Theme.text
                        font.family: Theme.fontFamily
                        font.pixelSize: 18
                    }
                    MouseArea {
                        id: serverArea
                        anchors.fill: parent
                        onClicked: {
                            box.settings.SelectServer(serverItem.index);
                            serverPopup.close();
                        }
                    }
                }
            }
        }
    }

    Caption {
        text: "Poort:"
    }
    Item {
        width: parent.width
        height: 48
        Field {
            id: port
            objectName: "edPort"
            anchors.left: parent.left
            anchors.right: search.left
            anchors.rightMargin: 6
            text: box.settings.portText
            placeholderText: "10013"
            onTextEdited: box.settings.SetPortText(port.text)
        }
        SmallButton {
            id: search
            objectName: "btnSearch"
            anchors.right: parent.right
            width: 64
            text: "?"
            onClicked: box.settings.SearchClick()
            ToolTip.visible: search.pressed
            ToolTip.text: "Zoek een ZVK op dit netwerk"
        }
    }

    Rectangle {
        width: parent.width
        height: identification.implicitHeight + 24
        radius: 10
        color: "transparent"
        border.color: Theme.stroke
        Column {
            id: identification
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 12
            spacing: 6
            Caption {
                text: "Identificatie"
                color: Theme.text
            }
            Caption {
                text: "Gerbruiker:"
            }
            Field {
                objectName: "edUser"
                width: parent.width
                text: box.settings.userText
            }
            Caption {
                text: "Passwoord:"
            }
            Item {
                width: parent.width
                height: 48
                Field {
                    id: password
                    objectName: "edPassword"
                    anchors.left: parent.left
                    anchors.right: reveal.left
                    anchors.rightMargin: 6
                    text: box.settings.passwordText
                    echoMode: reveal.pressed ? TextInput.Normal : TextInput.Password
                }
                SmallButton {
                    id: reveal
                    objectName: "btnReveal"
                    anchors.right: parent.right
                    width: 48
                    text: "\u25c9"
                }
            }
        }
    }

    Button {
        id: ok
        objectName: "btnOK"
        width: parent.width
        height: 56
        text: "OK"
        font.family: Theme.fontFamily
        font.pixelSize: 20
        font.bold: true
        onClicked: box.settings.OkClick()
        contentItem: Text {
            text: ok.text
            font: ok.font
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            radius: Theme.radius
            color: ok.pressed ? "#1873cc" : Theme.accent
        }
    }
}
