import QtQuick
import Lumo

// The user information screen: the avatar, name and e-mail, then the basic
// information, the sign-in way and the subscription in cards, and the
// account deletion button. Everything follows the sign-in and subscription
// states through the controller; opening the screen fetches the
// subscription again.
AppScaffold {
    id: page
    objectName: "userInfoPage"

    property AppContainer container: null
    // The controller comes from the container; a test may hand in its own.
    property UserInfoController controller: ownController

    title: "회원정보"

    UserInfoController {
        id: ownController
        container: page.container
    }

    Component.onCompleted: Qt.callLater(() => page.controller.open()) // qmllint disable type

    component SectionHeader: AppText {
        width: parent ? parent.width : 0
        leftPadding: 8
        color: Theme.onSurfaceVariant
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySmall.pixelSize
        font.weight: Font.Bold
        font.letterSpacing: 0.8
    }

    component Card: Rectangle {
        default property alias rows: cardRows.data
        width: parent ? parent.width : 0
        height: cardRows.height
        radius: 16
        color: Theme.surfaceContainer
        border.width: 1
        border.color: Theme.divider
        clip: true

        Column {
            id: cardRows
            width: parent.width
        }
    }

    component InfoRow: Item {
        id: infoRow
        property int icon: 0
        property string label
        property string value
        property bool divider: false

        width: parent ? parent.width : 0
        height: rowContent.height + (divider ? 1 : 0)

        Item {
            id: rowContent
            width: parent.width
            height: Math.max(rowLabel.implicitHeight, 20) + 32

            Icon {
                id: rowIcon
                objectName: "infoRowIcon"
                anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
                code: infoRow.icon
                size: 20
                color: Theme.onSurfaceVariant
            }
            AppText {
                id: rowLabel
                objectName: "infoRowLabel"
                anchors { left: rowIcon.right; leftMargin: 12; verticalCenter: parent.verticalCenter }
                text: infoRow.label
                color: Theme.onSurface
                font: Theme.withWeight(Theme.bodyMedium, Font.Medium)
            }
            AppText {
                objectName: "infoRowValue"
                anchors {
                    left: rowLabel.right; leftMargin: 12
                    right: parent.right; rightMargin: 16
                    verticalCenter: parent.verticalCenter
                }
                horizontalAlignment: Text.AlignRight
                text: infoRow.value
                color: Theme.onSurface
                font: Theme.bodyMedium
                elide: Text.ElideRight
            }
        }

        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            visible: infoRow.divider
            height: 1
            color: Theme.divider
        }
    }

    Flickable {
        id: flick
        objectName: "userInfoList"
        anchors.fill: parent
        contentHeight: content.height + 48
        boundsBehavior: Flickable.DragOverBounds
        clip: true

        // A pull asks for the subscription again.
        PullToRefresh {
            flickable: flick
            refreshing: page.controller.refreshing
            onRefresh: page.controller.refresh()
        }

        Column {
            id: content
            x: 24
            y: 24
            width: flick.width - 48

            Item { width: 1; height: 8 }

            // The avatar: the picture in a teal ring, or the person icon when
            // there is none or it does not load.
            Item {
                id: avatar
                objectName: "userAvatar"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 96
                height: 96
                readonly property bool showsImage: picture.status === Image.Ready

                // A soft shadow of the disc, 4 pixels down (tools/shadows).
                Shadow {
                    anchors.fill: parent
                    margin: 13
                    offsetY: 4
                    source: "qrc:/assets/images/avatar-shadow.png"
                }

                Rectangle {
                    id: ring
                    anchors.fill: parent
                    radius: width / 2
                    color: Theme.surfaceContainer
                }

                Icon {
                    objectName: "userAvatarFallback"
                    anchors.centerIn: parent
                    visible: !avatar.showsImage
                    code: Icons.user
                    size: 40
                    color: Theme.onSurfaceVariant
                }

                // Round where shaders run; square under the software renderer.
                RoundedImage {
                    id: picture
                    anchors.fill: parent
                    source: page.controller.profileImageUrl
                    borderRadius: width / 2
                    visible: avatar.showsImage
                }

                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: "transparent"
                    border.width: 4
                    border.color: "#1E9D8C"
                }
            }

            Item { width: 1; height: 16 }

            AppText {
                objectName: "userName"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: page.controller.name
                color: Theme.onSurface
                font: Theme.withWeight(Theme.titleLarge, Font.Bold)
                elide: Text.ElideRight
            }

            Item { width: 1; height: 4; visible: page.controller.email.length > 0 }

            AppText {
                objectName: "userEmail"
                width: parent.width
                visible: page.controller.email.length > 0
                horizontalAlignment: Text.AlignHCenter
                text: page.controller.email
                color: Theme.onSurfaceVariant
                font: Theme.bodyMedium
                elide: Text.ElideRight
            }

            Item { width: 1; height: 32 }

            SectionHeader { objectName: "basicSection"; text: "기본 정보" }
            Item { width: 1; height: 12 }
            Card {
                objectName: "basicCard"
                InfoRow {
                    objectName: "nicknameRow"
                    icon: Icons.user
                    label: "닉네임"
                    value: page.controller.name
                    divider: true
                }
                InfoRow {
                    objectName: "emailRow"
                    icon: Icons.mail
                    label: "소셜 이메일"
                    value: page.controller.email.length > 0 ? page.controller.email : "-"
                }
            }

            Item { width: 1; height: 24 }

            SectionHeader { objectName: "accountSection"; text: "계정 정보" }
            Item { width: 1; height: 12 }
            Card {
                objectName: "accountCard"
                Item {
                    width: parent.width
                    height: Math.max(loginLabel.implicitHeight, 20) + 32

                    Icon {
                        id: loginIcon
                        objectName: "loginMethodIcon"
                        anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
                        code: Icons.logIn
                        size: 20
                        color: Theme.onSurfaceVariant
                    }
                    AppText {
                        id: loginLabel
                        objectName: "loginMethodLabel"
                        anchors { left: loginIcon.right; leftMargin: 12; verticalCenter: parent.verticalCenter }
                        text: "로그인 방식"
                        color: Theme.onSurface
                        font: Theme.withWeight(Theme.bodyMedium, Font.Medium)
                    }
                    Row {
                        anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                        spacing: 8

                        Rectangle {
                            objectName: "providerBadge"
                            anchors.verticalCenter: parent.verticalCenter
                            width: 20
                            height: 20
                            radius: 10
                            color: page.controller.badgeColor

                            AppText {
                                objectName: "providerBadgeLetter"
                                anchors.centerIn: parent
                                text: page.controller.badgeLetter
                                color: page.controller.badgeLetterColor
                                font.family: Theme.fontFamily
                                font.pixelSize: 10
                                font.weight: Font.Bold
                            }
                        }
                        AppText {
                            objectName: "providerLabel"
                            anchors.verticalCenter: parent.verticalCenter
                            text: page.controller.providerLabel
                            color: Theme.onSurface
                            font: Theme.bodyMedium
                        }
                    }
                }
            }

            Item { width: 1; height: 24 }

            SectionHeader { objectName: "subscriptionSection"; text: "구독 정보" }
            Item { width: 1; height: 12 }
            Card {
                objectName: "subscriptionCard"

                Repeater {
                    model: page.controller.subscriptionRows
                    delegate: InfoRow {
                        required property subscriptionInfoRow modelData
                        required property int index
                        objectName: "subscriptionRow" + index
                        icon: modelData.icon
                        label: modelData.label
                        value: modelData.value
                        divider: index < page.controller.subscriptionRows.length - 1
                    }
                }

                // No subscription known yet: loading, or why not.
                AppText {
                    objectName: "subscriptionNote"
                    visible: page.controller.subscriptionNote.length > 0
                    width: parent.width
                    padding: 16
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: page.controller.subscriptionNote
                    color: Theme.onSurfaceVariant
                    font: Theme.bodyMedium
                }
            }

            Item { width: 1; height: 32 }

            // "회원 탈퇴": muted, outlined in the divider colour.
            Rectangle {
                id: deleteButton
                objectName: "deleteAccountButton"
                readonly property color tint: Theme.dark ? "#737373" : "#A3A3A3"
                width: parent.width
                height: deleteRow.height + 32
                radius: 16
                color: deleteArea.pressed ? Qt.rgba(tint.r, tint.g, tint.b, 0.12) : "transparent"
                border.width: 1
                border.color: Theme.divider
                Accessible.role: Accessible.Button
                Accessible.name: "회원 탈퇴"

                Row {
                    id: deleteRow
                    objectName: "deleteAccountContent"
                    anchors.centerIn: parent
                    spacing: 8

                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        code: Icons.trash2
                        size: 20
                        color: deleteButton.tint
                    }
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "회원 탈퇴"
                        color: deleteButton.tint
                        font: Theme.withWeight(Theme.labelLarge, Font.DemiBold)
                    }
                }

                MouseArea {
                    id: deleteArea
                    anchors.fill: parent
                    onClicked: page.controller.deleteAccount()
                }
            }
        }
    }
}
