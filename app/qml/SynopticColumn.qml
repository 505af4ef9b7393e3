import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QuarroOrvel

// The synoptic: title row with the view choices, pager, legend, then the map panel or the board.
Rectangle {
    id: synoptic

    // The published map's plain values by key, and the frame with its lists.
    required property var live
    required property LiveFrame frame
    required property bool panelMode
    required property real signalSize
    // The station box's entries: maps of `id` and `name`, the first for all stations.
    required property var stations
    required property string selectedTrack
    required property string selectedSignalText

    property alias scopeIndex: scope.currentIndex
    // The map panel's map while the panel is shown, for the frame to feed.
    readonly property alias shownMap: mapPanel.shownMap
    readonly property bool highContrast: symbols.currentIndex === 1

    signal panelModeToggled
    signal signalSizeMoved(real size)
    signal pageRequested(int page)
    signal stationChosen(string id)
    signal signalChosen(string id)
    signal trainSelected(string id)

    function showAllStations() {
        station.currentIndex = 0
    }

    Layout.fillWidth: true
    Layout.fillHeight: true
    color: Style.synopticColumn
    radius: Style.cardRadius
    border.color: Style.cardBorder

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: Style.synopticMargin
        spacing: Style.synopticSpacing

        RowLayout {
            Layout.fillWidth: true
            // On a narrow window only the station box gives way, its names ending in an ellipsis.
            Label {
                Layout.minimumWidth: implicitWidth
                text: "SYNOPTIQUE"
                font.pixelSize: Style.synopticHeadingType
                font.bold: true
                font.letterSpacing: Style.headingLetterSpacing
                color: Style.synopticHeading
            }
            Button {
                Layout.minimumWidth: implicitWidth
                implicitHeight: Style.controlHeight
                text: synoptic.panelMode ? "Liste" : "Panneau Orvel"
                onClicked: synoptic.panelModeToggled()
            }
            // The map's line sits beside the title, so that the map keeps the height of a row.
            Label {
                Layout.fillWidth: true
                visible: synoptic.panelMode
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideRight
                font.pixelSize: Style.bodyType
                color: Style.info
                text: "Carte entière · caméra libre · capture " + (synoptic.live.captureMs || 0) + " ms"
            }
            Item {
                Layout.fillWidth: true
            }
            Choice {
                id: scope
                objectName: "scope"
                Layout.preferredWidth: Math.max(Style.scopeWidth, implicitWidth)
                Layout.minimumWidth: Layout.preferredWidth
                visible: !synoptic.panelMode
                model: ["Circulations", "Avec signaux", "Toutes les voies", "Sélection"]
            }
            Choice {
                id: station
                objectName: "station"
                Layout.fillWidth: true
                Layout.preferredWidth: Style.stationWidth
                Layout.maximumWidth: Style.stationWidth
                Layout.minimumWidth: Style.narrowStationWidth
                visible: !synoptic.panelMode
                // Kept in place like the lists, so that an open pop-up stays where it was scrolled.
                model: KeyedListModel {
                    keyField: "id"
                    fields: ["name"]
                    items: synoptic.stations
                }
                textRole: "name"
                // The entries may have changed under the pop-up since the user highlighted one.
                onActivated: index => {
                    const entry = synoptic.stations[index]
                    if (entry)
                        synoptic.stationChosen(entry.id)
                }
            }
            Choice {
                id: symbols
                objectName: "symbols"
                Layout.preferredWidth: Math.max(Style.symbolsWidth, implicitWidth)
                Layout.minimumWidth: Layout.preferredWidth
                visible: !synoptic.panelMode
                model: ["Symboles Orvel", "Contraste élevé"]
            }
        }

        RowLayout {
            id: pager
            Layout.fillWidth: true
            visible: !synoptic.panelMode
            readonly property int page: synoptic.live.page || 0
            readonly property int pages: synoptic.live.pages || 1
            readonly property bool hasPrevious: pager.page > 0
            readonly property bool hasNext: pager.page + 1 < pager.pages

            // The page buttons and the board's Page Up and Page Down: -1 for the previous page,
            // 1 for the next, each only while there is one.
            function turn(step) {
                if (step < 0 ? pager.hasPrevious : pager.hasNext)
                    synoptic.pageRequested(pager.page + step)
            }

            Label {
                Layout.fillWidth: true
                font.pixelSize: Style.bodyType
                color: Style.info
                text: "Segments indépendants · positions en fraction de voie"
            }
            Button {
                implicitHeight: Style.controlHeight
                text: "‹"
                enabled: pager.hasPrevious
                onClicked: pager.turn(-1)
            }
            Label {
                color: Style.info
                text: (pager.page + 1) + " / " + pager.pages + " · " + (synoptic.live.filteredCount || 0) + " voies"
            }
            Button {
                implicitHeight: Style.controlHeight
                text: "›"
                enabled: pager.hasNext
                onClicked: pager.turn(1)
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Style.legendSpacing
            LegendLabel {
                text: "━  Voie observée"
                color: Style.legendTrack
            }
            LegendLabel {
                text: "▰  Train"
                color: Style.speed
            }
            LegendLabel {
                text: "Signaux : textures natives"
                color: Style.signalSymbol
            }
            LegendLabel {
                text: "◇  Balise"
                color: Style.baliseSymbol
            }
            LegendLabel {
                text: "M  Repère"
                color: Style.markerSymbol
            }
            Item {
                Layout.fillWidth: true
            }
            LegendLabel {
                text: "Taille : " + Math.round(synoptic.signalSize)
                color: Style.legendTrack
            }
            Slider {
                implicitHeight: Style.controlHeight
                Layout.preferredWidth: Style.sliderWidth
                from: Style.smallestSignalSize
                to: Style.largestSignalSize
                stepSize: 4
                snapMode: Slider.SnapAlways
                value: synoptic.signalSize
                onMoved: synoptic.signalSizeMoved(value)
                // The window's pop-up colours would draw the empty part of the groove in the
                // accent colour and the filled part in grey.
                palette.midlight: Style.sliderGroove
                palette.dark: Style.controlHighlight
                palette.mid: Style.controlHighlight
            }
        }

        Panel {
            id: mapPanel
            Layout.fillWidth: true
            Layout.fillHeight: true
            visible: synoptic.panelMode
            frame: synoptic.frame
            signalSize: synoptic.signalSize
            onTrainSelected: trainId => synoptic.trainSelected(trainId)
        }

        TrackBoard {
            visible: !synoptic.panelMode
            live: synoptic.live
            frame: synoptic.frame
            selectedTrack: synoptic.selectedTrack
            signalSize: synoptic.signalSize
            highContrast: synoptic.highContrast
            onSignalChosen: id => synoptic.signalChosen(id)
            onPageTurned: step => pager.turn(step)
        }

        Label {
            Layout.fillWidth: true
            font.pixelSize: Style.smallType
            color: Style.signalLine
            elide: Text.ElideRight
            text: synoptic.selectedSignalText
                  || "Voies et positions observées · états natifs des signaux dans la liste"
            textFormat: Text.PlainText
        }
    }
}
