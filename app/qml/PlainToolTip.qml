import QtQuick
import QtQuick.Controls

// A tool tip for texts from the game: plain text, never markup.
ToolTip {
    id: tip
    contentItem: Label {
        text: tip.text
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: tip.palette.toolTipText
    }
}
