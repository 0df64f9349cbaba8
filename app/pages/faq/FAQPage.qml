import QtQuick
import QtQuick.Controls
import Lumo

// The FAQ: a search over the questions and answers (on this device), four
// category tabs whose labels fetch their category when tapped, the pages of
// the tabs (swiping fetches nothing), and a footer that leads to the 1:1
// inquiry. What each does is the controller's.
AppScaffold {
    id: page
    objectName: "faqPage"

    property AppContainer container: null
    // The controller comes from the container; a test may hand in its own.
    property FaqController controller: ownController
    readonly property int view: controller.view

    title: "자주 묻는 질문"

    FaqController {
        id: ownController
        container: page.container
    }

    // Every category is fetched once the page is on screen.
    Component.onCompleted: Qt.callLater(() => page.controller.start()) // qmllint disable type

    SearchBarWidget {
        id: search
        objectName: "faqSearch"
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16; topMargin: 16 }
        hintText: "질문 검색"
        onEdited: (text) => page.controller.setQuery(text)
    }

    TabBar {
        id: tabs
        objectName: "faqTabs"
        anchors { left: parent.left; right: parent.right; top: search.bottom; topMargin: 8 }
        currentIndex: page.controller.currentTab
        background: Rectangle {
            color: "transparent"
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 1
                color: Theme.divider
            }
        }

        Repeater {
            model: page.controller.tabLabels

            TabButton {
                id: tabButton
                required property string modelData
                required property int index
                objectName: "faqTabButton"
                width: implicitWidth
                leftPadding: 16
                rightPadding: 16
                text: modelData
                onClicked: page.controller.tapTab(index)

                contentItem: AppText {
                    text: tabButton.text
                    color: tabButton.index === page.controller.currentTab ? Theme.primary : Theme.onSurfaceVariant
                    font: Theme.withWeight(Theme.bodyMedium, Font.DemiBold)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }

                background: Item {
                    Rectangle {
                        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                        height: 2
                        visible: tabButton.index === page.controller.currentTab
                        color: Theme.primary
                    }
                }
            }
        }
    }

    Item {
        id: content
        anchors { left: parent.left; right: parent.right; top: tabs.bottom; bottom: footer.top }

        Spinner {
            objectName: "faqSpinner"
            anchors.centerIn: parent
            visible: page.view === FaqController.Spinner
        }

        EmptyState {
            objectName: "faqError"
            anchors.fill: parent
            visible: page.view === FaqController.Error
            icon: Icons.wifiOff
            title: "FAQ를 불러올 수 없습니다"
            subtitle: "네트워크 연결을 확인하고 다시 시도해주세요."
            actionLabel: "다시 시도"
            action: () => page.controller.retry()
        }

        SwipeView {
            id: pages
            objectName: "faqPages"
            anchors.fill: parent
            visible: page.view === FaqController.Pages
            clip: true
            currentIndex: page.controller.currentTab
            onCurrentIndexChanged: page.controller.swipeTo(currentIndex)

            Repeater {
                model: page.controller.tabLabels.length

                Item {
                    id: tabPage
                    required property int index
                    readonly property var entries: {
                        page.controller.revision
                        return page.controller.entries(index)
                    }

                    ListView {
                        objectName: "faqList"
                        anchors.fill: parent
                        visible: tabPage.entries.length > 0
                        topMargin: 8
                        bottomMargin: 8
                        clip: true
                        model: tabPage.entries

                        delegate: Item {
                            required property faqItemResponse modelData
                            width: ListView.view.width
                            height: tile.height + 4

                            FaqTile {
                                id: tile
                                objectName: "faqTile"
                                x: 16
                                y: 2
                                width: parent.width - 32
                                height: implicitHeight
                                question: parent.modelData.question
                                answer: parent.modelData.answer
                            }
                        }
                    }

                    Column {
                        objectName: "faqEmpty"
                        anchors.centerIn: parent
                        width: parent.width - 48
                        visible: tabPage.entries.length === 0

                        Rectangle {
                            objectName: "faqEmptyIcon"
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 60
                            height: 60
                            radius: 30
                            color: Theme.surfaceContainer

                            Icon {
                                anchors.centerIn: parent
                                code: Icons.search
                                size: 28
                                color: Theme.onSurfaceVariant
                            }
                        }

                        Item { width: 1; height: 12 }

                        AppText {
                            objectName: "faqEmptyText"
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: {
                                page.controller.revision
                                return page.controller.emptyText()
                            }
                            color: Theme.onSurfaceVariant
                            font: Theme.withWeight(Theme.bodyMedium, Font.Medium)
                            wrapMode: Text.Wrap
                        }

                        Item { width: 1; height: 16; visible: reset.visible }

                        Rectangle {
                            id: reset
                            objectName: "faqReset"
                            anchors.horizontalCenter: parent.horizontalCenter
                            visible: page.controller.query !== ""
                            width: resetLabel.implicitWidth + 40
                            height: 40
                            radius: 20
                            color: "transparent"
                            border.color: Theme.divider
                            border.width: 1

                            AppText {
                                id: resetLabel
                                anchors.centerIn: parent
                                text: "초기화"
                                color: Theme.primary
                                font: Theme.withWeight(Theme.bodyMedium, Font.DemiBold)
                            }

                            MouseArea {
                                anchors.fill: parent
                                onClicked: {
                                    search.text = ""
                                    page.controller.clearQuery()
                                }
                            }
                        }
                    }
                }
            }
        }
    }

    Item {
        id: footer
        objectName: "faqFooter"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: footerColumn.height + 32

        Rectangle {
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: 1
            color: Theme.divider
        }

        Column {
            id: footerColumn
            anchors.centerIn: parent

            AppText {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "찾으시는 질문이 없으신가요?"
                color: Theme.onSurfaceVariant
                font: Theme.bodySmall
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter

                AppText {
                    objectName: "faqInquiryLink"
                    text: "1:1 문의"
                    color: Theme.primary
                    font: Theme.withWeight(Theme.bodySmall, Font.Bold)

                    MouseArea {
                        anchors.fill: parent
                        anchors.margins: -6
                        cursorShape: Qt.PointingHandCursor
                        onClicked: page.controller.openInquiry()
                    }
                }

                AppText {
                    text: "를 통해 직접 문의해주세요."
                    color: Theme.onSurfaceVariant
                    font: Theme.bodySmall
                }
            }
        }
    }
}
