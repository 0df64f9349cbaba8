import QtQuick
import Lumo

// The notices: a search sent to the server at every keystroke, then a
// spinner, the empty view or the rows (pin marker, title, category badge,
// date); a tapped row opens its notice in a draggable sheet. What each does
// is the controller's.
AppScaffold {
    id: page
    objectName: "noticesPage"

    property AppContainer container: null
    // The controller comes from the container; a test may hand in its own.
    property NoticesController controller: ownController
    readonly property int view: controller.view

    title: "공지사항"

    NoticesController {
        id: ownController
        container: page.container
    }

    // The list is fetched once the page is on screen.
    Component.onCompleted: Qt.callLater(() => page.controller.start()) // qmllint disable type

    SearchBarWidget {
        id: search
        objectName: "noticeSearch"
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }
        hintText: "공지사항 검색"
        onEdited: (text) => page.controller.search(text)
    }

    Item {
        anchors { left: parent.left; right: parent.right; top: search.bottom; topMargin: 16; bottom: parent.bottom }

        Spinner {
            objectName: "noticeSpinner"
            anchors.centerIn: parent
            visible: page.view === NoticesController.Spinner
        }

        EmptyState {
            objectName: "noticeEmpty"
            anchors.fill: parent
            visible: page.view === NoticesController.Empty
            icon: Icons.megaphone
            title: "검색 결과가 없습니다"
        }

        ListView {
            objectName: "noticeList"
            anchors.fill: parent
            visible: page.view === NoticesController.List
            clip: true
            model: page.controller.notices

            delegate: Item {
                id: row

                required property noticeItem modelData

                objectName: "noticeRow"
                width: ListView.view.width
                height: lines.height + 16 + 1

                MouseArea {
                    anchors.fill: parent
                    onClicked: page.controller.open(row.modelData.noticeId)
                }

                Column {
                    id: lines
                    objectName: "noticeLines"
                    anchors { left: parent.left; leftMargin: 20; right: arrow.left; rightMargin: 8; top: parent.top; topMargin: 8 }
                    spacing: 4

                    Row {
                        objectName: "noticeTitleLine"
                        width: parent.width
                        spacing: row.modelData.isPinned ? 6 : 0

                        Icon {
                            objectName: "noticePin"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: row.modelData.isPinned
                            code: Icons.pin
                            size: 14
                            color: Theme.primary
                        }

                        AppText {
                            objectName: "noticeTitle"
                            width: parent.width - (row.modelData.isPinned ? 20 : 0)
                            text: row.modelData.title
                            color: Theme.onSurface
                            font: Theme.withWeight(Theme.bodyLarge, Font.DemiBold)
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                    }

                    // The date stays whole; a long category is cut.
                    Row {
                        id: meta
                        objectName: "noticeMetaLine"
                        width: parent.width
                        spacing: 8

                        Rectangle {
                            objectName: "noticeCategory"
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.max(0, Math.min(categoryText.implicitWidth + 12,
                                                        meta.width - meta.spacing - date.implicitWidth))
                            height: categoryText.implicitHeight + 4
                            radius: 4
                            color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.1)

                            AppText {
                                id: categoryText
                                objectName: "noticeCategoryText"
                                anchors.centerIn: parent
                                width: Math.max(0, Math.min(implicitWidth, parent.width - 12))
                                text: row.modelData.category
                                color: Theme.primary
                                font.family: Theme.fontFamily
                                font.pixelSize: 10
                                elide: Text.ElideRight
                                maximumLineCount: 1
                            }
                        }

                        AppText {
                            id: date
                            objectName: "noticeDate"
                            anchors.verticalCenter: parent.verticalCenter
                            text: row.modelData.dateText
                            color: Theme.onSurfaceVariant
                            font: Theme.bodySmall
                        }
                    }
                }

                Icon {
                    id: arrow
                    objectName: "noticeArrow"
                    anchors { right: parent.right; rightMargin: 20; verticalCenter: parent.verticalCenter }
                    code: Icons.chevronRight
                    size: 16
                    color: Theme.onSurfaceVariant
                }

                Rectangle {
                    objectName: "noticeDivider"
                    anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                    height: 1
                    color: Theme.divider
                }
            }
        }
    }
}
