pragma Singleton
import QtQuick

// Colours and measures of the panel (dark, touch-sized), in pixels of the 1623 x 966 design.
QtObject {
    readonly property int designWidth: 1623
    readonly property int designHeight: 966
    readonly property int barHeight: 90

    readonly property color window: "#0b0d10"
    readonly property color bar: "#000000"
    readonly property color surface: "#15181d"
    readonly property color surfaceRaised: "#1d2127"
    readonly property color stroke: "#2b3139"
    readonly property color pressed: "#26303b"
    readonly property color text: "#f3f5f8"
    readonly property color textDim: "#8e96a1"
    readonly property color darkGrey: "#A9A9A9"
    readonly property color accent: "#1E90FF"
    readonly property color danger: "#DC143C"

    readonly property string fontFamily: "DejaVu Sans"
    readonly property int radius: 14
}
