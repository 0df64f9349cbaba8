import QtQuick
import QtQml.Models
import Lumo

// The home tab: the first banner, the song that is playing, the greeting,
// then the server's themes as rows of lumolists (or the featured grid when
// there are none), in one column that can always be pulled to refresh. The
// mini player floats over the bottom while a song is loaded. What a tap does
// and which of the themes area's views shows are the controller's.
Item {
    id: page
    objectName: "homePage"

    property AppContainer container: null
    // The controller comes from the container; a test may hand in its own.
    property HomePageController controller: ownController
    readonly property PlaybackStateModel playback: controller ? controller.playback : null
    readonly property bool hasSong: playback !== null && playback.hasCurrentSong

    HomePageController {
        id: ownController
        container: page.container
    }

    // Loads once the page has drawn its first frame.
    Component.onCompleted: Qt.callLater(() => page.controller.start()) // qmllint disable type

    // A section's heading: leading icons, the title on one line, an optional
    // badge after it, and an optional "더보기" with a chevron at the right.
    component SectionHeader: Item {
        id: header
        property string title
        property string badge
        property bool more: true
        default property alias leading: lead.data
        signal moreClicked()

        width: parent ? parent.width : 0
        height: Math.max(titleText.implicitHeight, 32)

        Row {
            id: titleRow
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            width: parent.width - (moreButton.visible ? moreButton.width + 12 : 0)
            spacing: 6

            Row {
                id: lead
                visible: children.length > 0
                anchors.verticalCenter: parent.verticalCenter
                spacing: 6
            }

            AppText {
                id: titleText
                objectName: "sectionTitle"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, titleRow.width - (lead.visible ? lead.width + 6 : 0)
                                - (badgeBox.visible ? badgeBox.width + 6 : 0))
                text: header.title
                color: Theme.onSurface
                font: Theme.withWeight(Theme.titleMedium, Font.Bold)
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            Rectangle {
                id: badgeBox
                objectName: "sectionBadge"
                visible: header.badge.length > 0
                anchors.verticalCenter: parent.verticalCenter
                width: badgeLabel.implicitWidth + 12
                height: badgeLabel.implicitHeight + 4
                radius: 4
                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.15)

                AppText {
                    id: badgeLabel
                    anchors.centerIn: parent
                    text: header.badge
                    color: Theme.primary
                    font.family: Theme.fontFamily
                    font.pixelSize: 10
                    font.weight: Font.Bold
                }
            }
        }

        Row {
            id: moreButton
            objectName: "moreButton"
            visible: header.more
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            spacing: 2
            Accessible.role: Accessible.Button
            Accessible.name: "더보기"

            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: "더보기"
                color: Theme.muted
                font: Theme.bodySmall
            }
            Icon {
                anchors.verticalCenter: parent.verticalCenter
                code: Icons.chevronRight
                size: 16
                color: Theme.muted
            }
        }

        MouseArea {
            anchors.fill: moreButton
            anchors.margins: -8
            enabled: header.more
            onClicked: header.moreClicked()
        }
    }

    // A horizontal list of lumolist cards, 200 high.
    component LumolistRow: ListView {
        id: row
        width: parent ? parent.width : 0
        height: 200
        orientation: ListView.Horizontal
        spacing: 12
        leftMargin: 20
        rightMargin: 20
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        delegate: LumolistHorizontalCard {
            required property lumolistCard modelData
            width: 140
            title: modelData.title
            imageUrl: modelData.coverUrl
            songCount: modelData.songCount
            onTapped: page.controller.openLumolist(modelData.id)
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.pageBackground
    }

    PullToRefreshList {
        id: list
        objectName: "homeList"
        anchors.fill: parent
        flickableDirection: Flickable.VerticalFlick
        refreshing: page.controller.refreshing
        onRefresh: page.controller.refresh()
        // Room for the mini player below the content.
        footer: Item { width: 1; height: 120 }

        model: ObjectModel {
            // Hero banner: only the first banner, on a dark background.
            Rectangle {
                id: banner
                objectName: "heroBanner"
                width: list.width
                height: 224
                color: "#1A1A1A"
                clip: true

                Image {
                    id: bannerImage
                    objectName: "bannerImage"
                    anchors.fill: parent
                    visible: String(source).length > 0 && status === Image.Ready
                    source: page.controller.bannerImageUrl
                    fillMode: Image.PreserveAspectCrop
                    opacity: 0.6
                    asynchronous: true
                    onStatusChanged: if (status === Image.Error) page.controller.bannerImageFailed("이미지를 불러올 수 없습니다")
                }

                Spinner {
                    objectName: "bannerSpinner"
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    color: "white"
                    visible: bannerImage.status === Image.Loading
                }

                Rectangle {
                    anchors.fill: parent
                    gradient: Gradient {
                        GradientStop { position: 0; color: "transparent" }
                        GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.8) }
                    }
                }

                Row {
                    objectName: "bannerDots"
                    visible: page.controller.bannerCount > 1
                    anchors { top: parent.top; right: parent.right; topMargin: 16; rightMargin: 24 }
                    spacing: 6

                    Repeater {
                        model: page.controller.bannerCount
                        Rectangle {
                            required property int index
                            width: 6
                            height: 6
                            radius: 3
                            color: index === 0 ? "white" : Qt.rgba(1, 1, 1, 0.4)
                        }
                    }
                }

                Column {
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 24 }
                    spacing: 8

                    Rectangle {
                        objectName: "bannerBadge"
                        visible: page.controller.bannerBadge.length > 0
                        width: badgeText.implicitWidth + 16
                        height: badgeText.implicitHeight + 6
                        radius: 4
                        color: "#1E9D8C"

                        AppText {
                            id: badgeText
                            anchors.centerIn: parent
                            text: page.controller.bannerBadge
                            color: "white"
                            font.family: Theme.fontFamily
                            font.pixelSize: 10
                            font.weight: Font.Bold
                        }
                    }

                    AppText {
                        objectName: "bannerTitle"
                        width: parent.width
                        text: page.controller.bannerTitle
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: 24
                        font.weight: Font.Bold
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }

                    AppText {
                        objectName: "bannerSubtitle"
                        width: parent.width
                        text: page.controller.bannerSubtitle
                        color: Qt.rgba(1, 1, 1, 0.7)
                        font.family: Theme.fontFamily
                        font.pixelSize: 14
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: page.controller.tapBanner()
                }
            }

            // The song that is playing, with the way back to the player.
            Item {
                objectName: "recentSection"
                width: list.width
                height: page.hasSong ? recent.implicitHeight + 24 : 0
                visible: page.hasSong

                Column {
                    id: recent
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20; topMargin: 24 }
                    spacing: 12

                    AppText {
                        text: "최근 재생한 음악"
                        color: Theme.onSurface
                        font: Theme.withWeight(Theme.titleMedium, Font.Bold)
                    }

                    Rectangle {
                        width: parent.width
                        height: 72
                        radius: 12
                        color: Theme.cardBackground
                        border.color: Theme.cardBorder
                        border.width: 1

                        ImageWithFallback {
                            id: recentCover
                            anchors { left: parent.left; leftMargin: 12; verticalCenter: parent.verticalCenter }
                            width: 48
                            height: 48
                            borderRadius: 8
                            imageUrl: page.playback ? page.playback.currentCoverUrl : ""
                        }

                        Column {
                            anchors {
                                left: recentCover.right; leftMargin: 12; right: resumeButton.left; rightMargin: 12
                                verticalCenter: parent.verticalCenter
                            }
                            spacing: 2

                            AppText {
                                objectName: "recentTitle"
                                width: parent.width
                                text: page.playback ? page.playback.currentTitle : ""
                                color: Theme.onSurface
                                font: Theme.withWeight(Theme.bodyMedium, Font.Bold)
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                            AppText {
                                width: parent.width
                                text: page.playback ? page.playback.currentArtist : ""
                                color: Theme.muted
                                font: Theme.bodySmall
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }

                        Rectangle {
                            id: resumeButton
                            objectName: "resumeButton"
                            anchors { right: parent.right; rightMargin: 12; verticalCenter: parent.verticalCenter }
                            width: resumeText.implicitWidth + 24
                            height: 32
                            radius: 16
                            color: Theme.primary
                            Accessible.role: Accessible.Button
                            Accessible.name: resumeText.text

                            AppText {
                                id: resumeText
                                anchors.centerIn: parent
                                text: "이어서 듣기"
                                color: Theme.onPrimary
                                font: Theme.withWeight(Theme.labelMedium, Font.DemiBold)
                            }
                            MouseArea {
                                anchors.fill: parent
                                onClicked: page.controller.goToPlayer()
                            }
                        }
                    }
                }
            }

            // The greeting with the store's name.
            Item {
                objectName: "greeting"
                width: list.width
                height: greeting.implicitHeight + 48

                Column {
                    id: greeting
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 20; topMargin: 28 }
                    spacing: 4

                    AppText {
                        width: parent.width
                        text: "안녕하세요!!"
                        color: Theme.onSurface
                        font: Theme.withWeight(Theme.headlineSmall, Font.Bold)
                    }
                    // The store's name in the accent colour, then "님".
                    Row {
                        width: parent.width

                        AppText {
                            objectName: "greetingStore"
                            width: Math.min(implicitWidth, parent.width - greetingSuffix.width)
                            text: page.controller.storeName
                            color: Theme.primary
                            font: Theme.withWeight(Theme.headlineSmall, Font.Bold)
                            elide: Text.ElideRight
                        }
                        AppText {
                            id: greetingSuffix
                            text: "님"
                            color: Theme.onSurface
                            font: Theme.withWeight(Theme.headlineSmall, Font.Bold)
                        }
                    }
                    Item { width: 1; height: 4 }
                    AppText {
                        width: parent.width
                        text: "오늘 매장에 어울리는 음악을 추천해 드릴게요."
                        color: Theme.muted
                        font: Theme.bodyMedium
                        wrapMode: Text.Wrap
                    }
                }
            }

            // The themes area: theme rows, a spinner, or the featured section.
            Column {
                id: themesArea
                width: list.width
                spacing: 28
                readonly property int area: page.controller.themesArea

                // Whether a row (its y and height in this column) reaches
                // into the list's viewport. The area is one item of the
                // list, drawn whole while any of it shows: the rows below
                // the fold are kept at opacity 0 instead, which the renderer
                // skips and the column still lays out.
                function inView(top, height) {
                    const start = y + top
                    return start + height > list.contentY && start < list.contentY + list.height
                }

                Repeater {
                    objectName: "themeRows"
                    model: themesArea.area === HomePageController.Themes ? page.controller.themeRows : null

                    Column {
                        id: themeRow
                        required property lumolistThemeRow modelData
                        required property int index
                        objectName: "themeRow" + index
                        width: themesArea.width
                        spacing: 12
                        opacity: themesArea.inView(y, height) ? 1 : 0

                        SectionHeader {
                            x: 20
                            width: themeRow.width - 40
                            title: themeRow.modelData.name
                            onMoreClicked: page.controller.openTheme(themeRow.modelData.themeId)
                        }
                        LumolistRow {
                            model: themeRow.modelData.lumolists
                        }
                    }
                }

                Column {
                    objectName: "personalizedRow"
                    visible: page.controller.showsPersonalized
                    width: themesArea.width
                    spacing: 12
                    opacity: themesArea.inView(y, height) ? 1 : 0

                    Rectangle {
                        x: 20
                        width: parent.width - 40
                        height: 1
                        color: Theme.divider
                    }
                    Item { width: 1; height: 4 }
                    SectionHeader {
                        x: 20
                        width: parent.width - 40
                        title: page.controller.personalizedName
                        badge: "실험"
                        more: false

                        Icon {
                            code: Icons.sparkles
                            size: 18
                            color: Theme.primary
                        }
                    }
                    LumolistRow {
                        model: page.controller.personalizedLumolists
                    }
                }

                Item {
                    objectName: "themesSpinner"
                    visible: themesArea.area === HomePageController.Spinner
                    width: themesArea.width
                    height: 120
                    Spinner { anchors.centerIn: parent }
                }

                Column {
                    id: featuredSection
                    objectName: "featuredSection"
                    visible: themesArea.area === HomePageController.Featured
                    x: 20
                    width: themesArea.width - 40
                    spacing: 16

                    SectionHeader {
                        title: "분위기별 추천"
                        onMoreClicked: page.controller.openMoodRecommendations()
                    }

                    Grid {
                        id: featuredGrid
                        objectName: "featuredGrid"
                        visible: page.controller.hasFeatured
                        columns: 2
                        columnSpacing: 16
                        rowSpacing: 16
                        readonly property real cellWidth: (width - columnSpacing) / 2
                        width: parent.width

                        Repeater {
                            model: page.controller.featured
                            Item {
                                id: featuredSlot
                                required property lumolistCard modelData
                                width: featuredGrid.cellWidth
                                height: featuredGrid.cellWidth / 0.75
                                opacity: themesArea.inView(featuredSection.y + featuredGrid.y + y, height) ? 1 : 0

                                MoodPlaylistCard {
                                    width: parent.width
                                    title: featuredSlot.modelData.title
                                    description: featuredSlot.modelData.description
                                    coverUrl: featuredSlot.modelData.coverUrl
                                    songCount: featuredSlot.modelData.songCount
                                    onTapped: page.controller.openLumolist(featuredSlot.modelData.id)
                                }
                            }
                        }
                    }

                    EmptyState {
                        objectName: "featuredEmpty"
                        visible: !page.controller.hasFeatured
                        width: parent.width
                        icon: Icons.music
                        title: "추천 플레이리스트를 불러올 수 없습니다"
                        actionLabel: "다시 시도"
                        action: () => page.controller.refresh()
                    }
                }
            }
        }
    }

    MiniPlayerController {
        id: miniPlayerControls
        playback: page.controller.engine
    }

    MiniPlayer {
        objectName: "homeMiniPlayer"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; bottomMargin: 8 }
        playbackState: page.playback
        onPreviousClicked: miniPlayerControls.prevSong()
        onNextClicked: miniPlayerControls.nextSong()
        onPlayClicked: miniPlayerControls.togglePlay()
        onTapped: page.controller.goToPlayer()
    }
}
