import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// Logo, title, live badge and the connection controls.
RowLayout {
    id: header

    // The published map's plain values by key.
    required property var live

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
        color: header.live.live ? Style.liveBadge : Style.waitingBadge
        Label {
            anchors.centerIn: parent
            text: header.live.live ? "●  EN DIRECT" : "●  EN ATTENTE"
            color: header.live.live ? Style.liveText : Style.waitingText
            font.pixelSize: Style.smallType
            font.bold: true
        }
    }
    TextField {
        id: pid
        Layout.preferredWidth: Style.pidWidth
        placeholderText: "PID · auto si vide"
        selectByMouse: true
        onAccepted: header.connectRequested(text)
    }
    Button {
        text: "Connecter"
        onClicked: header.connectRequested(pid.text)
    }
    Button {
        text: "Déconnecter"
        onClicked: header.disconnectRequested()
    }
}
