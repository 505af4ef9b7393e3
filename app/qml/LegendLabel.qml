import QtQuick
import QtQuick.Controls

Label {
    font.pixelSize: 11
}
