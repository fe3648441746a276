import QtQuick
import Morvik.Ui

// Start-up splash: shown while the modules are created; it lives until the program ends.
TSplashScreen {
    id: splash
    width: 558
    height: 413
    // Centred by itself: without a window manager nobody else places it.
    x: Screen.virtualX + (Screen.width - width) / 2
    y: Screen.virtualY + (Screen.height - height) / 2
    color: "black"
    visible: true

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: "#1c2530" }
            GradientStop { position: 1.0; color: "#05070a" }
        }
        opacity: 0.8
    }
    Text {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: -30
        text: "Morvik"
        color: "white"
        font.pixelSize: 30
        font.letterSpacing: 4
    }
    Text {
        anchors.centerIn: parent
        anchors.verticalCenterOffset: 20
        text: "Quintara"
        color: "white"
        font.pixelSize: 56
        font.bold: true
    }
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 44
        color: "#202020"
        Text {
            anchors.verticalCenter: parent.verticalCenter
            anchors.left: parent.left
            anchors.leftMargin: 16
            text: "Loading. Please wait ...."
            color: "white"
            font.pixelSize: 16
        }
    }
}
