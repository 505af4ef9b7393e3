import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

Rectangle {
    property string caption
    property string value
    property color accent

    Layout.fillWidth: true
    Layout.preferredWidth: 1
    Layout.preferredHeight: 80
    radius: 8
    color: theme.card
    border.color: theme.cardBorder

    Column {
        x: 18
        anchors.verticalCenter: parent.verticalCenter
        spacing: 5
        Label {
            text: caption
            font.pixelSize: 10
            font.letterSpacing: 1
            color: theme.caption
        }
        Label {
            text: value
            font.pixelSize: 26
            font.weight: Font.DemiBold
            color: accent
        }
    }
}
