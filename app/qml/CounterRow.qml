import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

RowLayout {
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
