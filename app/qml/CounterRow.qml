import QtQuick
import QtQuick.Layouts

// The four counters of the network, a missing count showing 0.
RowLayout {
    id: counters

    // The published map's plain values by key.
    required property var live

    Layout.fillWidth: true
    spacing: Style.rowSpacing

    CounterCard {
        caption: "CIRCULATIONS"
        value: counters.live.trainCount || 0
        accent: Style.trainAccent
    }
    CounterCard {
        caption: "SEGMENTS DE VOIE"
        value: counters.live.trackCount || 0
        accent: Style.trackAccent
    }
    CounterCard {
        caption: "GARES"
        value: counters.live.stationCount || 0
        accent: Style.stationAccent
    }
    CounterCard {
        caption: "SIGNAUX / BALISES"
        value: (counters.live.signalCount || 0) + " / " + (counters.live.baliseCount || 0)
        accent: Style.trackAccent
    }
}
