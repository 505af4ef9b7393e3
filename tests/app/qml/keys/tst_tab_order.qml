import QtQuick
import QtTest

// Tab reaches every list of the window and the map, in both views.
WindowTestCase {
    name: "TabOrder"

    // Of `watched` (object names), those Tab gives the keyboard to, in the order it does, over one
    // whole round of the window.
    function tabRound(watched) {
        const reached = []
        keyClick(Qt.Key_Tab)
        const first = window.activeFocusItem
        verify(first, "Tab gave the keyboard to nothing")
        for (let presses = 0; presses < 60; ++presses) {
            for (const name of watched) {
                if (named(name).activeFocus && reached[reached.length - 1] !== name)
                    reached.push(name)
            }
            keyClick(Qt.Key_Tab)
            if (window.activeFocusItem === first)
                return reached
        }
        fail("Tab never came back to where it started: " + reached)
    }

    function test_tabReachesEveryList_data() {
        return [
            { tag: "map view", panelMode: true,
              reached: ["trainSearch", "motionFilter", "trainList", "mapArea"], hidden: ["station", "board"] },
            { tag: "list view", panelMode: false,
              reached: ["trainSearch", "motionFilter", "trainList", "station", "board"], hidden: ["mapArea"] },
        ]
    }

    function test_tabReachesEveryList(data) {
        openWindow(doubles.network())
        window.panelMode = data.panelMode
        compare(tabRound(data.reached.concat(data.hidden)), data.reached)
    }
}
