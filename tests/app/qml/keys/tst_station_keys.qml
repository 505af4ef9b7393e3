import QtQuick
import QtTest

// The station list of the synoptic's station box from the keyboard, also while the entries under
// its open pop-up change.
WindowTestCase {
    name: "StationKeys"

    function withStations(count) {
        const map = doubles.network()
        const stations = []
        for (let n = 1; n <= count; ++n)
            stations.push({ id: "0002" + padded(n), name: "Gare " + n })
        map.stations = stations
        map.stationCount = count
        return map
    }

    function stationBoxByKeyboard(map) {
        openWindow(map)
        tabTo(withText("Liste"))
        keyClick(Qt.Key_Space)
        const box = named("station")
        tryVerify(() => box.width > 0, 5000, "the station box was never laid out")
        tabTo(box)
        doubles.takeBackendCalls()
        return box
    }

    // `expected` gives the entry chosen (0 for "Toutes les gares", n for "Gare n") from the number
    // of entries the open list shows whole.
    function test_chooseFromTheOpenList_data() {
        return [
            { tag: "Down twice, Return", keys: [Qt.Key_Down, Qt.Key_Down, Qt.Key_Return], expected: page => 2 },
            { tag: "End, Space", keys: [Qt.Key_End, Qt.Key_Space], expected: page => 30 },
            { tag: "End, Home, Down, Return", keys: [Qt.Key_End, Qt.Key_Home, Qt.Key_Down, Qt.Key_Return],
              expected: page => 1 },
            { tag: "Page Down, Return", keys: [Qt.Key_PageDown, Qt.Key_Return], expected: page => page },
            { tag: "Page Down, Down, Page Up, Return",
              keys: [Qt.Key_PageDown, Qt.Key_Down, Qt.Key_PageUp, Qt.Key_Return], expected: page => 1 },
            { tag: "End, Page Up, Return", keys: [Qt.Key_End, Qt.Key_PageUp, Qt.Key_Return],
              expected: page => 30 - page },
            { tag: "Up, Return", keys: [Qt.Key_Up, Qt.Key_Return], expected: page => 0 },
        ]
    }

    function test_chooseFromTheOpenList(data) {
        const box = stationBoxByKeyboard(withStations(30))
        keyClick(Qt.Key_Space)
        tryVerify(() => box.popup.opened)
        const page = entriesInSight(box.popup.contentItem).length
        verify(page >= 2 && page < 30, "the list shows " + page)
        const entry = data.expected(page)

        press(data.keys)
        tryVerify(() => !box.popup.visible)
        const id = entry === 0 ? "" : "0002" + padded(entry)
        compare(window.stationFilter, id)
        compare(doubles.takeBackendCalls(), entry === 0 ? [] : ["setView(0," + id + ",,0)"])
        compare(box.displayText, entry === 0 ? "Toutes les gares" : "Gare " + entry)
        verify(box.activeFocus)
    }

    function test_escapeClosesTheListAndKeepsTheKeyboard() {
        const box = stationBoxByKeyboard(withStations(5))
        keyClick(Qt.Key_Space)
        tryVerify(() => box.popup.opened)
        press([Qt.Key_Down, Qt.Key_Down, Qt.Key_Escape])
        tryVerify(() => !box.popup.visible)
        verify(box.activeFocus)
        compare(window.stationFilter, "")
        compare(doubles.takeBackendCalls(), [])
        compare(box.displayText, "Toutes les gares")
    }

    // The game ends while an entry of the open list is highlighted: its entries shrink to "Toutes
    // les gares", and Return chooses what is left, never an entry that is gone.
    function test_returnAfterTheEntriesLeftTheOpenList() {
        const box = stationBoxByKeyboard(withStations(5))
        keyClick(Qt.Key_Space)
        tryVerify(() => box.popup.opened)
        press([Qt.Key_Down, Qt.Key_Down, Qt.Key_Down])
        compare(box.highlightedIndex, 3)

        doubles.publish(doubles.status("Jeu terminé"))
        waitForRendering(box)
        compare(box.count, 1)
        keyClick(Qt.Key_Return)
        tryVerify(() => !box.popup.visible)
        compare(doubles.takeQmlMessages(), [])
        compare(box.currentIndex, 0)
        compare(box.displayText, "Toutes les gares")
        compare(window.stationFilter, "")
        compare(doubles.takeBackendCalls(), [])
    }

    // The same with the list closed: a station chosen, the game ends, the arrows move on from
    // an entry that is gone and find none to choose.
    function test_arrowsAfterTheChosenEntryLeft() {
        const box = stationBoxByKeyboard(withStations(5))
        press([Qt.Key_Down, Qt.Key_Down])
        compare(window.stationFilter, "0002000000000002")
        doubles.publish(doubles.status("Jeu terminé"))
        waitForRendering(box)
        doubles.takeBackendCalls()

        press([Qt.Key_Up, Qt.Key_Down])
        compare(doubles.takeQmlMessages(), [])
        compare(window.stationFilter, "0002000000000002")
        compare(doubles.takeBackendCalls(), [])
    }
}
