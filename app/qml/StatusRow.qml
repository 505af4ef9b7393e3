import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Connection status, updater status and button, library line with the capture clock.
RowLayout {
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
