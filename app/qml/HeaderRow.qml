import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Logo, title, live badge and the connection controls.
RowLayout {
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
