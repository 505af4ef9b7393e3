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
//   components          the rows and columns above, then the pieces they are made of:
//                       CounterCard, TrainCard, TrackBoard with SegmentCard, SignalSymbol
//                       and TrainMarker, LegendLabel, Choice (the combo boxes), PlainToolTip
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

    // Logo, title, live badge and the connection controls.
    component HeaderRow: RowLayout {
        Layout.fillWidth: true
        spacing: 14

        Rectangle {
            Layout.preferredWidth: 42
            Layout.preferredHeight: 42
            radius: 7
            color: theme.logo
            Label {
                anchors.centerIn: parent
                text: "QX"
                color: theme.logoText
                font.bold: true
                font.pixelSize: 20
            }
        }
        Label {
            text: "QUARRO / Orvel v" + Qt.application.version
            font.pixelSize: 24
            font.weight: Font.DemiBold
            color: theme.title
        }
        Item {
            Layout.fillWidth: true
        }
        Rectangle {
            Layout.preferredWidth: 116
            Layout.preferredHeight: 30
            radius: 15
            color: window.live.live ? theme.liveBadge : theme.waitingBadge
            Label {
                anchors.centerIn: parent
                text: window.live.live ? "●  EN DIRECT" : "●  EN ATTENTE"
                color: window.live.live ? theme.liveText : theme.waitingText
                font.pixelSize: 11
                font.bold: true
            }
        }
        TextField {
            id: pid
            Layout.preferredWidth: 142
            placeholderText: "PID · auto si vide"
            selectByMouse: true
            onAccepted: window.backend.connectGame(text)
        }
        Button {
            text: "Connecter"
            onClicked: window.backend.connectGame(pid.text)
        }
        Button {
            text: "Déconnecter"
            onClicked: window.backend.disconnectGame()
        }
    }

    component CounterRow: RowLayout {
        Layout.fillWidth: true
        spacing: 14

        CounterCard {
            caption: "CIRCULATIONS"
            value: window.live.trainCount || 0
            accent: theme.trainAccent
        }
        CounterCard {
            caption: "SEGMENTS DE VOIE"
            value: window.live.trackCount || 0
            accent: theme.trackAccent
        }
        CounterCard {
            caption: "GARES"
            value: window.live.stationCount || 0
            accent: theme.stationAccent
        }
        CounterCard {
            caption: "SIGNAUX / BALISES"
            value: (window.live.signalCount || 0) + " / " + (window.live.baliseCount || 0)
            accent: theme.trackAccent
        }
    }

    // The search field and filters over the train list, and the read-only note below it.
    component TrainColumn: Rectangle {
        property alias search: trainSearch
        property alias location: locationFilter
        property alias motion: motionFilter

        function showFirstTrain() {
            trainList.positionViewAtBeginning()
        }

        Layout.preferredWidth: 290
        Layout.fillHeight: true
        color: theme.trainColumn
        radius: 8
        border.color: theme.cardBorder

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 16
            spacing: 16

            Label {
                text: "CIRCULATIONS"
                font.pixelSize: 12
                font.bold: true
                font.letterSpacing: 1
                color: theme.columnHeading
            }
            Label {
                Layout.fillWidth: true
                text: "Choisir un train pour afficher ses réservations."
                font.pixelSize: 11
                color: theme.hint
                wrapMode: Text.WordWrap
            }
            TextField {
                id: trainSearch
                objectName: "trainSearch"
                Layout.fillWidth: true
                placeholderText: "Nom, identifiant ou ligne…"
                selectByMouse: true
                onTextChanged: showFirstTrain()
            }
            Choice {
                id: locationFilter
                objectName: "locationFilter"
                Layout.fillWidth: true
                model: ["Toutes les localisations", "Trains localisés", "Trains non localisés"]
                onActivated: showFirstTrain()
            }
            Choice {
                id: motionFilter
                objectName: "motionFilter"
                Layout.fillWidth: true
                model: ["Toutes les vitesses", "En mouvement", "À l’arrêt (mesuré)", "Vitesse non mesurée"]
                onActivated: showFirstTrain()
            }
            RowLayout {
                Layout.fillWidth: true
                Label {
                    Layout.fillWidth: true
                    color: theme.caption
                    text: liveFrame.filteredTrainCount + " / " + liveFrame.trainTotal + " trains"
                }
                Button {
                    text: "Effacer"
                    enabled: trainSearch.text !== "" || locationFilter.currentIndex !== 0
                             || motionFilter.currentIndex !== 0
                    onClicked: {
                        trainSearch.text = ""
                        locationFilter.currentIndex = 0
                        motionFilter.currentIndex = 0
                        showFirstTrain()
                    }
                }
            }
            ListView {
                id: trainList
                objectName: "trainList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                spacing: 8
                ScrollBar.vertical: ScrollBar {}
                // Updated in place, so that moving trains leave the list where the user scrolled it.
                model: liveFrame.filteredTrains
                delegate: TrainCard {}

                Label {
                    anchors.centerIn: parent
                    width: parent.width
                    visible: trainList.count === 0
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    color: theme.caption
                    text: window.live.live ? "Aucun train pour ces filtres" : "En attente des trains"
                }
            }
            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: 104
                color: theme.note
                radius: 6
                Label {
                    anchors.fill: parent
                    anchors.margins: 12
                    font.pixelSize: 11
                    color: theme.noteText
                    wrapMode: Text.WordWrap
                    text: "LECTURE SEULE\n\nLe panneau associe les symboles à leur voie. L’occupation des cantons reste inconnue."
                }
            }
        }
    }

    // The synoptic: title row with the view choices, pager, legend, then the map panel or the board.
    component SynopticColumn: Rectangle {
        property alias scope: scope
        property alias station: station
        property alias symbols: symbols

        Layout.fillWidth: true
        Layout.fillHeight: true
        color: theme.synopticColumn
        radius: 8
        border.color: theme.cardBorder

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: 18
            spacing: 12

            RowLayout {
                Layout.fillWidth: true
                Label {
                    text: "SYNOPTIQUE"
                    font.pixelSize: 15
                    font.bold: true
                    font.letterSpacing: 1
                    color: theme.synopticHeading
                }
                Button {
                    text: window.panelMode ? "Liste" : "Panneau Orvel"
                    onClicked: window.panelMode = !window.panelMode
                }
                Item {
                    Layout.fillWidth: true
                }
                Choice {
                    id: scope
                    Layout.preferredWidth: Math.max(158, implicitWidth)
                    visible: !window.panelMode
                    model: ["Circulations", "Avec signaux", "Toutes les voies", "Sélection"]
                    onCurrentIndexChanged: window.updateView(0)
                }
                Choice {
                    id: station
                    objectName: "station"
                    Layout.preferredWidth: 200
                    visible: !window.panelMode
                    // Kept in place like the lists, so that an open pop-up stays where it was scrolled.
                    model: KeyedListModel {
                        keyField: "id"
                        fields: ["name"]
                        items: window.stations
                    }
                    textRole: "name"
                    onActivated: index => window.stationFilter = window.stations[index].id
                }
                Choice {
                    id: symbols
                    Layout.preferredWidth: Math.max(142, implicitWidth)
                    visible: !window.panelMode
                    model: ["Symboles Orvel", "Contraste élevé"]
                }
            }

            RowLayout {
                id: pager
                Layout.fillWidth: true
                readonly property int page: window.live.page || 0
                readonly property int pages: window.live.pages || 1

                Label {
                    Layout.fillWidth: true
                    font.pixelSize: 12
                    color: theme.info
                    text: window.panelMode
                          ? "Carte entière · caméra libre · capture " + (window.live.captureMs || 0) + " ms"
                          : "Segments indépendants · positions en fraction de voie"
                }
                Button {
                    text: "‹"
                    visible: !window.panelMode
                    enabled: pager.page > 0
                    onClicked: window.updateView(pager.page - 1)
                }
                Label {
                    visible: !window.panelMode
                    color: theme.info
                    text: (pager.page + 1) + " / " + pager.pages + " · " + (window.live.filteredCount || 0) + " voies"
                }
                Button {
                    text: "›"
                    visible: !window.panelMode
                    enabled: pager.page + 1 < pager.pages
                    onClicked: window.updateView(pager.page + 1)
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 12
                LegendLabel {
                    text: "━  Voie observée"
                    color: theme.legendTrack
                }
                LegendLabel {
                    text: "▰  Train"
                    color: theme.speed
                }
                LegendLabel {
                    text: "Signaux : textures natives"
                    color: theme.signalSymbol
                }
                LegendLabel {
                    text: "◇  Balise"
                    color: theme.baliseSymbol
                }
                LegendLabel {
                    text: "M  Repère"
                    color: theme.markerSymbol
                }
                Item {
                    Layout.fillWidth: true
                }
                LegendLabel {
                    text: "Taille : " + Math.round(window.signalSize)
                    color: theme.legendTrack
                }
                Slider {
                    Layout.preferredWidth: 110
                    from: 24
                    to: 96
                    stepSize: 4
                    snapMode: Slider.SnapAlways
                    value: window.signalSize
                    onMoved: window.signalSize = value
                    // The window's pop-up colours would draw the empty part of the groove in the
                    // accent colour and the filled part in grey.
                    palette.midlight: theme.sliderGroove
                    palette.dark: theme.controlHighlight
                    palette.mid: theme.controlHighlight
                }
            }

            Panel {
                Layout.fillWidth: true
                Layout.fillHeight: true
                visible: window.panelMode
                frame: liveFrame
                signalSize: window.signalSize
                onTrainSelected: trainId => window.backend.selectTrain(trainId)
            }

            TrackBoard {
                visible: !window.panelMode
            }

            Label {
                Layout.fillWidth: true
                font.pixelSize: 11
                color: theme.signalLine
                elide: Text.ElideRight
                text: window.selectedSignalText
                      || "Voies et positions observées · états natifs des signaux dans la liste"
                textFormat: Text.PlainText
            }
        }
    }

    // Connection status, updater status and button, library line with the capture clock.
    component StatusRow: RowLayout {
        Layout.fillWidth: true

        Label {
            Layout.fillWidth: true
            elide: Text.ElideRight
            font.pixelSize: 12
            color: window.live.live ? theme.liveText : theme.waitingText
            text: window.live.status || "Déconnecté"
            textFormat: Text.PlainText
        }
        Label {
            font.pixelSize: 11
            color: theme.info
            text: window.updater.status
            textFormat: Text.PlainText
        }
        Button {
            text: window.updater.ready ? "Redémarrer et mettre à jour" : "Vérifier les mises à jour"
            onClicked: window.updater.ready ? window.updater.restart() : window.updater.check()
        }
        Label {
            font.pixelSize: 11
            color: theme.footer
            text: "HalvorneSDK 0.7 · observation expérimentale · " + (window.live.updated || "--:--:--")
        }
    }

    component CounterCard: Rectangle {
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

    // One train of the list: name, speed and position; a click selects it.
    component TrainCard: Rectangle {
        id: trainCard
        required property var modelData
        readonly property bool chosen: modelData.id === window.live.selectedTrainId

        width: ListView.view.width
        height: 92
        radius: 6
        color: chosen ? theme.chosenTrainCard : theme.trainCard
        border.color: chosen ? theme.chosenTrainCardBorder : theme.trainCardBorder

        Column {
            anchors.fill: parent
            anchors.margins: 12
            spacing: 6
            Label {
                width: parent.width
                text: trainCard.modelData.name || trainCard.modelData.id
                textFormat: Text.PlainText
                elide: Text.ElideRight
                font.pixelSize: 14
                font.bold: true
                color: theme.trainName
            }
            Label {
                text: trainCard.modelData.speedAvailable && !trainCard.modelData.speedDefaulted
                      ? trainCard.modelData.speed.toFixed(1) + " km/h"
                      : "Vitesse non mesurée"
                font.pixelSize: 16
                color: theme.speed
            }
            Label {
                text: trainCard.modelData.positioned
                      ? "Voie …" + trainCard.modelData.track.slice(-8)
                      : "Non localisé dans les états validés"
                font.pixelSize: 10
                color: theme.trainPosition
            }
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: window.chooseTrain(trainCard.modelData)
        }
    }

    // The track-segment board: one card per listed track of the current page.
    component TrackBoard: ListView {
        id: board
        objectName: "board"
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        spacing: 10
        ScrollBar.vertical: ScrollBar {}
        model: liveFrame.trackModel
        delegate: SegmentCard {}

        Label {
            anchors.centerIn: parent
            visible: board.count === 0
            font.pixelSize: 17
            color: theme.boardEmpty
            text: window.live.live ? "Aucune voie pour ce filtre" : "En attente de données du jeu"
        }
    }

    // One track segment: its heading and a rail carrying its signals and trains at their fractions.
    component SegmentCard: Rectangle {
        id: segment
        required property var modelData

        width: ListView.view.width - 12
        height: 188
        radius: 5
        color: theme.segmentCard
        border.color: modelData.id === window.selectedTrack ? theme.selectedSegmentBorder : theme.segmentBorder

        Row {
            x: 12
            y: 12
            spacing: 16
            Label {
                text: "VOIE " + segment.modelData.id
                textFormat: Text.PlainText
                font.family: "Consolas"
                font.pixelSize: 11
                color: theme.trackId
            }
            Label {
                text: segment.modelData.station
                textFormat: Text.PlainText
                font.pixelSize: 11
                color: theme.stationName
            }
            Label {
                text: segment.modelData.limit.toFixed(0) + " km/h"
                font.pixelSize: 11
                color: theme.hint
            }
        }

        Item {
            id: rail
            x: 52
            y: 132
            width: segment.width - 104
            height: 8

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: window.highContrast ? 6 : 3
                color: theme.rail
            }
            Rectangle {
                x: 0
                y: -5
                width: 2
                height: 18
                color: theme.railEnd
            }
            Rectangle {
                x: rail.width - 2
                y: -5
                width: 2
                height: 18
                color: theme.railEnd
            }
            Repeater {
                model: segment.modelData.signals
                delegate: SignalSymbol {
                    railWidth: rail.width
                }
            }
            Repeater {
                model: segment.modelData.trains
                delegate: TrainMarker {
                    railWidth: rail.width
                }
            }
        }
    }

    // A signal on the rail: the game's texture, or a drawn symbol while no texture is ready.
    // Coordinates are relative to the point on the rail's top edge.
    component SignalSymbol: Item {
        id: symbol
        required property var modelData
        required property real railWidth

        readonly property real size: window.signalSize
        readonly property real symbolBorder: window.highContrast ? 3 : 2

        x: modelData.fraction * railWidth
        y: 0

        Image {
            id: texture
            x: -symbol.size / 2
            y: -4 - symbol.size
            width: symbol.size
            height: symbol.size
            source: symbol.modelData.textureUrl
            sourceSize: Qt.size(192, 192)
            fillMode: Image.PreserveAspectFit
            asynchronous: false
        }
        Item {
            visible: texture.status !== Image.Ready

            Rectangle {
                x: 0
                y: -13
                width: 2
                height: 17
                color: theme.mast
            }
            Rectangle {
                x: -7
                y: -28
                width: 16
                height: 16
                color: theme.segmentCard
                border.width: symbol.symbolBorder
                border.color: symbol.modelData.balise ? theme.baliseSymbol : theme.signalSymbol
                radius: symbol.modelData.balise || symbol.modelData.marker ? 0 : 8
                rotation: symbol.modelData.balise ? 45 : 0
            }
            Label {
                x: -4
                y: -28
                height: 16
                verticalAlignment: Text.AlignVCenter
                visible: symbol.modelData.marker
                text: "M"
                font.pixelSize: 12
                color: theme.markerSymbol
            }
            Label {
                x: -18
                y: -46
                text: symbol.modelData.aspect
                textFormat: Text.PlainText
                font.pixelSize: 9
                color: theme.rail
            }
        }
        MouseArea {
            x: -symbol.size / 2
            y: -4 - symbol.size
            width: symbol.size
            height: symbol.size + 12
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: window.selectedSignal = symbol.modelData.id
            PlainToolTip {
                visible: parent.containsMouse
                text: symbol.modelData.kind + "\n" + symbol.modelData.id + "\n" + symbol.modelData.aspect
                      + " · sens " + symbol.modelData.direction + "\n" + symbol.modelData.specificState
            }
        }
    }

    // A train on the rail: body at its fraction, name below, speed above.
    component TrainMarker: Item {
        id: marker
        required property var modelData
        required property real railWidth

        x: modelData.fraction * railWidth
        y: 0

        Rectangle {
            x: -13
            y: -5
            width: 26
            height: 13
            radius: 2
            color: theme.trainBody
            border.color: theme.trainBodyBorder
        }
        Label {
            x: -48
            y: 17
            width: 96
            horizontalAlignment: Text.AlignHCenter
            text: marker.modelData.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.pixelSize: 11
            font.bold: true
            color: theme.trainLabel
        }
        Label {
            x: -45
            y: -57
            width: 90
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 11
            color: theme.speed
            text: !marker.modelData.speedAvailable || marker.modelData.speedDefaulted
                  ? "Vitesse inconnue"
                  : (marker.modelData.direction > 0 ? "→ " : "← ") + marker.modelData.speed.toFixed(1) + " km/h"
        }
    }

    component LegendLabel: Label {
        font.pixelSize: 11
    }

    // A combo box whose entries, from a list of texts or of maps (shown by `textRole`), are plain
    // text cut with an ellipsis, in the window's dark pop-up.
    component Choice: ComboBox {
        id: choice

        // A box of fixed choices (a list of texts) is as wide as its widest one needs, in whatever
        // font the machine substitutes; a box of other entries is as wide as its current one.
        readonly property real widestChoiceWidth: Array.isArray(model)
            ? Math.max(...model.map(text => metrics.advanceWidth(text))) : implicitContentWidth

        implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                                Math.ceil(widestChoiceWidth) + leftPadding + rightPadding)
        leftPadding: 12

        FontMetrics {
            id: metrics
            font: choice.font
        }

        delegate: ItemDelegate {
            id: entry
            required property var modelData
            required property int index

            width: ListView.view.width
            highlighted: choice.highlightedIndex === index
            hoverEnabled: choice.hoverEnabled
            contentItem: Label {
                text: choice.textRole ? entry.modelData[choice.textRole] : entry.modelData
                textFormat: Text.PlainText
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                font.weight: choice.currentIndex === entry.index ? Font.DemiBold : Font.Normal
                color: entry.highlighted || entry.down ? choice.palette.highlightedText : choice.palette.text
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

    // A tool tip for texts from the game: plain text, never markup.
    component PlainToolTip: ToolTip {
        id: tip
        contentItem: Label {
            text: tip.text
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: tip.palette.toolTipText
        }
    }
}
