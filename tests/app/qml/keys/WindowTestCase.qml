import QtQuick
import QtTest
import QuarroOrvel

// A test case on the application's window, opened against the doubles (`doubles`, given by the
// test program) and driven from the keyboard. Every test fails when QML printed a warning or a
// script error while it ran.
TestCase {
    id: testCase

    property var window: null

    when: windowShown

    Component {
        id: windowComponent
        Main {
            backend: doubles.backend
            updater: doubles.updater
        }
    }

    function cleanup() {
        compare(doubles.takeQmlMessages(), [], "QML printed warnings or script errors")
    }

    // A window showing `map`, active, with the keyboard on nothing yet and the calls of its start
    // taken.
    function openWindow(map) {
        doubles.publish(map)
        window = createTemporaryObject(windowComponent, testCase)
        verify(window, "the window did not come up")
        window.requestActivate()
        tryVerify(() => window.active, 5000, "the window never became active")
        // The pointer rests in the window's corner, over no list, whatever earlier tests did.
        mouseMove(window.contentItem, 1, 1)
        waitForRendering(window.contentItem)
        doubles.takeBackendCalls()
        doubles.takeMapCalls()
        return window
    }

    // The window's item of that name, pop-ups' content included.
    function named(objectName) {
        const found = findChild(window.contentItem.parent, objectName) || findChild(window, objectName)
        verify(found, "no item named " + objectName)
        return found
    }

    // The first visible item of the window that shows this text.
    function withText(text, from) {
        const item = from || window.contentItem.parent
        if (!item.visible)
            return null
        if (item.text === text)
            return item
        for (let i = 0; i < item.children.length; ++i) {
            const found = withText(text, item.children[i])
            if (found)
                return found
        }
        return null
    }

    // Presses Tab until `item` has the keyboard, within one round of the window.
    function tabTo(item) {
        for (let presses = 0; presses < 40 && !item.activeFocus; ++presses)
            keyClick(Qt.Key_Tab)
        verify(item.activeFocus, "Tab never reached " + item.objectName)
    }

    function press(keys) {
        for (const key of keys)
            keyClick(key)
    }

    // Trains "Train <n>" for each n, each alone on a track of its own, in that order.
    function padded(n) {
        return ("000000000000" + n).slice(-12)
    }

    function trainId(n) {
        return "0005" + padded(n)
    }

    function trainsMap(numbers) {
        const trains = []
        const tracks = []
        for (const n of numbers) {
            const track = "0001" + padded(n)
            const train = doubles.train(trainId(n), "Train " + n, track, 10 + n)
            trains.push(train)
            tracks.push(doubles.track(track, "Gare " + n, [train]))
        }
        return doubles.live(trains, tracks)
    }

    function range(first, last) {
        const numbers = []
        for (let n = first; n <= last; ++n)
            numbers.push(n)
        return numbers
    }

    // The delegates of a list that stand in it, in no particular order.
    function entries(list) {
        if (isPolishScheduled(list))
            verify(waitForItemPolished(list), "the list was never laid out")
        const found = []
        const children = list.contentItem.children
        for (let i = 0; i < children.length; ++i) {
            if (children[i].visible && children[i].modelData !== undefined)
                found.push(children[i])
        }
        return found
    }

    // How `item` is drawn now, once it has come to rest: the same over a pause longer than any
    // fading of the controls (a scroll bar that fades out after a move, say).
    function restingLook(item) {
        let last = doubles.lookOf(item)
        for (let tries = 0; tries < 10; ++tries) {
            wait(700)
            const next = doubles.lookOf(item)
            if (next === last)
                return next
            last = next
        }
        fail("it never came to rest")
    }

    // The delegates of a list that stand wholly inside it, top to bottom.
    function entriesInSight(list) {
        const shown = []
        for (const item of entries(list)) {
            if (item.y >= list.contentY && item.y + item.height <= list.contentY + list.height)
                shown.push(item)
        }
        return shown.sort((a, b) => a.y - b.y)
    }

    // The delegates of a list whose focus mark shows.
    function markedEntries(list) {
        const marked = []
        for (const item of entries(list)) {
            const mark = findChild(item, "focusMark")
            if (mark && mark.visible)
                marked.push(item)
        }
        return marked
    }
}
