import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Logo, title, live badge and the connection controls.
RowLayout {
    id: header

    // The published map's plain values by key.
    required property var live
    // Whether a game is asked for: false from "Déconnecter" until the next connection.
    required property bool connected

    signal connectRequested(string pid)
    signal disconnectRequested

    Layout.fillWidth: true
    spacing: Style.rowSpacing

    Rectangle {
        Layout.preferredWidth: Style.logoEdge
        Layout.preferredHeight: Style.logoEdge
        radius: Style.logoRadius
        color: Style.logo
        Label {
            anchors.centerIn: parent
            text: "QX"
            color: Style.logoText
            font.bold: true
            font.pixelSize: Style.logoType
        }
    }
    Label {
        text: "QUARRO / Orvel v" + Qt.application.version
        font.pixelSize: Style.titleType
        font.weight: Font.DemiBold
        color: Style.title
    }
    Item {
        Layout.fillWidth: true
    }
    Rectangle {
        Layout.preferredWidth: Style.badgeWidth
        Layout.preferredHeight: Style.badgeHeight
        radius: Style.badgeHeight / 2
        // Disconnected, nothing is waited for: the badge keeps its text but looks switched off.
        color: header.live.live ? Style.liveBadge : header.connected ? Style.waitingBadge : Style.disabledButton
        Label {
            anchors.centerIn: parent
            text: header.live.live ? "●  EN DIRECT" : "●  EN ATTENTE"
            color: header.live.live ? Style.liveText : header.connected ? Style.waitingText : Style.disabledText
            font.pixelSize: Style.smallType
            font.bold: true
        }
    }
    TextField {
        id: pid
        implicitHeight: Style.controlHeight
        Layout.preferredWidth: Style.pidWidth
        placeholderText: "PID · auto si vide"
        selectByMouse: true
        onAccepted: header.connectRequested(text)
    }
    Button {
        implicitHeight: Style.controlHeight
        text: "Connecter"
        onClicked: header.connectRequested(pid.text)
    }
    Button {
        implicitHeight: Style.controlHeight
        text: "Déconnecter"
        enabled: header.connected
        onClicked: header.disconnectRequested()
    }
}
