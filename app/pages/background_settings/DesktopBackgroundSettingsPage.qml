import QtQuick
import Lumo

// The desktop background picker: under the pinned top bar one scroll area
// (draggable also when its content fits) with the information box, then the
// spinner, the empty view or the catalogue by category, two cards to a row.
// A click selects a card's background; "선택 해제" in the top bar, shown
// only while one is selected, selects none.
AppScaffold {
    id: page
    objectName: "desktopBackgroundSettingsPage"

    property AppContainer container: null
    // The controller comes from the container; a test may hand in its own.
    property BackgroundPickerController controller: ownController

    title: "배경 이미지 설정"
    backToolTip: "뒤로"
    color: Theme.surface

    BackgroundPickerController {
        id: ownController
        container: page.container
    }

    // The catalogue is fetched once the page has drawn its first frame.
    Component.onCompleted: Qt.callLater(() => page.controller.start()) // qmllint disable type

    actions: [
        Item {
            objectName: "backgroundClearButton"
            visible: page.controller.hasSelection
            width: visible ? clearRow.implicitWidth + 24 : 0
            height: 40
            Accessible.role: Accessible.Button
            Accessible.name: "선택 해제"

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Theme.primary
                opacity: clearArea.pressed ? 0.12 : clearArea.containsMouse ? 0.08 : 0
            }

            Row {
                id: clearRow
                anchors.centerIn: parent
                spacing: 4

                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    code: Icons.x
                    size: 16
                    color: Theme.primary
                }
                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "선택 해제"
                    color: Theme.primary
                    font: Theme.labelLarge
                }
            }

            MouseArea {
                id: clearArea
                anchors.fill: parent
                hoverEnabled: true
                cursorShape: Qt.PointingHandCursor
                onClicked: page.controller.clear()
            }
        }
    ]

    // One background: its picture covering the card with rounded corners,
    // the title on a shade along the bottom, the accent border and check
    // while selected. Under the pointer it grows a little and casts a shadow.
    component BackgroundCard: Item {
        id: card

        property string backgroundId
        property string title
        property string imageUrl
        property bool selected: false
        readonly property bool hovered: area.containsMouse
        readonly property bool loading: image.status === Image.Loading
        readonly property bool failed: image.status === Image.Error || image.status === Image.Null

        signal tapped()

        // Above its neighbours while it grows into the gap.
        z: hovered ? 1 : 0
        scale: hovered ? 1.03 : 1
        Behavior on scale { NumberAnimation { duration: 180; easing.type: Easing.OutQuad } }
        Accessible.role: Accessible.Button
        Accessible.name: title

        // A 6-pixel glow of the card, 4 pixels down (tools/shadows).
        Shadow {
            objectName: "backgroundCardShadow"
            anchors.fill: parent
            margin: 26
            offsetY: 4
            source: "qrc:/assets/images/background-card-shadow.png"
            border { left: 46; right: 46; top: 46; bottom: 46 }
            opacity: card.hovered ? 1 : 0
            Behavior on opacity { NumberAnimation { duration: 180; easing.type: Easing.OutQuad } }
        }

        // The picture's corners are rounded by its shader (square under the
        // software renderer, which runs no shaders), the placeholder's and
        // the shade's by their own; the spinner and the icon sit well inside.
        Item {
            id: picture
            anchors.fill: parent

            Rectangle {
                anchors.fill: parent
                visible: card.loading || card.failed
                radius: 14
                // The scheme has no highest surface-container role (its high one
                // is the surface itself): the container stands in.
                color: Theme.surfaceContainer
            }

            RoundedImage {
                id: image
                anchors.fill: parent
                source: card.imageUrl
                borderRadius: 14
            }

            Spinner {
                anchors.centerIn: parent
                visible: card.loading
                width: 20
                height: 20
            }

            Icon {
                objectName: "backgroundCardFallback"
                anchors.centerIn: parent
                visible: card.failed
                code: Icons.image
                size: 28
                color: Theme.muted
            }

            // The shade reaches a corner's height above what it shows,
            // transparent there, so that only its lower corners round.
            Rectangle {
                id: shade
                readonly property real shown: cardTitle.implicitHeight + 24
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: shown + radius
                radius: 14
                gradient: Gradient {
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: shade.radius / shade.height; color: "transparent" }
                    GradientStop { position: 1; color: Qt.rgba(0, 0, 0, 0.8) }
                }

                AppText {
                    id: cardTitle
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 10 }
                    text: card.title
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    maximumLineCount: 1
                    elide: Text.ElideRight
                }
            }
        }

        Rectangle {
            objectName: "backgroundCardBorder"
            anchors.fill: parent
            visible: card.selected
            radius: 14
            color: "transparent"
            border.width: 3
            border.color: Theme.primary
        }

        Rectangle {
            objectName: "backgroundCardCheck"
            anchors { top: parent.top; right: parent.right; margins: 8 }
            visible: card.selected
            width: 24
            height: 24
            radius: 12
            color: Theme.primary

            Icon {
                anchors.centerIn: parent
                code: Icons.check
                size: 16
                color: "white"
            }
        }

        MouseArea {
            id: area
            objectName: "backgroundCardArea"
            anchors.fill: parent
            hoverEnabled: true
            cursorShape: Qt.PointingHandCursor
            onClicked: card.tapped()
        }
    }

    Flickable {
        id: scroll
        objectName: "backgroundSettingsScroll"
        anchors.fill: parent
        contentWidth: width
        contentHeight: content.height
        flickableDirection: Flickable.VerticalFlick
        boundsBehavior: Flickable.DragOverBounds

        Column {
            id: content
            width: scroll.width

            Item {
                id: infoArea
                width: parent.width
                height: infoBox.height + 32

                Rectangle {
                    id: infoBox
                    objectName: "backgroundInfoBox"
                    x: 16
                    y: 16
                    width: parent.width - 32
                    height: infoText.implicitHeight + 32
                    radius: 16
                    // The scheme has no primary-container role: a light primary tint stands in.
                    color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12)

                    Icon {
                        id: infoIcon
                        anchors { left: parent.left; leftMargin: 16; top: parent.top; topMargin: 16 }
                        code: Icons.info
                        size: 20
                        color: Theme.primary
                    }

                    AppText {
                        id: infoText
                        objectName: "backgroundInfoText"
                        anchors {
                            left: infoIcon.right; leftMargin: 12
                            right: parent.right; rightMargin: 16
                            top: parent.top; topMargin: 16
                        }
                        text: "선택한 배경은 TV 앱과 데스크탑 앱에서 공유됩니다. 배경화면 모드(F11) 진입 시 이 이미지가 전체화면으로 표시됩니다."
                        color: Theme.onSurface
                        font: Theme.bodySmall
                        wrapMode: Text.Wrap
                        lineHeight: 1.3
                    }
                }
            }

            // The spinner or the empty view, in the height the box leaves.
            Item {
                width: parent.width
                height: Math.max(emptyColumn.implicitHeight + 64, scroll.height - infoArea.height - 32)
                visible: page.controller.isLoading || page.controller.isEmpty

                Spinner {
                    objectName: "backgroundSettingsSpinner"
                    anchors.centerIn: parent
                    visible: page.controller.isLoading
                    width: 32
                    height: 32
                    strokeWidth: 3
                }

                Column {
                    id: emptyColumn
                    objectName: "backgroundSettingsEmpty"
                    anchors.centerIn: parent
                    width: parent.width - 64
                    visible: page.controller.isEmpty
                    spacing: 0

                    Icon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        code: Icons.image
                        size: 56
                        color: Theme.muted
                        opacity: 0.5
                    }

                    Item { width: 1; height: 16 }

                    AppText {
                        objectName: "backgroundSettingsEmptyText"
                        width: parent.width
                        text: page.controller.emptyText
                        color: Theme.muted
                        font: Theme.bodyLarge
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                    }

                    Item { width: 1; height: 24 }

                    Rectangle {
                        objectName: "backgroundRetryButton"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: retryRow.implicitWidth + 48
                        height: 44
                        radius: 22
                        color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.16)
                        Accessible.role: Accessible.Button
                        Accessible.name: "다시 시도"

                        Rectangle {
                            anchors.fill: parent
                            radius: parent.radius
                            color: Theme.primary
                            opacity: retryArea.pressed ? 0.12 : retryArea.containsMouse ? 0.06 : 0
                        }

                        Row {
                            id: retryRow
                            anchors.centerIn: parent
                            spacing: 8

                            Icon {
                                anchors.verticalCenter: parent.verticalCenter
                                code: Icons.rotateCcw
                                size: 18
                                color: Theme.primary
                            }
                            AppText {
                                anchors.verticalCenter: parent.verticalCenter
                                text: "다시 시도"
                                color: Theme.primary
                                font: Theme.labelLarge
                            }
                        }

                        MouseArea {
                            id: retryArea
                            anchors.fill: parent
                            hoverEnabled: true
                            cursorShape: Qt.PointingHandCursor
                            onClicked: page.controller.retry()
                        }
                    }
                }
            }

            Repeater {
                model: page.controller.groups

                Column {
                    id: group
                    objectName: "backgroundCategory"

                    required property backgroundCategory modelData

                    x: 16
                    width: content.width - 32
                    topPadding: 8
                    bottomPadding: 16

                    Row {
                        objectName: "backgroundCategoryHeader"
                        height: 28
                        spacing: 8

                        Rectangle {
                            anchors.verticalCenter: parent.verticalCenter
                            width: 4
                            height: 18
                            radius: 2
                            color: Theme.primary
                        }
                        AppText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: group.modelData.category
                            color: Theme.onSurface
                            font: Theme.withWeight(Theme.titleSmall, Font.Bold)
                        }
                        AppText {
                            objectName: "backgroundCategoryCount"
                            anchors.verticalCenter: parent.verticalCenter
                            text: group.modelData.count
                            color: Theme.muted
                            font: Theme.bodySmall
                        }
                    }

                    Item { width: 1; height: 12 }

                    Grid {
                        id: grid
                        columns: 2
                        columnSpacing: 12
                        rowSpacing: 12

                        readonly property real cardWidth: (group.width - columnSpacing) / 2

                        Repeater {
                            model: group.modelData.cards

                            BackgroundCard {
                                required property backgroundChoice modelData
                                objectName: "backgroundCard"
                                width: grid.cardWidth
                                height: grid.cardWidth / 1.6
                                backgroundId: modelData.id
                                title: modelData.title
                                imageUrl: modelData.imageUrl
                                selected: modelData.selected
                                onTapped: page.controller.select(modelData.id)
                            }
                        }
                    }
                }
            }

            Item { width: 1; height: 32 }
        }
    }
}
