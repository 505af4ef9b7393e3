import QtQuick
import QtQuick.Controls

// A legend entry of the synoptic.
Label {
    font.pixelSize: Style.smallType
}
