import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QuarroOrvel

// Connection status, updater status and button, library line with the capture clock.
RowLayout {
    id: statusRow

    // The published map's plain values by key.
    required property var live
    required property string updateStatus
    required property bool updateReady

    signal updateClicked

    Layout.fillWidth: true

    Label {
        Layout.fillWidth: true
        elide: Text.ElideRight
        font.pixelSize: Style.bodyType
        color: statusRow.live.live ? Style.liveText : Style.waitingText
        text: statusRow.live.status || "Déconnecté"
        textFormat: Text.PlainText
    }
    Label {
        font.pixelSize: Style.smallType
        color: Style.info
        text: statusRow.updateStatus
        textFormat: Text.PlainText
    }
    Button {
        implicitHeight: Style.controlHeight
        text: statusRow.updateReady ? "Redémarrer et mettre à jour" : "Vérifier les mises à jour"
        onClicked: statusRow.updateClicked()
    }
    Label {
        font.pixelSize: Style.smallType
        color: Style.footer
        text: "HalvorneSDK " + SharedValues.requiredSdkVersion + " · observation expérimentale · " + (statusRow.live.updated || "--:--:--")
    }
}
