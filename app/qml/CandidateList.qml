import QtQuick

// The train picker's list: an entry tells it which train was picked, since the type checker lets
// a delegate see no id of the file that holds it.
ListView {
    signal picked(string trainId)
}
