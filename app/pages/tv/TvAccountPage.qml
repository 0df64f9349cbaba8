import QtQuick
import Lumo

// The TV layout's account content: who is signed in (from the token store,
// read once) and the logout button with its confirmation.
FocusScope {
    id: page
    objectName: "tvAccountPage"

    property AppContainer container: null
    property alias controller: controller

    // The layout's arrow right and its switch to this content.
    function requestFocus() { logoutButton.forceActiveFocus() }

    TvAccountController {
        id: controller
        container: page.container
    }

    Rectangle {
        anchors.fill: parent
        color: "black"
    }

    Column {
        anchors { left: parent.left; right: parent.right; top: parent.top }

        Item {
            width: parent.width
            height: title.implicitHeight + 48

            AppText {
                id: title
                objectName: "tvAccountTitle"
                anchors { left: parent.left; leftMargin: 48; verticalCenter: parent.verticalCenter }
                text: "로그인 정보"
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 28
                font.bold: true
            }
        }

        Item {
            width: parent.width
            height: card.height

            Rectangle {
                id: card
                objectName: "tvAccountCard"
                anchors { left: parent.left; right: parent.right; leftMargin: 48; rightMargin: 48 }
                height: (controller.hasUser ? rows.implicitHeight : spinner.height) + 48
                radius: 16
                color: Qt.rgba(1, 1, 1, 0.05)

                Spinner {
                    id: spinner
                    objectName: "tvAccountSpinner"
                    anchors.centerIn: parent
                    visible: !controller.hasUser
                }

                Column {
                    id: rows
                    objectName: "tvAccountRows"
                    anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
                    visible: controller.hasUser

                    Row {
                        spacing: 16
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            code: Icons.user
                            size: 24
                            color: Theme.primary
                        }
                        AppText {
                            objectName: "tvAccountNickname"
                            anchors.verticalCenter: parent.verticalCenter
                            text: controller.nickname
                            color: "white"
                            font.family: Theme.fontFamily
                            font.pixelSize: 22
                            font.weight: Font.DemiBold
                        }
                    }

                    Item { width: 1; height: 16 }

                    Row {
                        spacing: 16
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            code: Icons.mail
                            size: 20
                            color: Qt.rgba(1, 1, 1, 0.54)
                        }
                        AppText {
                            objectName: "tvAccountEmail"
                            anchors.verticalCenter: parent.verticalCenter
                            text: controller.email
                            color: Qt.rgba(1, 1, 1, 0.7)
                            font.family: Theme.fontFamily
                            font.pixelSize: 16
                        }
                    }

                    Item { width: 1; height: 12 }

                    Row {
                        spacing: 16
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            code: Icons.logIn
                            size: 20
                            color: Qt.rgba(1, 1, 1, 0.54)
                        }
                        AppText {
                            objectName: "tvAccountProvider"
                            anchors.verticalCenter: parent.verticalCenter
                            text: controller.providerLabel
                            color: Qt.rgba(1, 1, 1, 0.7)
                            font.family: Theme.fontFamily
                            font.pixelSize: 16
                        }
                    }
                }
            }
        }

        Item { width: 1; height: 32 }

        Item {
            width: parent.width
            height: logoutButton.height

            TvLogoutButton {
                id: logoutButton
                objectName: "tv_logout_btn"
                anchors { left: parent.left; right: parent.right; leftMargin: 48; rightMargin: 48 }
                onSelect: controller.openLogoutDialog()
            }
        }
    }
}
