pragma Singleton
import QtQuick
import QuarroOrvel

// Every colour, type size and layout dimension of the window, by what it paints, and the way a
// speed is written. Sizes are pixels.
// The values the map and the rest of the program share with the window are read from their C++
// sources through SharedValues. Two kinds of number stay where they are used: the drawings of a
// signal, a train and the rail's end ticks keep their coordinates beside them, relative to their
// point on the rail (SignalSymbol, TrainMarker, SegmentCard); and the slider's step and the size
// signal pictures are decoded at stay where each is set (SynopticColumn, SignalSymbol).
QtObject {
    // The window and the palette of its standard controls, pop-ups and tool tips.
    readonly property color windowBackground: "#0b1117"
    readonly property color controlText: "#d6e1eb"
    readonly property color controlButton: "#243443"
    readonly property color controlBase: "#14202b"
    readonly property color controlHighlight: "#58c4c7"
    readonly property color disabledText: "#5d6b78"
    readonly property color disabledButton: "#18222c"
    readonly property color popup: "#1a2733"
    readonly property color popupBorder: "#35495b"
    readonly property color popupEdge: "#8fa2b3"
    readonly property color sliderGroove: "#35495b"
    // A frame drawn over content, its border only.
    readonly property color noFill: "transparent"
    // Where the keyboard is in a list or on the map: a ring inside the current entry, or inside
    // the map, drawn only while that list or the map has the keyboard. Light on every dark fill
    // of the window, and apart from the teal that marks the chosen train and track.
    readonly property color focusMark: "#f4f8fb"
    readonly property int focusMarkWidth: 2
    readonly property int focusMarkInset: 3

    // Header and status rows.
    readonly property color logo: "#143d41"
    readonly property color logoText: "#75e3df"
    readonly property color title: "#edf5fa"
    readonly property color liveText: "#7bdbae"
    readonly property color liveBadge: "#173c33"
    readonly property color waitingText: "#efbe72"
    readonly property color waitingBadge: "#3e3121"
    readonly property color footer: "#758b9c"

    // Counter cards.
    readonly property color card: "#141e28"
    readonly property color cardBorder: "#26333f"
    readonly property color caption: "#8fa2b3"
    readonly property color trainAccent: "#f1bf70"
    readonly property color trackAccent: "#68d2d0"
    readonly property color stationAccent: "#a6b3d6"

    // The train column and its cards.
    readonly property color trainColumn: "#111b24"
    readonly property color columnHeading: "#a6b7c7"
    readonly property color hint: "#8095a8"
    readonly property color trainCard: "#1a2733"
    readonly property color trainCardBorder: "#263c4c"
    readonly property color chosenTrainCard: "#233a43"
    readonly property color chosenTrainCardBorder: "#68d2d0"
    readonly property color trainName: "#e7edf3"
    readonly property color trainPosition: "#8c9fac"
    readonly property color note: "#182a32"
    readonly property color noteText: "#9fb9c7"

    // The synoptic column, its legend and the track-segment board.
    readonly property color synopticColumn: "#0f1922"
    readonly property color synopticHeading: "#dce5ec"
    readonly property color info: "#91a6b9"
    readonly property color boardEmpty: "#8fa4b7"
    readonly property color signalLine: "#869dad"
    readonly property color legendTrack: "#b8c7d2"
    readonly property color speed: "#efbe72"
    readonly property color signalSymbol: "#74c4e8"
    readonly property color baliseSymbol: "#c5b8ef"
    readonly property color markerSymbol: "#e6c789"
    readonly property color segmentCard: "#14212c"
    readonly property color segmentBorder: "#263746"
    readonly property color selectedSegmentBorder: "#4c9296"
    readonly property color trackId: "#93abbc"
    readonly property color stationName: "#c3d2dd"
    readonly property color rail: "#b9c8d3"
    readonly property color railEnd: "#dce7ec"
    readonly property color mast: "#758ea1"
    readonly property color trainBody: "#efbe72"
    readonly property color trainBodyBorder: "#ffe4ae"
    readonly property color trainLabel: "#f4cc8b"

    // The map panel. Its background and the selection's colour are the map view's own background
    // and reservation colours, so that the map and its frame read as one.
    readonly property color mapBackground: SharedValues.mapBackground
    readonly property color mapBorder: "#38493f"
    readonly property color mapTopBar: "#dd101b16"
    readonly property color mapBottomBar: "#df101b16"
    readonly property color mapHeading: "#edf1df"
    readonly property color mapSelection: SharedValues.mapSelection
    readonly property color mapLegend: "#a8b9a8"

    // Type. The family is the one the map sets its train labels in.
    readonly property string fontFamily: SharedValues.fontFamily
    readonly property string trackIdFontFamily: "Consolas"
    readonly property int aspectType: 9
    readonly property int captionType: 10
    readonly property int smallType: 11
    readonly property int bodyType: 12
    readonly property int trainNameType: 14
    readonly property int synopticHeadingType: 15
    readonly property int speedType: 16
    readonly property int emptyBoardType: 17
    readonly property int logoType: 20
    readonly property int titleType: 24
    readonly property int counterType: 26
    readonly property real headingLetterSpacing: 1

    // The window and its page. A window shorter than compactBelowHeight cannot give the map and
    // the train list their room with the full margins: it is `compact`, and the air between and
    // around the rows and the counter cards' height give way first.
    property bool compact: false
    readonly property int compactBelowHeight: 800
    readonly property int startWidth: 1440
    readonly property int startHeight: 900
    readonly property int minimumWidth: 1060
    readonly property int minimumHeight: 650
    readonly property int pageMargin: compact ? 10 : 24
    readonly property int pageSpacing: compact ? 10 : 18
    // Buttons, fields, combo boxes and the slider: the toolkit's 40 would leave the lists too little.
    readonly property int controlHeight: 32
    readonly property int rowSpacing: 14
    readonly property int cardRadius: 8

    // Header row.
    readonly property int logoEdge: 42
    readonly property int logoRadius: 7
    readonly property int badgeWidth: 116
    readonly property int badgeHeight: 30
    readonly property int pidWidth: 142

    // Counter row.
    readonly property int counterHeight: compact ? 56 : 80
    readonly property int counterInset: 18
    readonly property int counterLineSpacing: 5

    // Train column.
    readonly property int trainColumnWidth: 290
    readonly property int trainColumnMargin: 16
    // Half the 16 that would leave room for only two cards at the first size.
    readonly property int trainColumnSpacing: 8
    readonly property int trainCardHeight: 92
    readonly property int trainCardRadius: 6
    readonly property int trainCardMargin: 12
    readonly property int trainCardSpacing: 8
    readonly property int trainCardLineSpacing: 6
    readonly property int noteHeight: 104
    readonly property int noteMargin: 12

    // Synoptic column.
    readonly property int synopticMargin: compact ? 8 : 18
    readonly property int synopticSpacing: compact ? 8 : 12
    readonly property int legendSpacing: 12
    readonly property int scopeWidth: 158
    readonly property int stationWidth: 200
    // Where the title row is short of room, the station box gives way down to this, its names
    // ending in an ellipsis.
    readonly property int narrowStationWidth: 110
    readonly property int symbolsWidth: 142
    readonly property int sliderWidth: 110
    // The edge of signal pictures, on the board and the map alike: its first value and the range
    // the slider sets it in, which the map keeps it within too.
    readonly property real initialSignalSize: SharedValues.signalSize.initial
    readonly property real smallestSignalSize: SharedValues.signalSize.smallest
    readonly property real largestSignalSize: SharedValues.signalSize.largest
    readonly property int segmentSpacing: 10
    readonly property int segmentCardHeight: 188
    readonly property int segmentCardRadius: 5
    // How much narrower than the board a segment card is, room for the board's scroll bar.
    readonly property int segmentCardInset: 12
    readonly property int comboPadding: 12

    // A segment card: its heading row in its top left corner, its rail across it, inset at both
    // ends, and the widths of its lines in either symbol style.
    readonly property int segmentHeadingInset: 12
    readonly property int segmentHeadingSpacing: 16
    readonly property int railInset: 52
    readonly property int railTop: 132
    readonly property int railHeight: 8
    readonly property int railLineHeight: 3
    readonly property int highContrastRailLineHeight: 6
    readonly property int symbolBorder: 2
    readonly property int highContrastSymbolBorder: 3

    // The map panel's bars over the map, and the train picker between them: its largest and
    // smallest sizes, the room of its title and margins, and its entries.
    readonly property int mapTopBarHeight: 48
    readonly property int mapBottomBarMinHeight: 42
    readonly property int mapBarMargin: 8
    readonly property int pickerWidth: 340
    readonly property int pickerMaxHeight: 300
    readonly property int pickerMinHeight: 80
    readonly property int pickerFrameHeight: 48
    readonly property int pickerEntryHeight: 40

    // A speed or a speed limit in km/h, with `decimals` decimals, followed by its unit.
    function speedText(kmh, decimals): string {
        return kmh.toFixed(decimals) + " km/h"
    }
}
