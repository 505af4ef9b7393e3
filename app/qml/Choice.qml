import QtQuick
import QtQuick.Controls

// A combo box whose entries, from a list of texts or of maps (shown by `textRole`), are plain
// text cut with an ellipsis, in the window's dark pop-up.
ComboBox {
    id: choice

    // A box of fixed choices (a list of texts) is as wide as its widest one needs, in whatever
    // font the machine substitutes; a box of other entries is as wide as its current one.
    readonly property real widestChoiceWidth: Array.isArray(model)
        ? Math.max(...model.map(text => metrics.advanceWidth(text))) : implicitContentWidth

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            Math.ceil(widestChoiceWidth) + leftPadding + rightPadding)
    leftPadding: Style.comboPadding

    FontMetrics {
        id: metrics
        font: choice.font
    }

    popup.contentItem: ChoiceList {
        box: choice
    }

    delegate: ItemDelegate {
        id: entry
        required property var modelData
        required property int index

        width: ListView.view.width
        highlighted: (entry.ListView.view as ChoiceList).box.highlightedIndex === entry.index
        hoverEnabled: (entry.ListView.view as ChoiceList).box.hoverEnabled
        contentItem: Label {
            text: (entry.ListView.view as ChoiceList).box.textRole
                  ? entry.modelData[(entry.ListView.view as ChoiceList).box.textRole] : entry.modelData
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            font.weight: (entry.ListView.view as ChoiceList).box.currentIndex === entry.index ? Font.DemiBold : Font.Normal
            color: entry.highlighted || entry.down ? (entry.ListView.view as ChoiceList).box.palette.highlightedText
                                                   : (entry.ListView.view as ChoiceList).box.palette.text
        }
    }
    contentItem: Label {
        text: choice.displayText
        textFormat: Text.PlainText
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        color: choice.palette.buttonText
    }
}
