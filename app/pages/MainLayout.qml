import QtQuick
import Lumo

// The tab shell: the current tab's navigator (the content), the
// background-mode button in the top-right corner, the divider and the tab
// bar. What a tap, the back key (passed on by the router's view) or a
// press does is the controller's.
FocusScope {
    id: layout
    objectName: "mainLayout"

    property AppContainer container: null
    default property alias content: body.data
    readonly property MainLayoutController controller: layoutController

    MainLayoutController {
        id: layoutController
        container: layout.container
    }

    Item {
        id: body
        anchors { left: parent.left; right: parent.right; top: parent.top; bottom: divider.top }
        focus: true
    }

    Rectangle {
        id: backgroundModeButton
        objectName: "backgroundModeButton"
        anchors { top: parent.top; right: parent.right; topMargin: 12; rightMargin: 12 }
        width: 40
        height: 40
        radius: 20
        color: Qt.rgba(0, 0, 0, backgroundModeArea.pressed ? 0.5 : 0.3)
        Accessible.role: Accessible.Button
        Accessible.name: layoutController.backgroundModeTooltip

        Icon {
            anchors.centerIn: parent
            code: layoutController.backgroundModeIcon
            size: 20
            color: "white"
        }

        MouseArea {
            id: backgroundModeArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: layoutController.toggleBackgroundMode()
        }

        AppToolTip {
            visible: backgroundModeArea.containsMouse
            text: layoutController.backgroundModeTooltip
        }
    }

    Rectangle {
        id: divider
        anchors { left: parent.left; right: parent.right; bottom: tabBar.top }
        height: 1
        color: Theme.divider
    }

    Rectangle {
        id: tabBar
        objectName: "mainTabBar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 56
        color: Theme.navBarBackground

        Row {
            anchors.fill: parent

            Repeater {
                model: layoutController.tabs

                Item {
                    id: tab
                    required property navEntry modelData
                    required property int index
                    readonly property bool selected: index === layoutController.currentTab
                    readonly property color tint: selected ? Theme.navBarSelected : Theme.navBarUnselected

                    objectName: "mainTab" + index
                    width: tabBar.width / 4
                    height: tabBar.height
                    Accessible.role: Accessible.PageTab
                    Accessible.name: tab.modelData.label

                    Column {
                        anchors.centerIn: parent
                        spacing: 2

                        Icon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            code: tab.modelData.icon
                            size: 24
                            color: tab.tint
                        }

                        AppText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: tab.modelData.label
                            color: tab.tint
                            font: tab.selected ? Theme.labelMedium : Theme.labelSmall
                        }
                    }

                    MouseArea {
                        anchors.fill: parent
                        onClicked: layoutController.tapTab(tab.index)
                    }
                }
            }
        }
    }

    // Sees every press in the layout, and lets it through to what is below.
    MouseArea {
        anchors.fill: parent
        z: 1000
        onPressed: (mouse) => {
            layoutController.pointerDown()
            mouse.accepted = false
        }
    }
}
