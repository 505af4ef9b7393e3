import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// One counter: its caption over its value in the card's accent colour.
Rectangle {
    id: card

    required property string caption
    required property string value
    required property color accent

    Layout.fillWidth: true
    Layout.preferredWidth: 1
    Layout.preferredHeight: Style.counterHeight
    radius: Style.cardRadius
    color: Style.card
    border.color: Style.cardBorder

    Column {
        x: Style.counterInset
        anchors.verticalCenter: parent.verticalCenter
        spacing: Style.counterLineSpacing
        Label {
            text: card.caption
            font.pixelSize: Style.captionType
            font.letterSpacing: Style.headingLetterSpacing
            color: Style.caption
        }
        Label {
            text: card.value
            font.pixelSize: Style.counterType
            font.weight: Font.DemiBold
            color: card.accent
        }
    }
}
