import QtQuick
import QtQuick.Window

// A modal error message with an error sign, the text and one OK button. Return, Enter, Space,
// Escape and closing the window all dismiss it, as with the platform's own message box.
Window {
    id: box

    required property string caption
    required property string message

    signal dismissed()

    title: caption
    flags: Qt.Dialog
    modality: Qt.ApplicationModal
    width: 460
    height: Math.max(150, body.implicitHeight + 96)
    minimumWidth: width
    maximumWidth: width
    minimumHeight: height
    maximumHeight: height
    color: "#f3f3f3"
    visible: true

    onClosing: box.dismissed()

    Item {
        anchors.fill: parent
        focus: true
        Keys.onPressed: event => {
            if ([Qt.Key_Return, Qt.Key_Enter, Qt.Key_Space, Qt.Key_Escape].includes(event.key)) {
                event.accepted = true
                box.dismissed()
            }
        }

        Rectangle {
            id: sign
            x: 24
            y: 24
            width: 32
            height: 32
            radius: 16
            color: "#c42b1c"
            Text {
                anchors.centerIn: parent
                text: "✕"
                color: "white"
                font.pixelSize: 16
                font.bold: true
            }
        }
        Text {
            id: body
            anchors.left: sign.right
            anchors.leftMargin: 16
            anchors.right: parent.right
            anchors.rightMargin: 24
            y: 24
            text: box.message
            // The message holds an install path and the loader's words: never markup.
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.pixelSize: 13
            color: "#1b1b1b"
        }
        Rectangle {
            id: ok
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            anchors.margins: 16
            width: 88
            height: 28
            radius: 3
            color: okArea.pressed ? "#cce4f7" : "#fdfdfd"
            border.color: "#0067c0"
            Text {
                anchors.centerIn: parent
                text: "OK"
                font.pixelSize: 13
                color: "#1b1b1b"
            }
            MouseArea {
                id: okArea
                anchors.fill: parent
                onClicked: box.dismissed()
            }
        }
    }
}
