import QtQuick
import QtQuick.Controls
import Lumo

// The notification centre: the type chips, then a spinner while the first
// page loads, the empty view, or the list, which a pull refreshes and a
// scroll near its end pages. Rows are swiped away towards the leading edge;
// a tap marks a row read and opens its link. What each does is the
// controller's.
AppScaffold {
    id: page
    objectName: "notificationCenterPage"

    property AppContainer container: null
    // The controller comes from the container; a test may hand in its own.
    property NotificationCenterController controller: ownController
    readonly property int view: controller.view

    title: "알림 센터"

    NotificationCenterController {
        id: ownController
        container: page.container
    }

    // The first page and the count are fetched once the page is on screen.
    Component.onCompleted: Qt.callLater(() => page.controller.start()) // qmllint disable type

    actions: TextButton {
        objectName: "markAllReadButton"
        visible: page.controller.canMarkAllRead
        text: "모두 읽음"
        onClicked: page.controller.markAllRead()
    }

    ListView {
        id: chips
        objectName: "filterChips"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 48
        orientation: ListView.Horizontal
        leftMargin: 16
        rightMargin: 16
        spacing: 8
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: page.controller.filterLabels

        delegate: Item {
            required property string modelData
            width: chip.width
            height: chips.height

            FilterChip {
                id: chip
                objectName: "filterChip"
                anchors.verticalCenter: parent.verticalCenter
                text: parent.modelData
                selected: parent.modelData === page.controller.selectedFilter
                onClicked: page.controller.selectFilter(parent.modelData)
            }
        }
    }

    Item {
        id: content
        anchors { left: parent.left; right: parent.right; top: chips.bottom; bottom: parent.bottom }

        Spinner {
            objectName: "notificationSpinner"
            anchors.centerIn: parent
            visible: page.view === NotificationCenterController.Spinner
        }

        EmptyState {
            objectName: "notificationEmpty"
            anchors.fill: parent
            visible: page.view === NotificationCenterController.Empty
            icon: Icons.bellOff
            title: "알림이 없습니다"
        }

        PullToRefreshList {
            id: list
            objectName: "notificationList"
            anchors.fill: parent
            visible: page.view === NotificationCenterController.List
            clip: true
            model: page.controller.notifications
            refreshing: page.controller.refreshing
            onRefresh: page.controller.refresh()

            // Paging follows the scrolling only: a list shorter than the
            // view never pages on its own, and a pull past the top is not a
            // scroll towards the end.
            onContentYChanged: {
                const position = contentY - originY
                const maxExtent = Math.max(0, contentHeight - height)
                if (visible && position >= 0 && position >= maxExtent - 200)
                    page.controller.nearEnd()
            }

            footer: Item {
                width: list.width
                height: page.controller.isLoadingMore ? 56 : 0

                Spinner {
                    objectName: "loadMoreSpinner"
                    anchors.centerIn: parent
                    visible: page.controller.isLoadingMore
                }
            }

            delegate: SwipeDelegate {
                id: row

                required property notificationRow modelData

                objectName: "notificationRow"
                width: ListView.view.width
                height: texts.implicitHeight + 32
                padding: 0

                onClicked: page.controller.tap(row.modelData.notificationId)
                swipe.onCompleted: page.controller.deleteRow(row.modelData.notificationId)
                SwipeItemsOwner { delegate: row }

                background: Rectangle {
                    objectName: "notificationRowBackground"
                    color: Theme.pageBackground

                    Rectangle {
                        objectName: "unreadTint"
                        anchors.fill: parent
                        visible: !row.modelData.isRead
                        color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.04)
                    }

                    Rectangle {
                        objectName: "notificationDivider"
                        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                        height: 1
                        color: Theme.divider
                    }
                }

                swipe.right: Rectangle {
                    objectName: "deleteBackground"
                    width: row.width
                    height: row.height
                    anchors.right: parent.right
                    color: Theme.error

                    Icon {
                        anchors { right: parent.right; rightMargin: 24; verticalCenter: parent.verticalCenter }
                        code: Icons.trash2
                        color: "white"
                    }
                }

                contentItem: Item { // qmllint disable deferred-property-id
                    // The dot's place stays empty on a read row.
                    Rectangle {
                        id: dot
                        objectName: "unreadDot"
                        x: 16
                        y: texts.y + (titleLine.height - height) / 2
                        width: 8
                        height: 8
                        radius: 4
                        color: Theme.primary
                        visible: !row.modelData.isRead
                    }

                    Column {
                        id: texts
                        anchors {
                            left: parent.left; leftMargin: 16 + 8 + 12
                            right: forward.visible ? forward.left : parent.right
                            rightMargin: forward.visible ? 8 : 16
                            top: parent.top; topMargin: 16
                        }
                        spacing: 4

                        Item {
                            id: titleLine
                            width: parent.width
                            height: Math.max(badge.height, titleText.implicitHeight)

                            Rectangle {
                                id: badge
                                objectName: "typeBadge"
                                anchors.verticalCenter: parent.verticalCenter
                                width: badgeText.implicitWidth + 12
                                height: badgeText.implicitHeight + 4
                                radius: 4
                                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12)

                                AppText {
                                    id: badgeText
                                    anchors.centerIn: parent
                                    text: row.modelData.typeLabel
                                    color: Theme.primary
                                    font: Theme.withWeight(Theme.labelSmall, Font.Bold)
                                }
                            }

                            AppText {
                                id: titleText
                                objectName: "notificationTitle"
                                anchors {
                                    left: badge.right; leftMargin: 8
                                    right: parent.right
                                    verticalCenter: parent.verticalCenter
                                }
                                text: row.modelData.title
                                color: Theme.onSurface
                                font: Theme.withWeight(Theme.bodyLarge, row.modelData.isRead ? Font.Normal : Font.DemiBold)
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }

                        AppText {
                            objectName: "notificationMessage"
                            width: parent.width
                            text: row.modelData.message
                            color: Theme.muted
                            font: Theme.bodyMedium
                            wrapMode: Text.Wrap
                            elide: Text.ElideRight
                            maximumLineCount: 2
                        }

                        AppText {
                            objectName: "notificationTime"
                            width: parent.width
                            text: row.modelData.timeText
                            color: Theme.muted
                            opacity: 0.7
                            font: Theme.bodySmall
                        }
                    }

                    Icon {
                        id: forward
                        objectName: "notificationForward"
                        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                        visible: row.modelData.hasLink
                        code: Icons.chevronRight
                        size: 20
                        color: Theme.muted
                    }
                }
            }
        }
    }
}
