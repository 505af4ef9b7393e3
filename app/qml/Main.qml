import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quarro.View
import "TrainFilter.js" as TrainFilter

// The application's only window: a live, read-only control panel of the game.
ApplicationWindow {
    id: window

    required property QtObject backend
    required property QtObject updater

    readonly property var live: backend.data
    property string selectedTrack: ""
    property string selectedSignal: ""
    readonly property string selectedSignalText: describeSelectedSignal()
    property bool panelMode: true
    property real signalSize: 64
    readonly property var tracks: live.tracks || []
    readonly property var trains: live.trains || []
    readonly property var filteredTrains: trains.filter(
        train => TrainFilter.matches(train, trainSearch.text, locationFilter.currentIndex, motionFilter.currentIndex))
    readonly property var stations: [{ id: "", name: "Toutes les gares" }].concat(live.stations || [])
    property string stationFilter: ""
    readonly property var visibleTracks: tracks

    readonly property bool highContrast: symbols.currentIndex === 1

    function updateView(page) {
        backend.setView(scope.currentIndex, stationFilter, selectedTrack, page)
    }

    function describeSelectedSignal() {
        if (selectedSignal === "")
            return ""
        for (const track of tracks) {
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
        station.currentIndex = 0
        if (train.positioned)
            scope.currentIndex = ViewScope.OneTrack
    }

    function showFirstTrain() {
        trainList.positionViewAtBeginning()
    }

    onStationFilterChanged: updateView(0)
    onSelectedTrackChanged: updateView(0)

    width: 1440
    height: 900
    minimumWidth: 1060
    minimumHeight: 650
    visible: true
    title: "Quarro Orvel v" + Qt.application.version + " — observation du réseau"
    color: "#0b1117"
    font.family: "Segoe UI"
    palette.windowText: "#d6e1eb"
    palette.text: "#d6e1eb"
    palette.buttonText: "#d6e1eb"
    palette.button: "#243443"
    palette.base: "#14202b"
    palette.highlight: "#58c4c7"

    Connections {
        target: window.backend
        function onChanged() {
            if (window.backend.data.live)
                return
            window.selectedSignal = ""
            window.selectedTrack = ""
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
        color: "#141e28"
        border.color: "#26333f"

        Column {
            x: 18
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5
            Label {
                text: caption
                font.pixelSize: 10
                font.letterSpacing: 1
                color: "#8fa2b3"
            }
            Label {
                text: value
                font.pixelSize: 26
                font.weight: Font.DemiBold
                color: accent
            }
        }
    }

    component LegendLabel: Label {
        font.pixelSize: 11
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 18

        RowLayout {
            Layout.fillWidth: true
            spacing: 14

            Rectangle {
                Layout.preferredWidth: 42
                Layout.preferredHeight: 42
                radius: 7
                color: "#143d41"
                Label {
                    anchors.centerIn: parent
                    text: "QX"
                    color: "#75e3df"
                    font.bold: true
                    font.pixelSize: 20
                }
            }
            Label {
                text: "QUARRO / Orvel v" + Qt.application.version
                font.pixelSize: 24
                font.weight: Font.DemiBold
                color: "#edf5fa"
            }
            Item {
                Layout.fillWidth: true
            }
            Rectangle {
                Layout.preferredWidth: 116
                Layout.preferredHeight: 30
                radius: 15
                color: window.live.live ? "#173c33" : "#3e3121"
                Label {
                    anchors.centerIn: parent
                    text: window.live.live ? "●  EN DIRECT" : "●  EN ATTENTE"
                    color: window.live.live ? "#7bdbae" : "#efbe72"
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

        RowLayout {
            Layout.fillWidth: true
            spacing: 14

            CounterCard {
                caption: "CIRCULATIONS"
                value: window.live.trainCount || 0
                accent: "#f1bf70"
            }
            CounterCard {
                caption: "SEGMENTS DE VOIE"
                value: window.live.trackCount || 0
                accent: "#68d2d0"
            }
            CounterCard {
                caption: "GARES"
                value: window.live.stationCount || 0
                accent: "#a6b3d6"
            }
            CounterCard {
                caption: "SIGNAUX / BALISES"
                value: (window.live.signalCount || 0) + " / " + (window.live.baliseCount || 0)
                accent: "#68d2d0"
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 18

            Rectangle {
                Layout.preferredWidth: 290
                Layout.fillHeight: true
                color: "#111b24"
                radius: 8
                border.color: "#26333f"

                ColumnLayout {
                    anchors.fill: parent
                    anchors.margins: 16
                    spacing: 16

                    Label {
                        text: "CIRCULATIONS"
                        font.pixelSize: 12
                        font.bold: true
                        font.letterSpacing: 1
                        color: "#a6b7c7"
                    }
                    Label {
                        Layout.fillWidth: true
                        text: "Choisir un train pour afficher ses réservations."
                        font.pixelSize: 11
                        color: "#8095a8"
                        wrapMode: Text.WordWrap
                    }
                    TextField {
                        id: trainSearch
                        objectName: "trainSearch"
                        Layout.fillWidth: true
                        placeholderText: "Nom, identifiant ou ligne…"
                        selectByMouse: true
                        onTextChanged: window.showFirstTrain()
                    }
                    ComboBox {
                        id: locationFilter
                        objectName: "locationFilter"
                        Layout.fillWidth: true
                        model: ["Toutes les localisations", "Trains localisés", "Trains non localisés"]
                        onActivated: window.showFirstTrain()
                    }
                    ComboBox {
                        id: motionFilter
                        objectName: "motionFilter"
                        Layout.fillWidth: true
                        model: ["Toutes les vitesses", "En mouvement", "À l’arrêt (mesuré)", "Vitesse non mesurée"]
                        onActivated: window.showFirstTrain()
                    }
                    RowLayout {
                        Layout.fillWidth: true
                        Label {
                            Layout.fillWidth: true
                            color: "#8fa2b3"
                            text: window.filteredTrains.length + " / " + window.trains.length + " trains"
                        }
                        Button {
                            text: "Effacer"
                            enabled: trainSearch.text !== "" || locationFilter.currentIndex !== 0
                                     || motionFilter.currentIndex !== 0
                            onClicked: {
                                trainSearch.text = ""
                                locationFilter.currentIndex = 0
                                motionFilter.currentIndex = 0
                                window.showFirstTrain()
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
                        model: window.filteredTrains
                        delegate: Rectangle {
                            id: trainCard
                            required property var modelData
                            readonly property bool chosen: modelData.id === window.live.selectedTrainId

                            width: ListView.view.width
                            height: 92
                            radius: 6
                            color: chosen ? "#233a43" : "#1a2733"
                            border.color: chosen ? "#68d2d0" : "#263c4c"

                            Column {
                                anchors.fill: parent
                                anchors.margins: 12
                                spacing: 6
                                Label {
                                    width: parent.width
                                    text: trainCard.modelData.name || trainCard.modelData.id
                                    elide: Text.ElideRight
                                    font.pixelSize: 14
                                    font.bold: true
                                    color: "#e7edf3"
                                }
                                Label {
                                    text: trainCard.modelData.speedAvailable && !trainCard.modelData.speedDefaulted
                                          ? trainCard.modelData.speed.toFixed(1) + " km/h"
                                          : "Vitesse non mesurée"
                                    font.pixelSize: 16
                                    color: "#efbe72"
                                }
                                Label {
                                    text: trainCard.modelData.positioned
                                          ? "Voie …" + trainCard.modelData.track.slice(-8)
                                          : "Non localisé dans les états validés"
                                    font.pixelSize: 10
                                    color: "#8c9fac"
                                }
                            }
                            MouseArea {
                                anchors.fill: parent
                                cursorShape: Qt.PointingHandCursor
                                onClicked: window.chooseTrain(trainCard.modelData)
                            }
                        }

                        Label {
                            anchors.centerIn: parent
                            width: parent.width
                            visible: trainList.count === 0
                            horizontalAlignment: Text.AlignHCenter
                            wrapMode: Text.WordWrap
                            color: "#8fa2b3"
                            text: window.live.live ? "Aucun train pour ces filtres" : "En attente des trains"
                        }
                    }
                    Rectangle {
                        Layout.fillWidth: true
                        Layout.preferredHeight: 104
                        color: "#182a32"
                        radius: 6
                        Label {
                            anchors.fill: parent
                            anchors.margins: 12
                            font.pixelSize: 11
                            color: "#9fb9c7"
                            wrapMode: Text.WordWrap
                            text: "LECTURE SEULE\n\nLe panneau associe les symboles à leur voie. L’occupation des cantons reste inconnue."
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.fillHeight: true
                color: "#0f1922"
                radius: 8
                border.color: "#26333f"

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
                            color: "#dce5ec"
                        }
                        Button {
                            text: window.panelMode ? "Liste" : "Panneau Orvel"
                            onClicked: window.panelMode = !window.panelMode
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        ComboBox {
                            id: scope
                            Layout.preferredWidth: 158
                            visible: !window.panelMode
                            model: ["Circulations", "Avec signaux", "Toutes les voies", "Sélection"]
                            onCurrentIndexChanged: window.updateView(0)
                        }
                        ComboBox {
                            id: station
                            Layout.preferredWidth: 200
                            visible: !window.panelMode
                            model: window.stations
                            textRole: "name"
                            onActivated: index => window.stationFilter = window.stations[index].id
                        }
                        ComboBox {
                            id: symbols
                            Layout.preferredWidth: 142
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
                            color: "#91a6b9"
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
                            color: "#91a6b9"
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
                            color: "#b8c7d2"
                        }
                        LegendLabel {
                            text: "▰  Train"
                            color: "#efbe72"
                        }
                        LegendLabel {
                            text: "Signaux : textures natives"
                            color: "#74c4e8"
                        }
                        LegendLabel {
                            text: "◇  Balise"
                            color: "#c5b8ef"
                        }
                        LegendLabel {
                            text: "M  Repère"
                            color: "#e6c789"
                        }
                        Item {
                            Layout.fillWidth: true
                        }
                        LegendLabel {
                            text: "Taille : " + Math.round(window.signalSize)
                            color: "#b8c7d2"
                        }
                        Slider {
                            Layout.preferredWidth: 110
                            from: 24
                            to: 96
                            stepSize: 4
                            snapMode: Slider.SnapAlways
                            value: window.signalSize
                            onMoved: window.signalSize = value
                        }
                    }

                    Panel {
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        visible: window.panelMode
                        liveData: window.live
                        signalSize: window.signalSize
                        onTrainSelected: trainId => window.backend.selectTrain(trainId)
                    }

                    ListView {
                        id: board
                        Layout.fillWidth: true
                        Layout.fillHeight: true
                        visible: !window.panelMode
                        clip: true
                        spacing: 10
                        ScrollBar.vertical: ScrollBar {}
                        model: window.visibleTracks
                        delegate: SegmentCard {}

                        Label {
                            anchors.centerIn: parent
                            visible: board.count === 0
                            font.pixelSize: 17
                            color: "#8fa4b7"
                            text: window.live.live ? "Aucune voie pour ce filtre" : "En attente de données du jeu"
                        }
                    }

                    Label {
                        Layout.fillWidth: true
                        font.pixelSize: 11
                        color: "#869dad"
                        elide: Text.ElideRight
                        text: window.selectedSignalText
                              || "Voies et positions observées · états natifs des signaux dans la liste"
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true

            Label {
                Layout.fillWidth: true
                elide: Text.ElideRight
                font.pixelSize: 12
                color: window.live.live ? "#7bdbae" : "#efbe72"
                text: window.live.status || "Déconnecté"
            }
            Label {
                font.pixelSize: 11
                color: "#91a6b9"
                text: window.updater.status
            }
            Button {
                text: window.updater.ready ? "Redémarrer et mettre à jour" : "Vérifier les mises à jour"
                onClicked: window.updater.ready ? window.updater.restart() : window.updater.check()
            }
            Label {
                font.pixelSize: 11
                color: "#758b9c"
                text: "HalvorneSDK 0.7 · observation expérimentale · " + (window.live.updated || "--:--:--")
            }
        }
    }

    // One track segment: its heading and a rail carrying its signals and trains at their fractions.
    component SegmentCard: Rectangle {
        id: segment
        required property var modelData

        width: ListView.view.width - 12
        height: 188
        radius: 5
        color: "#14212c"
        border.color: modelData.id === window.selectedTrack ? "#4c9296" : "#263746"

        Row {
            x: 12
            y: 12
            spacing: 16
            Label {
                text: "VOIE " + segment.modelData.id
                font.family: "Consolas"
                font.pixelSize: 11
                color: "#93abbc"
            }
            Label {
                text: segment.modelData.station
                font.pixelSize: 11
                color: "#c3d2dd"
            }
            Label {
                text: segment.modelData.limit.toFixed(0) + " km/h"
                font.pixelSize: 11
                color: "#8095a8"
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
                color: "#b9c8d3"
            }
            Rectangle {
                x: 0
                y: -5
                width: 2
                height: 18
                color: "#dce7ec"
            }
            Rectangle {
                x: rail.width - 2
                y: -5
                width: 2
                height: 18
                color: "#dce7ec"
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
                color: "#758ea1"
            }
            Rectangle {
                x: -7
                y: -28
                width: 16
                height: 16
                color: "#14212c"
                border.width: symbol.symbolBorder
                border.color: symbol.modelData.balise ? "#c5b8ef" : "#74c4e8"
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
                color: "#e6c789"
            }
            Label {
                x: -18
                y: -46
                text: symbol.modelData.aspect
                font.pixelSize: 9
                color: "#b9c8d3"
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
            ToolTip.visible: containsMouse
            ToolTip.text: symbol.modelData.kind + "\n" + symbol.modelData.id + "\n" + symbol.modelData.aspect
                          + " · sens " + symbol.modelData.direction + "\n" + symbol.modelData.specificState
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
            color: "#efbe72"
            border.color: "#ffe4ae"
        }
        Label {
            x: -48
            y: 17
            width: 96
            horizontalAlignment: Text.AlignHCenter
            text: marker.modelData.name
            font.pixelSize: 11
            font.bold: true
            color: "#f4cc8b"
        }
        Label {
            x: -45
            y: -57
            width: 90
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 11
            color: "#efbe72"
            text: !marker.modelData.speedAvailable || marker.modelData.speedDefaulted
                  ? "Vitesse inconnue"
                  : (marker.modelData.direction > 0 ? "→ " : "← ") + marker.modelData.speed.toFixed(1) + " km/h"
        }
    }
}
