import QtQuick
import Morvik.Ui.Panels

// The analogue clock of the clock page: a 400 x 400 dial, upright numerals on the rim, three
// hands turning about the centre and a hub above them. Scaled to fill the page it sits on.
Item {
    id: frame
    objectName: "TframeClock_B_W"

    required property TframeClock_B_W clock

    implicitWidth: 400
    implicitHeight: 404

    Item {
        id: dial
        objectName: "dial"
        width: 400
        height: 400
        anchors.centerIn: parent
        scale: Math.min(frame.width / 400, frame.height / 404)

        // Minute marks: decoration under the numerals.
        Repeater {
            model: 60
            Item {
                id: mark
                required property int index
                x: 199
                width: 2
                height: 400
                rotation: mark.index * 6
                Rectangle {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 4
                    width: mark.index % 5 === 0 ? 3 : 1
                    height: mark.index % 5 === 0 ? 14 : 7
                    radius: 1
                    color: "#3a3f46"
                }
            }
        }

        Repeater {
            model: 12
            Item {
                id: column
                required property int index
                objectName: "numeral" + index
                x: 175
                width: 50
                height: 400
                rotation: column.index * 30
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: 22
                    rotation: -column.index * 30
                    text: column.index === 0 ? "12" : String(column.index)
                    color: "#A9A9A9"
                    font.pixelSize: 24
                }
            }
        }

        ClockHand {
            objectName: "rrHour"
            handWidth: 12
            handLength: 110
            color: "#A9A9A9"
            angle: frame.clock.hourAngle
        }
        ClockHand {
            objectName: "rrMin"
            handWidth: 12
            handLength: 151
            color: "#A9A9A9"
            angle: frame.clock.minuteAngle
        }
        ClockHand {
            objectName: "rrSec"
            handWidth: 4
            handLength: 164
            color: "#1E90FF"
            angle: frame.clock.secondAngle
        }

        Rectangle {
            objectName: "hub"
            width: 16
            height: 16
            radius: 8
            anchors.centerIn: parent
            color: "black"
        }
    }
}
