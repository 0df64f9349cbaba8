import QtQuick
import Lumo

// The menu tab: four cards of rows (account, music, application, support)
// and the red logout button. The dark-mode switch and its icon follow the
// application state; only the switch changes the theme.
AppScaffold {
    id: page
    objectName: "menuPage"

    property AppContainer container: null
    // The controller comes from the container; a test may hand in its own.
    property MenuController controller: ownController
    property AppNotifier appNotifier: container ? container.appProvider : null
    readonly property bool dark: appNotifier !== null && appNotifier.isDark

    title: "전체 메뉴"
    showBackButton: false

    MenuController {
        id: ownController
        container: page.container
    }

    Flickable {
        id: flick
        objectName: "menuList"
        anchors.fill: parent
        contentHeight: logout.y + logout.height + 20
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: cards
            x: 16
            y: 20
            width: flick.width - 32
            spacing: 20

            MenuSectionCard {
                objectName: "menuAccountSection"
                width: parent.width
                title: "내정보 관리"

                MenuItem {
                    objectName: "menuUserInfo"
                    icon: Icons.user
                    title: "회원정보"
                    actionable: true
                    onTapped: page.controller.open("/user-info")
                }
                MenuItem {
                    objectName: "menuStoreInfo"
                    icon: Icons.store
                    title: "매장정보"
                    actionable: true
                    onTapped: page.controller.open("/store-info")
                }
            }

            MenuSectionCard {
                objectName: "menuMusicSection"
                width: parent.width
                title: "음악 관리"

                MenuItem {
                    objectName: "menuMyAlbums"
                    icon: Icons.disc3
                    title: "내 앨범"
                    actionable: true
                    onTapped: page.controller.openMyAlbums()
                }
            }

            MenuSectionCard {
                objectName: "menuAppSection"
                width: parent.width
                title: "앱 설정"

                MenuItem {
                    objectName: "menuDarkMode"
                    icon: page.dark ? Icons.moon : Icons.sun
                    title: "다크 모드"

                    AppSwitch {
                        objectName: "darkModeSwitch"
                        checked: page.dark
                        onToggled: if (page.appNotifier) page.appNotifier.toggleDarkMode()
                    }
                }
                MenuItem {
                    objectName: "menuAppSettings"
                    icon: Icons.settings
                    title: "앱 기능 설정"
                    actionable: true
                    onTapped: page.controller.open("/app-settings")
                }
                MenuItem {
                    objectName: "menuVersion"
                    icon: Icons.info
                    title: "버전 정보"
                    trailingText: page.controller.versionText
                    actionable: true
                    onTapped: page.controller.open("/app-info")
                }
            }

            MenuSectionCard {
                objectName: "menuSupportSection"
                width: parent.width
                title: "고객센터"

                MenuItem {
                    objectName: "menuNotices"
                    icon: Icons.bell
                    title: "공지사항"
                    actionable: true
                    onTapped: page.controller.open("/notices")
                }
                MenuItem {
                    objectName: "menuInquiry"
                    icon: Icons.messageSquare
                    title: "1:1 문의"
                    actionable: true
                    onTapped: page.controller.open("/inquiry")
                }
            }
        }

        // Below the cards, 24 from the last one: the column's own spacing
        // is the cards' 20.
        TextButton {
            id: logout
            objectName: "logoutButton"
            x: cards.x
            y: cards.y + cards.height + 24
            width: cards.width
            text: "로그아웃"
            color: Theme.red
            weight: Font.DemiBold
            onClicked: page.controller.logout()
        }
    }
}
