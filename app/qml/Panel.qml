pragma ComponentBehavior: Bound
import QtQml
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Quarro.Map 1.0
import QuarroOrvel

// The map side of the synoptic: one RailMap with pan, zoom and train picking, under two caption bars.
Rectangle {
    id: panel

    // The window's LiveFrame: the published map's plain values and usage counts.
    required property LiveFrame frame
    readonly property var liveData: frame.values
    property real signalSize: Style.initialSignalSize
    // The map for the frame to feed: it takes each published map straight from C++, never through
    // a script value. While the list is shown instead there is none, so that the map neither
    // resolves nor paints frames nobody sees; it takes the latest one as soon as it is shown again.
    readonly property RailMap shownMap: panel.visible ? map : null

    signal trainSelected(string trainId)

    // How far one notch of the wheel, or one + or - key, zooms.
    readonly property real zoomStep: SharedValues.wheelZoomStep
    readonly property real topBarHeight: Style.mapTopBarHeight
    // The legend's two lines wrap into more on a narrow panel; the bar grows to hold them all.
    readonly property real bottomBarHeight: Math.max(Style.mapBottomBarMinHeight, legend.implicitHeight + 2 * legend.anchors.margins)

    color: Style.mapBackground
    border.color: Style.mapBorder
    clip: true

    RailMap {
        id: map
        anchors.fill: parent
        anchors.topMargin: panel.topBarHeight
        anchors.bottomMargin: panel.bottomBarHeight
        showCalculatedPath: pathToggle.checked
        signalSize: panel.signalSize
    }


    MouseArea {
        id: mapMouse
        objectName: "mapArea"

        property real pressX: 0
        property real pressY: 0
        property real lastX: 0
        property real lastY: 0
        property bool moved: false

        // Below this distance a press that wanders is still a click.
        readonly property real dragThreshold: 6

        anchors.fill: map
        cursorShape: pressed ? Qt.ClosedHandCursor : Qt.OpenHandCursor

        onPressed: mouse => {
            pressX = lastX = mouse.x
            pressY = lastY = mouse.y
            moved = false
            trainPicker.close()
        }
        onPositionChanged: mouse => {
            if (!pressed)
                return
            if (!moved && Math.hypot(mouse.x - pressX, mouse.y - pressY) < dragThreshold)
                return
            moved = true
            map.moveView(mouse.x - lastX, mouse.y - lastY)
            lastX = mouse.x
            lastY = mouse.y
        }
        onClicked: mouse => {
            if (moved)
                return
            const hits = map.trainsAt(mouse.x, mouse.y)
            if (hits.length === 1)
                panel.trainSelected(hits[0].id)
            else if (hits.length > 1)
                trainPicker.openAt(hits, mouse.x, mouse.y)
        }
        onWheel: wheel => map.zoomAt(wheel.angleDelta.y > 0 ? panel.zoomStep : 1 / panel.zoomStep, wheel.x, wheel.y)
        onDoubleClicked: mouse => map.zoomAt(2, mouse.x, mouse.y)

        // With the keyboard: the arrows move the view a tenth of its size towards their side,
        // + and - zoom by a wheel notch about its centre, Home shows the whole network.
        activeFocusOnTab: true
        Keys.onPressed: event => {
            const stepX = map.width / 10
            const stepY = map.height / 10
            switch (event.key) {
            case Qt.Key_Left:
                map.moveView(stepX, 0)
                break
            case Qt.Key_Right:
                map.moveView(-stepX, 0)
                break
            case Qt.Key_Up:
                map.moveView(0, stepY)
                break
            case Qt.Key_Down:
                map.moveView(0, -stepY)
                break
            case Qt.Key_Plus:
            case Qt.Key_Equal:
                map.zoomAt(panel.zoomStep, map.width / 2, map.height / 2)
                break
            case Qt.Key_Minus:
                map.zoomAt(1 / panel.zoomStep, map.width / 2, map.height / 2)
                break
            case Qt.Key_Home:
                map.fit()
                break
            default:
                return
            }
            event.accepted = true
        }

        FocusMark {
            visible: mapMouse.activeFocus
        }
    }

    Rectangle {
        id: topBar
        anchors.top: parent.top
        width: parent.width
        height: panel.topBarHeight
        color: Style.mapTopBar

        RowLayout {
            anchors.fill: parent
            anchors.margins: Style.mapBarMargin

            Label {
                text: "RÉSEAU COMPLET"
                font.bold: true
                font.letterSpacing: Style.headingLetterSpacing
                color: Style.mapHeading
            }
            Label {
                Layout.fillWidth: true
                elide: Text.ElideRight
                color: Style.mapSelection
                textFormat: Text.PlainText
                text: (panel.liveData.selectedTrain || "Aucun train") + " · Réservations : "
                      + (panel.liveData.usageStale ? "périmées"
                         : panel.liveData.reservationsAvailable ? panel.frame.reservationCount
                         : "indisponibles")
            }
            CheckBox {
                id: pathToggle
                text: "Path calculé"
                ToolTip.visible: hovered
                ToolTip.text: panel.liveData.pathAvailable
                              ? (panel.liveData.pathSize || 0) + " voies calculées — ne prouve pas une réservation"
                              : "Path indisponible"
            }
            Item {
                Layout.fillWidth: true
            }
            Button {
                implicitHeight: Style.controlHeight
                text: "Tout voir"
                onClicked: map.fit()
            }
            Button {
                implicitHeight: Style.controlHeight
                text: "Centrer train"
                enabled: (panel.liveData.selectedTrackId || "") !== ""
                onClicked: map.focusTrain()
            }
        }
    }

    Rectangle {
        id: bottomBar
        anchors.bottom: parent.bottom
        width: parent.width
        height: panel.bottomBarHeight
        color: Style.mapBottomBar

        Label {
            id: legend
            objectName: "mapLegend"
            anchors.fill: parent
            anchors.margins: Style.mapBarMargin
            wrapMode: Text.WordWrap
            font.pixelSize: Style.smallType
            color: Style.mapLegend
            text: "Vert : réservations du train sélectionné · rouge : occupation de tous les trains ("
                  + (panel.liveData.usageStale ? "périmée"
                     : panel.liveData.occupationsAvailable ? panel.frame.occupationCount + " portions"
                     : "indisponible")
                  + ") · doré : Path optionnel\n"
                  + "Signaux : textures du jeu et des mods · E<n> si image indisponible · aucune donnée ≠ voie libre · molette : zoom, glisser : déplacement"
        }
    }

    Popup {
        id: trainPicker
        objectName: "trainPicker"

        property var candidates: []

        function pick(train) {
            panel.trainSelected(train.id)
            trainPicker.close()
        }

        // x and y are a point of the map, used as offsets from the panel's corner.
        function openAt(hits, x, y) {
            candidates = hits
            trainPicker.x = Math.max(0, Math.min(x, panel.width - width))
            trainPicker.y = Math.max(panel.topBarHeight, Math.min(y, panel.height - height - panel.bottomBarHeight))
            open()
        }

        width: Math.min(Style.pickerWidth, panel.width)
        // As tall as its entries need, within its largest size and the room between the bars (the
        // lower one at its least height), but never below its smallest size for want of room.
        height: Math.min(Style.pickerMaxHeight,
                         Math.max(Style.pickerMinHeight, panel.height - Style.mapTopBarHeight - Style.mapBottomBarMinHeight),
                         Style.pickerFrameHeight + Style.pickerEntryHeight * candidates.length)
        padding: Style.mapBarMargin
        // Its list takes the keyboard while it is open; Escape closes it and gives the keyboard
        // back to where it was.
        focus: true

        contentItem: ColumnLayout {
            Label {
                text: "Choisir un train (" + trainPicker.candidates.length + ")"
            }
            FocusList {
                objectName: "candidateList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                focus: true
                // Opened by a click: the mouse user sees no mark until a key is pressed.
                marksOnlyAfterKeys: true
                clip: true
                ScrollBar.vertical: ListScrollBar {}
                model: trainPicker.candidates
                delegate: candidateDelegate
                onChosen: index => {
                    const train = trainPicker.candidates[index]
                    if (train)
                        trainPicker.pick(train)
                }
            }
        }
    }

    // Outside the picker's content, which is made only when it opens: an id inside it would
    // make it at once.
    Component {
        id: candidateDelegate

        ItemDelegate {
            id: candidate
            required property var modelData
            width: ListView.view.width
            height: Style.pickerEntryHeight
            text: candidate.modelData.name + " · " + candidate.modelData.id
            // Train names come from saves and mods: plain text, never markup.
            contentItem: Label {
                text: candidate.text
                textFormat: Text.PlainText
                elide: Text.ElideRight
                verticalAlignment: Text.AlignVCenter
                color: candidate.down ? candidate.palette.highlightedText : candidate.palette.text
            }
            onClicked: trainPicker.pick(candidate.modelData)

            FocusMark {
                visible: candidate.ListView.isCurrentItem && (candidate.ListView.view as FocusList)?.marksCurrent === true
            }
        }
    }
}
