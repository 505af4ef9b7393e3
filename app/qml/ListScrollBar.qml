import QtQuick
import QtQuick.Controls

// The scroll bar of a list: shown all the time while the list holds more than it shows, so that
// an entry cut at the list's edge reads as "more below", not as lost.
ScrollBar {
    policy: size < 1 ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
}
