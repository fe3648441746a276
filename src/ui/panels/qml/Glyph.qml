import QtQuick
import Morvik.Ui.Panels

// One picture of a picture list: the glyph at `index` of `list`, nothing outside the list.
Text {
    id: glyph

    property var list: []
    property int index: -1
    property real size: 48

    text: glyph.index >= 0 && glyph.index < glyph.list.length ? glyph.list[glyph.index] : ""
    font.family: TdmPictures.fontFamily
    font.pixelSize: glyph.size
    color: "white"
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
}
