import QtQuick

// The train list: its cards read the selected train from it, their view, since the type checker
// lets a delegate see no id of the file that holds it.
ListView {
    property string selectedTrainId
}
