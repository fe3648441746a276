import QtQuick

// One hand of the clock: upright above the dial's centre at angle 0, turning clockwise about the
// middle of its lower end.
Rectangle {
    id: hand

    property real handWidth: 12
    property real handLength: 110
    property real angle: 0

    width: handWidth
    height: handLength
    radius: handWidth / 2
    x: (parent ? parent.width : 0) / 2 - handWidth / 2
    y: (parent ? parent.height : 0) / 2 - handLength
    transformOrigin: Item.Bottom
    rotation: angle
    antialiasing: true
}
