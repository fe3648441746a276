pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Morvik.Ui
import Morvik.Ui.Common
import Morvik.Ui.Panels

// The settings panel: black, 863 x 690, white border, its boxes in three columns and a close image
// in the corner. Every change goes straight to the controller, which writes it through.
Rectangle {
    id: panel
    objectName: "rectSettings"
    width: 863
    height: 690
    color: "black"
    border.color: "white"
    border.width: 1
    radius: 6

    readonly property TSettingsPanel settings: TMainForm.settings

    Row {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        // Column 1: update, picture, minimise, buttons
        Column {
            width: (parent.width - 24) / 3
            spacing: 12

            SettingsBox {
                width: parent.width
                title: "Update"
                Item {
                    width: parent.width
                    height: 56
                    Glyph {
                        id: updateImage
                        objectName: "btnUpdate"
                        anchors.left: parent.left
                        anchors.verticalCenter: parent.verticalCenter
                        list: TdmPictures.ilIcns
                        index: panel.settings.newVersionVisible ? 1 : 31
                        visible: panel.settings.upToDateVisible || panel.settings.newVersionVisible
                        color: panel.settings.newVersionVisible ? "#FF8C00" : "#3CB371"
                        size: 56
                        ToolTip.visible: updateArea.pressed
                        ToolTip.text: panel.settings.newVersionVisible
                                      ? "Een nieuwe versie staat klaar. Herstart de softwara"
                                      : "Je gebruikt de recentste versie"
                    }
                    MouseArea {
                        id: updateArea
                        anchors.fill: parent
                        onClicked: panel.settings.UpdateClick()
                    }
                }
                Text {
                    objectName: "lblVersion"
                    text: panel.settings.versionText
                    color: Theme.textDim
                    font.family: Theme.fontFamily
                    font.pixelSize: 15
                }
            }

            SettingsBox {
                width: parent.width
                Rectangle {
                    width: parent.width
                    height: 110
                    radius: 10
                    color: "#0f1215"
                    clip: true
                    Image {
                        objectName: "imgPreview"
                        anchors.fill: parent
                        source: TMainForm.photoSource
                        fillMode: Image.PreserveAspectCrop
                        asynchronous: true
                    }
                }
                Text {
                    text: "Tekening"
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                    font.bold: true
                }
                Button {
                    id: change
                    objectName: "btnWijzigen"
                    width: parent.width
                    height: 52
                    text: "Wijzigen"
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                    onClicked: pictureDialog.open()
                    contentItem: Text {
                        text: change.text
                        font: change.font
                        color: Theme.text
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                    background: Rectangle {
                        radius: 10
                        color: change.pressed ? Theme.pressed : Theme.surfaceRaised
                        border.color: Theme.stroke
                    }
                }
            }

            SettingsBox {
                width: parent.width
                SettingsSwitch {
                    objectName: "swMinimize"
                    text: "Minimaliseren toelaten"
                    value: panel.settings.minimizeSwitch
                    onToggledTo: on => panel.settings.MinimizeSwitchChange(on)
                }
            }

            SettingsBox {
                width: parent.width
                SettingsSwitch {
                    objectName: "swBigButtons"
                    text: "Grote knoppen"
                    value: panel.settings.bigButtonsSwitch
                    onToggledTo: on => panel.settings.BigButtonsSwitchChange(on)
                }
                SettingsSpin {
                    objectName: "spButtonsPerRow"
                    text: "Knoppen per rij"
                    value: panel.settings.buttonsPerRowValue
                    onValueModified: v => panel.settings.ButtonsPerRowChange(v)
                }
            }
        }

        // Column 2: sleep and return page, bus monitor, door station
        Column {
            width: (parent.width - 24) / 3
            spacing: 12

            SettingsBox {
                width: parent.width
                SettingsSwitch {
                    objectName: "swSleep"
                    text: "Sleep"
                    value: panel.settings.sleepSwitch
                    onToggledTo: on => panel.settings.SleepSwitchChange(on)
                }
                SettingsSpin {
                    objectName: "spSleep"
                    value: panel.settings.sleepTimerValue
                    onValueModified: v => panel.settings.SleepTimerChange(v)
                }
                Text {
                    text: "Terugkeren naar:"
                    color: Theme.text
                    font.family: Theme.fontFamily
                    font.pixelSize: 16
                }
                Repeater {
                    model: [["Hoofdscherm", "RetMain"], ["Drukknoppenscherm", "RetBut"], ["Thermostaat", "RetThermo"],
                        ["Klokken", "RetRTC"], ["RGB", "RetDMX"], ["Muziek", "RetMusic"], ["Uurwerk", "RetWatch"]]
                    RadioButton {
                        id: radio
                        required property var modelData
                        objectName: "rb" + radio.modelData[1]
                        height: 36
                        text: radio.modelData[0]
                        checked: panel.settings.returnTab === radio.modelData[1]
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        onClicked: {
                            panel.settings.ReturnTabClick(radio.modelData[1]);
                            radio.checked = Qt.binding(() => panel.settings.returnTab === radio.modelData[1]);
                        }
                        indicator: Rectangle {
                            x: radio.leftPadding
                            y: (radio.height - height) / 2
                            implicitWidth: 26
                            implicitHeight: 26
                            radius: 13
                            color: "transparent"
                            border.color: radio.checked ? Theme.accent : "#5b636d"
                            border.width: 2
                            Rectangle {
                                anchors.centerIn: parent
                                width: 12
                                height: 12
                                radius: 6
                                color: Theme.accent
                                visible: radio.checked
                            }
                        }
                        contentItem: Text {
                            leftPadding: radio.indicator.width + 12
                            text: radio.text
                            font: radio.font
                            color: Theme.text
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }
            }

            SettingsBox {
                width: parent.width
                SettingsSwitch {
                    objectName: "swBusMonitor"
                    text: "Busmonitor tonen"
                    value: panel.settings.busMonitorSwitch
                    onToggledTo: on => panel.settings.BusMonitorSwitchChange(on)
                }
            }

            SettingsBox {
                width: parent.width
                SettingsSwitch {
                    objectName: "swSiedle"
                    text: "Siedle knop tonen"
                    value: panel.settings.siedleSwitch
                    onToggledTo: on => panel.settings.SiedleSwitchChange(on)
                }
            }
        }

        // Column 3: the server (below the close image)
        Column {
            width: (parent.width - 24) / 3
            spacing: 12

            Item {
                width: 1
                height: 40
            }
            SettingsServerBox {
                width: parent.width
            }
        }
    }

    Glyph {
        id: close
        objectName: "imgClose"
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.margins: 8
        width: 48
        height: 48
        list: TdmPictures.ilIcns
        index: 2
        size: 36
        color: closeArea.pressed ? Theme.accent : Theme.text
        MouseArea {
            id: closeArea
            anchors.fill: parent
            anchors.margins: -8
            onClicked: panel.settings.CloseClick()
        }
    }

    PictureDialog {
        id: pictureDialog
        onChosen: path => panel.settings.PictureChosen(path)
    }
}
