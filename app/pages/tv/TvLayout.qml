import QtQuick
import Lumo

// The TV route's frame: an 80-point rail (플레이어, 홈, 계정 정보, 종료) beside
// the content, which keeps the home view given as this item's children and
// the account screen alive and shows one of them. Keys travel, inside out:
// the focused control, the media keys and Space (controller), then the
// outermost handler, which restarts the auto-play countdown for every key
// that got this far and takes the back key.
//
//   TvLayout {
//       container: ...
//       onRequestContentFocus: home.requestFocusFirstCard()
//       onNavFocusReady: (node) => ...
//       TvHomePage { id: home }
//   }
FocusScope {
    id: layout
    objectName: "tvLayout"

    property AppContainer container: null
    property alias controller: controller
    default property alias homeContent: homeSlot.data
    readonly property Item accountPage: accountPage

    // The shell moves the focus into the home content.
    signal requestContentFocus()
    // Once, after the first frame: the rail's 홈 item, the home's way back.
    signal navFocusReady(Item node)

    function focusNav(index) {
        const item = navRepeater.itemAt(index)
        if (item)
            item.button.forceActiveFocus() // qmllint disable type
    }

    TvLayoutController {
        id: controller
        container: layout.container
        onNavFocusRequested: (index) => layout.focusNav(index)
        onContentFocusRequested: layout.requestContentFocus()
        onAccountFocusRequested: (afterFrame) => {
            if (afterFrame)
                layout._accountFocusPending = true
            else
                accountPage.requestFocus()
        }
    }

    property bool _firstFrameSeen: false
    property bool _accountFocusPending: false

    Connections {
        target: layout.Window.window
        enabled: !layout._firstFrameSeen || layout._accountFocusPending
        function onFrameSwapped() {
            if (!layout._firstFrameSeen) {
                layout._firstFrameSeen = true
                layout.navFocusReady(navRepeater.itemAt(TvLayoutController.HomeItem).button) // qmllint disable type
            }
            if (layout._accountFocusPending) {
                layout._accountFocusPending = false
                accountPage.requestFocus()
            }
        }
    }

    Keys.onPressed: (event) => {
        controller.keySeen()
        if (event.key === Qt.Key_Back && !event.isAutoRepeat) {
            event.accepted = true
            controller.handleBack()
        }
    }
    Keys.onReleased: (event) => controller.keySeen()

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    // The media keys work wherever the focus is below this scope.
    FocusScope {
        id: keyHandler
        anchors.fill: parent
        focus: true

        Keys.onPressed: (event) => {
            event.accepted = controller.handleMediaKey(event.key, event.isAutoRepeat ? "repeat" : "down")
        }

        FocusScope {
            id: rail
            objectName: "tvNavRail"
            width: 80
            anchors { top: parent.top; bottom: parent.bottom; left: parent.left }
            focus: true

            Column {
                anchors.centerIn: parent

                Repeater {
                    id: navRepeater
                    model: controller.navItems

                    Item {
                        id: navSlot
                        required property navEntry modelData
                        required property int index
                        readonly property alias button: navButton
                        width: 80
                        height: navButton.height + 16

                        TvNavButton {
                            id: navButton
                            objectName: "nav_" + navSlot.modelData.label
                            anchors.centerIn: parent
                            icon: navSlot.modelData.icon
                            label: navSlot.modelData.label
                            selected: navSlot.index === controller.selectedNavIndex
                            autofocus: navSlot.index === TvLayoutController.HomeItem
                                       && controller.currentIndex === 0
                            keyFilter: (event, kind) => controller.handleNavKey(navSlot.index, event.key, kind)
                            onSelect: controller.selectNav(navSlot.index)
                        }
                    }
                }
            }
        }

        Item {
            id: contentArea
            objectName: "tvContent"
            anchors { top: parent.top; bottom: parent.bottom; left: rail.right; right: parent.right }

            FocusScope {
                id: homeSlot
                objectName: "tvHomeContent"
                anchors.fill: parent
                visible: controller.currentIndex === 0
            }

            TvAccountPage {
                id: accountPage
                objectName: "tvAccountContent"
                anchors.fill: parent
                container: layout.container
                visible: controller.currentIndex === 1
            }
        }
    }
}
