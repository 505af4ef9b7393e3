import QtQuick
import QtTest

// The map panel from the keyboard: panning and zooming the map, showing it whole, and the train
// picker's list.
WindowTestCase {
    name: "MapKeys"

    function candidates(count) {
        const hits = []
        for (let n = 1; n <= count; ++n)
            hits.push(doubles.train(trainId(n), "Rame " + n, "0001000000020000", 30))
        return hits
    }

    // The map, given the keyboard, with the calls so far taken.
    function focusedMap() {
        openWindow(doubles.network())
        const area = named("mapArea")
        tabTo(area)
        doubles.takeMapCalls()
        return area
    }

    // `expected` gives the call from the map's width and height.
    function test_keysMoveAndZoomTheView_data() {
        return [
            { tag: "Left", key: Qt.Key_Left, expected: (w, h) => "moveView(" + w / 10 + ",0)" },
            { tag: "Right", key: Qt.Key_Right, expected: (w, h) => "moveView(" + -w / 10 + ",0)" },
            { tag: "Up", key: Qt.Key_Up, expected: (w, h) => "moveView(0," + h / 10 + ")" },
            { tag: "Down", key: Qt.Key_Down, expected: (w, h) => "moveView(0," + -h / 10 + ")" },
            { tag: "+", key: Qt.Key_Plus, expected: (w, h) => "zoomAt(1.3," + w / 2 + "," + h / 2 + ")" },
            { tag: "=", key: Qt.Key_Equal, expected: (w, h) => "zoomAt(1.3," + w / 2 + "," + h / 2 + ")" },
            { tag: "-", key: Qt.Key_Minus, expected: (w, h) => "zoomAt(" + 1 / 1.3 + "," + w / 2 + "," + h / 2 + ")" },
            { tag: "Home", key: Qt.Key_Home, expected: (w, h) => "fit()" },
        ]
    }

    function test_keysMoveAndZoomTheView(data) {
        const area = focusedMap()
        verify(area.width > 100 && area.height > 100)
        keyClick(data.key)
        compare(doubles.takeMapCalls(), [data.expected(area.width, area.height)])
        verify(area.activeFocus)
        compare(doubles.takeBackendCalls(), [])
    }

    // Home does what "Tout voir" does.
    function test_homeShowsTheWholeNetworkAsToutVoirDoes() {
        const area = focusedMap()
        keyClick(Qt.Key_Home)
        const byKey = doubles.takeMapCalls()
        mouseClick(withText("Tout voir"))
        compare(doubles.takeMapCalls(), byKey)
    }

    function test_markOnlyWhileTheMapHasTheKeyboard() {
        openWindow(doubles.network())
        const area = named("mapArea")
        const mark = findChild(area, "focusMark")
        verify(!mark.visible)
        tabTo(area)
        verify(mark.visible)
        keyClick(Qt.Key_Tab)
        verify(!mark.visible)
    }

    // The picker, opened by a click on several trains, takes the keyboard; its mark shows from
    // the first key on.
    function test_pickerPicksFromTheKeyboard_data() {
        return [
            { tag: "Return on the first", keys: [Qt.Key_Return], expected: 1 },
            { tag: "Down, Space", keys: [Qt.Key_Down, Qt.Key_Space], expected: 2 },
            { tag: "End, Return", keys: [Qt.Key_End, Qt.Key_Return], expected: 12 },
            { tag: "Page Down, Return", keys: [Qt.Key_PageDown, Qt.Key_Return], expected: 0 },
            { tag: "End, Home, Return", keys: [Qt.Key_End, Qt.Key_Home, Qt.Key_Return], expected: 1 },
        ]
    }

    function test_pickerPicksFromTheKeyboard(data) {
        openWindow(doubles.network())
        doubles.setMapHits(candidates(12))
        mouseClick(named("mapArea"))
        const picker = named("trainPicker")
        tryVerify(() => picker.opened)
        const list = named("candidateList")
        verify(list.activeFocus)
        compare(markedEntries(list), [])

        // A page is as many entries as the picker shows whole.
        const page = entriesInSight(list).length
        verify(page >= 2 && page < 12, "the picker shows " + page)
        const expected = data.expected === 0 ? page + 1 : data.expected
        press(data.keys.slice(0, -1))
        if (data.keys.length > 1)
            compare(markedEntries(list), [list.currentItem])
        keyClick(data.keys[data.keys.length - 1])
        compare(doubles.takeBackendCalls(), ["selectTrain(" + trainId(expected) + ")"])
        tryVerify(() => !picker.visible)
    }

    // Escape closes the picker and gives the keyboard back to where it was.
    function test_escapeClosesThePickerAndGivesTheKeyboardBack() {
        openWindow(doubles.network())
        const trainList = named("trainList")
        tabTo(trainList)
        doubles.setMapHits(candidates(3))
        mouseClick(named("mapArea"))
        const picker = named("trainPicker")
        tryVerify(() => picker.opened)
        verify(!trainList.activeFocus)

        press([Qt.Key_Down, Qt.Key_Escape])
        tryVerify(() => !picker.visible)
        verify(trainList.activeFocus, "the keyboard did not come back to the train list")
        compare(doubles.takeBackendCalls(), [])
    }
}
