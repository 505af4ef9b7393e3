import QtQml
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QuarroOrvel
import Quarro.App
import Quarro.View

// The application's only window: a live, read-only control panel of the game.
//
// It holds the window's state and its calls into the backend and the updater, and lays out the
// page top to bottom: HeaderRow, CounterRow, TrainColumn beside SynopticColumn, StatusRow. Each
// row and column takes what it shows through its properties and tells what the user did
// through its signals; colours, type and sizes all come from Style.
// Texts that come from the game, its mods or the network are always shown as plain text.
ApplicationWindow {
    id: window

    required property Backend backend
    required property Updater updater

    // The published map's plain values by key; its lists reach the window through liveFrame.
    readonly property var live: liveFrame.values
    property string selectedTrack: ""
    property string selectedSignal: ""
    readonly property string selectedSignalText: describeSelectedSignal()
    property bool panelMode: true
    property real signalSize: Style.initialSignalSize
    readonly property var stations: [{ id: "", name: "Toutes les gares" }, ...liveFrame.stations]
    property string stationFilter: ""

    function updateView(page) {
        window.backend.setView(synoptic.scopeIndex, window.stationFilter, window.selectedTrack, page)
    }

    function describeSelectedSignal() {
        if (window.selectedSignal === "")
            return ""
        for (const track of liveFrame.tracks) {
            for (const candidate of (track.signals || [])) {
                if (candidate.id === window.selectedSignal)
                    return [candidate.kind, candidate.id, candidate.aspect, candidate.specificState].join(" · ")
            }
        }
        return "Signal hors de la vue courante"
    }

    // Each assignment below that really changes a value sends its own view request.
    function chooseTrain(train) {
        window.backend.selectTrain(train.id)
        window.selectedTrack = train.track || ""
        window.stationFilter = ""
        synoptic.showAllStations()
        if (train.positioned)
            synoptic.scopeIndex = ViewScope.OneTrack
    }

    Binding {
        target: Style
        property: "compact"
        value: window.height < Style.compactBelowHeight
    }

    onStationFilterChanged: updateView(0)
    onSelectedTrackChanged: updateView(0)

    width: Style.startWidth
    height: Style.startHeight
    minimumWidth: Style.minimumWidth
    minimumHeight: Style.minimumHeight
    visible: true
    title: "Quarro Orvel v" + Qt.application.version + " — observation du réseau"
    color: Style.windowBackground
    font.family: Style.fontFamily
    // The text roles are set group by group: a role set for all groups at once would draw
    // disabled controls exactly like enabled ones. Pop-ups, list entries and tool tips take
    // the window's dark colours too.
    palette.active.windowText: Style.controlText
    palette.inactive.windowText: Style.controlText
    palette.disabled.windowText: Style.disabledText
    palette.active.text: Style.controlText
    palette.inactive.text: Style.controlText
    palette.disabled.text: Style.disabledText
    palette.active.buttonText: Style.controlText
    palette.inactive.buttonText: Style.controlText
    palette.disabled.buttonText: Style.disabledText
    palette.active.button: Style.controlButton
    palette.inactive.button: Style.controlButton
    palette.disabled.button: Style.disabledButton
    palette.base: Style.controlBase
    palette.highlight: Style.controlHighlight
    palette.highlightedText: Style.windowBackground
    palette.window: Style.popup
    palette.light: Style.controlHighlight
    palette.midlight: Style.controlHighlight
    palette.mid: Style.popupBorder
    palette.dark: Style.popupEdge
    palette.toolTipBase: Style.popup
    palette.toolTipText: Style.controlText
    palette.placeholderText: Style.hint

    // The controller's map is read once per change, in C++: the script engine would copy all of
    // it, every train and map signal, on each read.
    LiveFrame {
        id: liveFrame
        backend: window.backend
        map: synoptic.shownMap
        search: trainColumn.searchText
        location: trainColumn.locationIndex
        motion: trainColumn.motionIndex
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

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Style.pageMargin
        spacing: Style.pageSpacing

        HeaderRow {
            live: window.live
            connected: window.backend.connected === true
            onConnectRequested: pid => window.backend.connectGame(pid)
            onDisconnectRequested: window.backend.disconnectGame()
        }
        CounterRow {
            live: window.live
        }
        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: Style.pageSpacing

            TrainColumn {
                id: trainColumn
                live: window.live
                frame: liveFrame
                onTrainChosen: train => window.chooseTrain(train)
            }
            SynopticColumn {
                id: synoptic
                live: window.live
                frame: liveFrame
                panelMode: window.panelMode
                signalSize: window.signalSize
                stations: window.stations
                selectedTrack: window.selectedTrack
                selectedSignalText: window.selectedSignalText
                onPanelModeToggled: window.panelMode = !window.panelMode
                onSignalSizeMoved: size => window.signalSize = size
                onScopeIndexChanged: window.updateView(0)
                onPageRequested: page => window.updateView(page)
                onStationChosen: id => window.stationFilter = id
                onSignalChosen: id => window.selectedSignal = id
                onTrainSelected: id => window.backend.selectTrain(id)
            }
        }
        StatusRow {
            live: window.live
            updateStatus: window.updater.status
            updateReady: window.updater.ready
            onUpdateClicked: window.updater.ready ? window.updater.restart() : window.updater.check()
        }
    }
}
