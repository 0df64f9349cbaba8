import QtQuick
import Lumo

// The TV background picker, on black, for the remote: the header row (back,
// title, "선택 해제" while a background is selected), then the spinner, the
// empty view or one row of cards per category. Left and right move along a
// row and stop at its ends; up and down move between rows by directional
// focus. Select or Enter on a card selects its background.
FocusScope {
    id: page
    objectName: "tvBackgroundSettingsPage"

    property AppContainer container: null
    // The controller comes from the container; a test may hand in its own.
    property BackgroundPickerController controller: ownController

    DirectionalFocus.scope: true

    BackgroundPickerController {
        id: ownController
        container: page.container
        tv: true
    }

    // The catalogue is fetched as soon as the page exists.
    Component.onCompleted: page.controller.start()

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    // A remote-focusable outlined button with a 14-point label.
    component OutlinedButton: TvFocusable {
        id: button
        property string label
        Accessible.role: Accessible.Button
        Accessible.name: label

        Rectangle {
            implicitWidth: buttonText.implicitWidth + 32
            implicitHeight: 40
            radius: 8
            color: "transparent"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.4)

            AppText {
                id: buttonText
                anchors.centerIn: parent
                text: button.label
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }
        }
    }

    // One background, 320 x 180: the picture cropped to cover, rounded 12,
    // its title on a shade along the bottom, the accent check while selected.
    component TvCard: Item {
        id: card

        property string title
        property string imageUrl
        property bool selected: false
        readonly property bool loading: image.status === Image.Loading
        readonly property bool failed: image.status === Image.Error || image.status === Image.Null

        implicitWidth: 320
        implicitHeight: 180

        // The picture's corners are rounded by its shader (square under the
        // software renderer, which runs no shaders), the placeholder's and
        // the shade's by their own; the spinner and the icon sit well inside.
        Item {
            id: picture
            anchors.fill: parent

            Rectangle {
                anchors.fill: parent
                visible: card.loading || card.failed
                radius: 12
                color: "#2A2A2A"
            }

            RoundedImage {
                id: image
                anchors.fill: parent
                source: card.imageUrl
                borderRadius: 12
            }

            Spinner {
                anchors.centerIn: parent
                visible: card.loading
                width: 24
                height: 24
                color: "white"
            }

            Icon {
                anchors.centerIn: parent
                visible: card.failed
                code: Icons.image
                size: 32
                color: Qt.rgba(1, 1, 1, 0.5)
            }

            // The shade reaches a corner's height above what it shows,
            // transparent there, so that only its lower corners round.
            Rectangle {
                id: shade
                readonly property real shown: cardTitle.implicitHeight + 32
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: shown + radius
                radius: 12
                gradient: Gradient {
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: shade.radius / shade.height; color: "transparent" }
                    GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.7) }
                }

                AppText {
                    id: cardTitle
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 12 }
                    text: card.title
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 14
                    font.weight: Font.Medium
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
            }
        }

        Rectangle {
            objectName: "tvBackgroundCardCheck"
            anchors { top: parent.top; right: parent.right; margins: 8 }
            visible: card.selected
            width: 28
            height: 28
            radius: 14
            color: Theme.primary

            Icon {
                anchors.centerIn: parent
                code: Icons.check
                size: 18
                color: "white"
            }
        }
    }

    // A category's name and its cards in a horizontal list. Left and right
    // are this row's own: they move to the neighbouring card and are used
    // up also at the row's ends, so the focus never leaves the row sideways.
    component CategoryRow: Column {
        id: row

        required property backgroundCategory modelData
        property bool firstRow: false

        Item { width: 1; height: 16 }

        AppText {
            x: 48
            text: row.modelData.category
            color: Qt.rgba(1, 1, 1, 0.8)
            font.family: Theme.fontFamily
            font.pixelSize: 20
            font.weight: Font.DemiBold
        }

        Item { width: 1; height: 12 }

        ListView {
            id: strip
            objectName: "tvCategoryStrip"
            width: row.width
            height: 225
            orientation: ListView.Horizontal
            spacing: 16
            leftMargin: 48
            rightMargin: 48
            keyNavigationEnabled: false
            boundsBehavior: Flickable.StopAtBounds
            model: row.modelData.cards

            delegate: Item {
                id: slot
                required property int index
                required property backgroundChoice modelData
                readonly property Item card: focusable

                width: focusable.width
                height: strip.height

                TvFocusable {
                    id: focusable
                    objectName: row.modelData.category + "_bg_" + slot.index
                    y: 10
                    autofocus: row.firstRow && slot.index === 0
                    focusScale: 1.05
                    borderRadius: 12
                    keyFilter: (event, kind) => row.handleCardKey(slot.index, event, kind)
                    onSelect: page.controller.select(slot.modelData.id)
                    onActiveFocusChanged: if (activeFocus) row.rowFocused()

                    TvCard {
                        title: slot.modelData.title
                        imageUrl: slot.modelData.imageUrl
                        selected: slot.modelData.selected
                    }
                }
            }

            NumberAnimation {
                id: scrollAnimation
                target: strip
                property: "contentX"
                duration: 200
                easing.type: Easing.OutQuad
            }
        }

        signal rowFocused()

        function handleCardKey(index, event, kind) {
            if (kind === "up")
                return false
            if (event.key === Qt.Key_Left) {
                if (index > 0)
                    focusCard(index - 1)
                return true
            }
            if (event.key === Qt.Key_Right) {
                if (index < strip.count - 1)
                    focusCard(index + 1)
                return true
            }
            return false
        }

        function focusCard(index) {
            let slot = strip.itemAtIndex(index)
            if (!slot) {
                // Not built yet: beyond the list's cache.
                strip.positionViewAtIndex(index, ListView.Contain)
                slot = strip.itemAtIndex(index)
            }
            if (!slot)
                return
            slot.card.forceActiveFocus() // qmllint disable type
            Qt.callLater(() => row.ensureCardVisible(index)) // qmllint disable type
        }

        // With the card's leading edge at 0.3 of the room the list has
        // beside it, within the list's ends.
        function ensureCardVisible(index) {
            if (!row.visible || index >= strip.count)
                return
            const slot = strip.itemAtIndex(index)
            if (!slot)
                return
            const first = strip.originX - strip.leftMargin
            const last = Math.max(first, strip.originX + strip.contentWidth + strip.rightMargin - strip.width)
            const target = slot.x - 0.3 * (strip.width - slot.width)
            scrollAnimation.stop()
            scrollAnimation.from = strip.contentX
            scrollAnimation.to = Math.min(last, Math.max(first, target))
            scrollAnimation.start()
        }
    }

    Item {
        id: header
        objectName: "tvBackgroundHeader"
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 48; rightMargin: 48; topMargin: 24 }
        height: 54

        TvFocusable {
            id: backButton
            objectName: "tvBackgroundBack"
            anchors.verticalCenter: parent.verticalCenter
            Accessible.role: Accessible.Button
            Accessible.name: "뒤로"
            onSelect: page.controller.close()

            Rectangle {
                implicitWidth: 48
                implicitHeight: 48
                radius: 8
                color: Qt.rgba(1, 1, 1, 0.1)

                Icon {
                    anchors.centerIn: parent
                    code: Icons.arrowLeft
                    size: 24
                    color: "white"
                }
            }
        }

        AppText {
            anchors { left: backButton.right; leftMargin: 16; verticalCenter: parent.verticalCenter }
            text: "배경 이미지 설정"
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 28
            font.weight: Font.Bold
        }

        OutlinedButton {
            objectName: "tvBackgroundClear"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            visible: page.controller.hasSelection
            label: "선택 해제"
            onSelect: page.controller.clear()
        }
    }

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: parent.bottom }

        Spinner {
            objectName: "tvBackgroundSpinner"
            anchors.centerIn: parent
            visible: page.controller.isLoading
            width: 40
            height: 40
            strokeWidth: 3
            color: "white"
        }

        // Built when shown, so that its button takes the focus then.
        Loader {
            objectName: "tvBackgroundEmpty"
            anchors.centerIn: parent
            active: page.controller.isEmpty
            sourceComponent: Column {
                spacing: 24

                AppText {
                    objectName: "tvBackgroundEmptyText"
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: page.controller.emptyText
                    color: Qt.rgba(1, 1, 1, 0.7)
                    font.family: Theme.fontFamily
                    font.pixelSize: 18
                }

                OutlinedButton {
                    objectName: "tvBackgroundRetry"
                    anchors.horizontalCenter: parent.horizontalCenter
                    autofocus: true
                    label: "다시 시도"
                    onSelect: page.controller.retry()
                }
            }
        }

        ListView {
            id: categories
            objectName: "tvBackgroundCategories"
            anchors.fill: parent
            keyNavigationEnabled: false
            boundsBehavior: Flickable.StopAtBounds
            model: page.controller.groups
            footer: Item { width: 1; height: 48 }

            delegate: CategoryRow {
                required property int index

                width: categories.width
                firstRow: index === 0
                // The card that takes the focus brings its row into view.
                onRowFocused: categories.positionViewAtIndex(index, ListView.Contain)
            }
        }
    }
}
