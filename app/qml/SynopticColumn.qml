import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QuarroOrvel

// The synoptic: title row with the view choices, pager, legend, then the map panel or the board.
Rectangle {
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
