import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QuarroOrvel
import Quarro.View

// The application's only window: a live, read-only control panel of the game.
//
// Contents, top to bottom:
//   window state and the calls into the backend
//   theme               every colour of the window, by what it paints
//   the page            HeaderRow, CounterRow, TrainColumn beside SynopticColumn, StatusRow
// The rows and columns live in files of their own, as do the pieces they are made of:
// CounterCard, TrainCard, TrackBoard with SegmentCard, SignalSymbol and TrainMarker,
// LegendLabel, Choice (the combo boxes), PlainToolTip.
// Texts that come from the game, its mods or the network are always shown as plain text.
ApplicationWindow {
    id: window

    required property QtObject backend
    required property QtObject updater

    // The published map's plain values by key; its lists reach the window through liveFrame.
    readonly property var live: liveFrame.values
    property string selectedTrack: ""
    property string selectedSignal: ""
    readonly property string selectedSignalText: describeSelectedSignal()
    property bool panelMode: true
    property real signalSize: 64
    readonly property var stations: [{ id: "", name: "Toutes les gares" }].concat(liveFrame.stations)
    property string stationFilter: ""

    readonly property bool highContrast: synoptic.symbols.currentIndex === 1

    function updateView(page) {
        backend.setView(synoptic.scope.currentIndex, stationFilter, selectedTrack, page)
    }

    function describeSelectedSignal() {
        if (selectedSignal === "")
            return ""
        for (const track of liveFrame.tracks) {
            for (const candidate of (track.signals || [])) {
                if (candidate.id === selectedSignal)
                    return [candidate.kind, candidate.id, candidate.aspect, candidate.specificState].join(" · ")
            }
        }
        return "Signal hors de la vue courante"
    }

    // Each assignment below that really changes a value sends its own view request.
    function chooseTrain(train) {
        backend.selectTrain(train.id)
        selectedTrack = train.track || ""
        stationFilter = ""
        synoptic.station.currentIndex = 0
        if (train.positioned)
            synoptic.scope.currentIndex = ViewScope.OneTrack
    }

    onStationFilterChanged: updateView(0)
    onSelectedTrackChanged: updateView(0)

    width: 1440
    height: 900
    minimumWidth: 1060
    minimumHeight: 650
    visible: true
    title: "Quarro Orvel v" + Qt.application.version + " — observation du réseau"
    color: theme.windowBackground
    font.family: "Segoe UI"
    // The text roles are set group by group: a role set for all groups at once would draw
    // disabled controls exactly like enabled ones. Pop-ups, list entries and tool tips take
    // the window's dark colours too.
    palette.active.windowText: theme.controlText
    palette.inactive.windowText: theme.controlText
    palette.disabled.windowText: theme.disabledText
    palette.active.text: theme.controlText
    palette.inactive.text: theme.controlText
    palette.disabled.text: theme.disabledText
    palette.active.buttonText: theme.controlText
    palette.inactive.buttonText: theme.controlText
    palette.disabled.buttonText: theme.disabledText
    palette.active.button: theme.controlButton
    palette.inactive.button: theme.controlButton
    palette.disabled.button: theme.disabledButton
    palette.base: theme.controlBase
    palette.highlight: theme.controlHighlight
    palette.highlightedText: theme.windowBackground
    palette.window: theme.popup
    palette.light: theme.controlHighlight
    palette.midlight: theme.controlHighlight
    palette.mid: theme.popupBorder
    palette.dark: theme.popupEdge
    palette.toolTipBase: theme.popup
    palette.toolTipText: theme.controlText
    palette.placeholderText: theme.hint

    // The controller's map is read once per change, in C++: the script engine would copy all of
    // it, every train and map signal, on each read.
    LiveFrame {
        id: liveFrame
        backend: window.backend
        search: trainColumn.search.text
        location: trainColumn.location.currentIndex
        motion: trainColumn.motion.currentIndex
    }

    Connections {
        target: liveFrame
        function onChanged() {
            if (window.live.live)
                return
            window.selectedSignal = ""
            window.selectedTrack = ""
        }
    }

    QtObject {
        id: theme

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

        readonly property color logo: "#143d41"
        readonly property color logoText: "#75e3df"
        readonly property color title: "#edf5fa"
        readonly property color liveText: "#7bdbae"
        readonly property color liveBadge: "#173c33"
        readonly property color waitingText: "#efbe72"
        readonly property color waitingBadge: "#3e3121"

        readonly property color card: "#141e28"
        readonly property color cardBorder: "#26333f"
        readonly property color caption: "#8fa2b3"
        readonly property color trainAccent: "#f1bf70"
        readonly property color trackAccent: "#68d2d0"
        readonly property color stationAccent: "#a6b3d6"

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

        readonly property color synopticColumn: "#0f1922"
        readonly property color synopticHeading: "#dce5ec"
        readonly property color info: "#91a6b9"
        readonly property color boardEmpty: "#8fa4b7"
        readonly property color signalLine: "#869dad"
        readonly property color footer: "#758b9c"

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
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 18

        HeaderRow {}
        CounterRow {}
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 18

            TrainColumn {
                id: trainColumn
            }
            SynopticColumn {
                id: synoptic
            }
        }
        StatusRow {}
    }
}
