import QtQuick

// A track segment's rail: the signals and trains on it read the card's choices from it, their
// parent, since the type checker lets a delegate see no id of the file that holds it.
Item {
    property real signalSize
    property bool highContrast
}
