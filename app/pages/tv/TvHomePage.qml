import QtQuick
import Lumo

// The TV home, driven by the remote: the server's themes as rows of lumolist
// cards (or, without themes, one row of lumolists), a spinner while the first
// load runs, and the empty view with its retry. Selecting a card emits
// playlistTapped with the lumolist (a MoodPlaylist); the shell plays it. Which view shows, the move between rows and where a focus
// request goes are the controller's; this page owns the items and scrolls.
//
// The shell sets requestNavFocus (called on arrow left from a row's first
// card) and calls requestFocusFirstCard() when the rail hands the focus over.
Item {
    id: page
    objectName: "tvHomePage"

    property AppContainer container: null
    // The controller comes from the container; a test may hand in its own.
    property TvHomeController controller: ownController
    property var requestNavFocus: null

    signal playlistTapped(moodPlaylist playlist)

    readonly property int view: controller ? controller.view : TvHomeController.Spinner
    // How the focused row and card are placed: 30 % into the room the viewport
    // leaves around them.
    readonly property real revealAlignment: 0.3

    TvHomeController {
        id: ownController
        container: page.container
    }

    // Started at once, so the first frame already shows the spinner.
    Component.onCompleted: page.controller.start()

    // The rail hands the focus to the content.
    function requestFocusFirstCard() {
        const row = page.view === TvHomeController.Themes ? themeList.itemAtIndex(page.controller.lastFocusedRow)
                                                          : null
        const target = page.controller.requestFocusFirstCard(row !== null, page._firstCard() !== null)
        if (target === TvHomeController.LastFocusedRow)
            row.requestFocusFirstCard()
        else if (target === TvHomeController.FirstCard)
            page._firstCard().forceActiveFocus(Qt.OtherFocusReason)
    }

    // Card 0 of the first row, or of the fallback row, when it can take the focus.
    function _firstCard() {
        let card = null
        if (page.view === TvHomeController.Themes) {
            themeList.forceLayout()
            const row = themeList.itemAtIndex(0)
            card = row ? row.cardAt(0) : null
        } else if (page.view === TvHomeController.Fallback) {
            fallbackList.forceLayout()
            card = fallbackList.itemAtIndex(0)
        }
        return card && card.visible && card.enabled ? card : null
    }

    function _verticalMove(row, card, direction) {
        const target = page.controller.verticalMove(row, card, direction)
        if (!target.valid)
            return
        const item = themeList.itemAtIndex(target.row)
        if (item)
            item.requestFocusCard(target.card) // qmllint disable type
    }

    // Where a list's content position puts `start`..`start + extent` at the
    // alignment, within the list's bounds.
    function _revealPosition(start, extent, viewport, origin, contentExtent, leadingMargin, trailingMargin) {
        const lowest = origin - leadingMargin
        const highest = Math.max(lowest, origin + contentExtent + trailingMargin - viewport)
        const target = start - page.revealAlignment * (viewport - extent)
        return Math.min(highest, Math.max(lowest, target))
    }

    function _revealRow(row) {
        rowScroll.stop()
        rowScroll.to = page._revealPosition(row.y, row.height, themeList.height, themeList.originY,
                                            themeList.contentHeight, themeList.topMargin, themeList.bottomMargin)
        rowScroll.start()
    }

    Connections {
        target: page.controller
        // A focus request that came before the cards did.
        function onFirstCardFocusWanted() {
            Qt.callLater(() => { // qmllint disable type
                const card = page.visible ? page._firstCard() : null
                if (card)
                    card.forceActiveFocus(Qt.OtherFocusReason)
            })
        }
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    Loader {
        anchors.centerIn: parent
        active: page.view === TvHomeController.Spinner
        sourceComponent: Spinner {
            objectName: "tvHomeSpinner"
            width: 40
            height: 40
            strokeWidth: 3
            color: Theme.primary
        }
    }

    Loader {
        anchors.centerIn: parent
        active: page.view === TvHomeController.Empty
        sourceComponent: Column {
            objectName: "tvHomeEmpty"
            spacing: 24

            AppText {
                objectName: "tvHomeEmptyMessage"
                anchors.horizontalCenter: parent.horizontalCenter
                text: page.controller.emptyMessage
                color: Qt.rgba(1, 1, 1, 0.7)
                font.family: Theme.fontFamily
                font.pixelSize: 18
                horizontalAlignment: Text.AlignHCenter
            }

            TvFocusable {
                objectName: "tvHomeRetry"
                anchors.horizontalCenter: parent.horizontalCenter
                autofocus: true
                focusScale: 1
                borderRadius: 24
                onSelect: page.controller.start()

                Rectangle {
                    implicitWidth: retryLabel.implicitWidth + 48
                    implicitHeight: retryLabel.implicitHeight + 20
                    radius: height / 2
                    color: "transparent"
                    border.width: 1
                    border.color: Qt.rgba(1, 1, 1, 0.5)

                    AppText {
                        id: retryLabel
                        anchors.centerIn: parent
                        text: "다시 시도"
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        font.weight: Font.DemiBold
                    }
                }
            }
        }
    }

    ListView {
        id: themeList
        objectName: "tvThemeList"
        anchors.fill: parent
        visible: page.view === TvHomeController.Themes
        topMargin: 48
        bottomMargin: 120
        cacheBuffer: 500
        keyNavigationEnabled: false
        highlightFollowsCurrentItem: false
        currentIndex: -1
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: page.controller ? page.controller.rows : null

        NumberAnimation {
            id: rowScroll
            target: themeList
            property: "contentY"
            duration: 250
            easing.type: Easing.OutCubic
        }

        // One theme: its name, then its cards in a horizontal list. The arrow
        // keys on a card are the row's: left and right along it (left from the
        // first card to the rail), up and down to the same card of the next row.
        delegate: FocusScope {
            id: row

            required property int index
            required property lumolistThemeRow modelData

            objectName: "tvThemeRow" + index
            width: ListView.view.width
            height: rowTitle.height + 10 + cardList.height + 16

            onActiveFocusChanged: {
                if (!activeFocus)
                    return
                page.controller.rowFocused(row.index)
                page._revealRow(row)
            }

            function cardAt(i) {
                return cardList.itemAtIndex(i)
            }

            function requestFocusCard(i) {
                const target = Math.max(0, Math.min(i, cardList.count - 1))
                let card = cardList.itemAtIndex(target)
                if (!card) {
                    cardList.positionViewAtIndex(target, ListView.Contain)
                    card = cardList.itemAtIndex(target)
                }
                if (!card)
                    return
                card.forceActiveFocus(Qt.OtherFocusReason)
                row._ensureCardVisible(target)
            }

            // Card 0 and the row back at its start.
            function requestFocusFirstCard() {
                if (cardList.count === 0)
                    return
                let card = cardList.itemAtIndex(0)
                if (!card) {
                    // Scrolled so far that the list let card 0 go: back at once.
                    cardScroll.stop()
                    cardList.positionViewAtBeginning()
                    card = cardList.itemAtIndex(0)
                }
                if (!card || !card.visible || !card.enabled)
                    return
                card.forceActiveFocus(Qt.OtherFocusReason)
                if (cardList.width > 0)
                    row._scrollCardsTo(cardList.originX - cardList.leftMargin)
            }

            function _ensureCardVisible(i) {
                Qt.callLater(() => { // qmllint disable type
                    const card = cardList.itemAtIndex(i)
                    if (!card || !row.visible)
                        return
                    row._scrollCardsTo(page._revealPosition(card.x, card.width, cardList.width, cardList.originX,
                                                            cardList.contentWidth, cardList.leftMargin,
                                                            cardList.rightMargin))
                })
            }

            function _scrollCardsTo(x) {
                cardScroll.stop()
                cardScroll.to = x
                cardScroll.start()
            }

            function _cardKey(i, event, kind) {
                if (kind === "up")
                    return false
                switch (event.key) {
                case Qt.Key_Left:
                    if (i > 0)
                        row.requestFocusCard(i - 1)
                    else if (typeof page.requestNavFocus === "function")
                        page.requestNavFocus()
                    return true
                case Qt.Key_Right:
                    if (i + 1 < cardList.count)
                        row.requestFocusCard(i + 1)
                    return true
                case Qt.Key_Up:
                    page._verticalMove(row.index, i, -1)
                    return true
                case Qt.Key_Down:
                    page._verticalMove(row.index, i, 1)
                    return true
                }
                return false
            }

            AppText {
                id: rowTitle
                objectName: "tvThemeTitle"
                x: 48
                width: parent.width - 96
                text: row.modelData.name
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 18
                font.weight: Font.Bold
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            ListView {
                id: cardList
                objectName: "tvCardList"
                y: rowTitle.height + 10
                width: parent.width
                height: 240
                orientation: ListView.Horizontal
                spacing: 20
                leftMargin: 48
                rightMargin: 48
                keyNavigationEnabled: false
                highlightFollowsCurrentItem: false
                currentIndex: -1
                boundsBehavior: Flickable.StopAtBounds
                model: row.modelData.lumolists

                NumberAnimation {
                    id: cardScroll
                    target: cardList
                    property: "contentX"
                    duration: 200
                    easing.type: Easing.OutCubic
                }

                delegate: TvThemeCard {
                    required property int index
                    required property lumolistCard modelData

                    objectName: "tvThemeCard" + index
                    name: modelData.title
                    coverUrl: modelData.coverUrl
                    songCount: modelData.songCount
                    autofocus: row.index === 0 && index === 0
                    keyFilter: (event, kind) => row._cardKey(index, event, kind)
                    onSelect: page.playlistTapped(modelData.playlist)
                }
            }
        }
    }

    // Without themes: one row of every lumolist (or of the featured ones).
    // Its cards leave the arrows to the directional focus.
    Item {
        id: fallback
        objectName: "tvFallback"
        anchors.fill: parent
        visible: page.view === TvHomeController.Fallback

        AppText {
            id: fallbackTitle
            objectName: "tvFallbackTitle"
            x: 48
            y: 48
            text: "루모리스트"
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 28
            font.weight: Font.Bold
        }

        ListView {
            id: fallbackList
            objectName: "tvFallbackList"
            y: fallbackTitle.y + fallbackTitle.height + 16
            width: parent.width
            height: 16 + 310 + 16
            orientation: ListView.Horizontal
            spacing: 20
            leftMargin: 48
            rightMargin: 48
            keyNavigationEnabled: false
            highlightFollowsCurrentItem: false
            currentIndex: -1
            boundsBehavior: Flickable.StopAtBounds
            model: page.controller ? page.controller.fallbackCards : null

            NumberAnimation {
                id: fallbackScroll
                target: fallbackList
                property: "contentX"
                duration: 200
                easing.type: Easing.OutCubic
            }

            delegate: TvPlaylistCard {
                id: playlistCard

                required property int index
                required property lumolistCard modelData

                objectName: "tvPlaylistCard" + index
                y: 16
                title: modelData.title
                emoji: modelData.emoji
                description: modelData.description
                coverUrl: modelData.coverUrl
                songCount: modelData.songCount
                autofocus: index === 0
                onSelect: page.playlistTapped(modelData.playlist)
                // A card the arrows reached is brought fully into view.
                onFocusedChanged: {
                    if (!focused)
                        return
                    const left = fallbackList.contentX
                    const right = left + fallbackList.width
                    let to = left
                    if (x - 48 < left)
                        to = x - 48
                    else if (x + width + 48 > right)
                        to = x + width + 48 - fallbackList.width
                    if (to === left)
                        return
                    fallbackScroll.stop()
                    fallbackScroll.to = to
                    fallbackScroll.start()
                }
            }
        }
    }
}
