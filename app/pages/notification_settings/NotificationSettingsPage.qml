import QtQuick
import Lumo

// The notification settings screen: the server's six switches in three
// sections, the information box, and the save button fixed at the bottom.
// The switches show the controller's copy; an inactive row is dimmed.
AppScaffold {
    id: page
    objectName: "notificationSettingsPage"

    property AppContainer container: null
    // The controller comes from the container; a test may hand in its own.
    property NotificationSettingsController controller: ownController
    readonly property notificationSettings shown: controller.shown
    readonly property notificationSettings enabledRows: controller.enabledRows

    title: "알림 설정"

    NotificationSettingsController {
        id: ownController
        container: page.container
    }

    // The settings are fetched once the page is on screen.
    Component.onCompleted: Qt.callLater(() => page.controller.open()) // qmllint disable type

    // A switch row of the screen, bound to one field of the shown settings
    // (its value and enabled flag name the field, so the linter checks it).
    component FieldTile: SettingSwitchTile {
        property string field
        width: parent ? parent.width : 0
        objectName: field + "Tile"
        opacity: enabled ? 1 : 0.4
        onToggled: (value) => page.controller.setSwitch(field, value)
    }

    bottomContent: Item {
        width: parent.width
        height: saveButton.height

        Rectangle {
            objectName: "saveDivider"
            x: -16
            y: -16
            width: parent.width + 32
            height: 1
            color: Theme.divider
        }

        RaisedButton {
            id: saveButton
            objectName: "saveButton"
            width: parent.width
            enabled: !page.controller.busy
            onClicked: page.controller.save()

            Row {
                anchors.centerIn: parent
                spacing: 8

                Item {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 18
                    height: 18

                    Icon {
                        anchors.centerIn: parent
                        visible: !page.controller.busy
                        code: Icons.save
                        size: 18
                        color: Theme.buttonForeground
                    }
                    Spinner {
                        objectName: "saveSpinner"
                        anchors.fill: parent
                        visible: page.controller.busy
                        color: Theme.buttonForeground
                    }
                }

                AppText {
                    objectName: "saveLabel"
                    anchors.verticalCenter: parent.verticalCenter
                    text: page.controller.busy ? "저장 중..." : "설정 저장"
                    color: Theme.buttonForeground
                    font: Theme.withWeight(Theme.labelLarge, Font.Bold)
                }
            }
        }
    }

    Spinner {
        objectName: "settingsSpinner"
        anchors.centerIn: parent
        visible: page.controller.showSpinner
    }

    Flickable {
        id: flick
        objectName: "settingsSections"
        anchors.fill: parent
        visible: !page.controller.showSpinner
        contentHeight: sections.height + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: sections
            x: 16
            y: 16
            width: flick.width - 32
            spacing: 24

            SettingsSection {
                width: parent.width
                title: "전체 알림"

                FieldTile {
                    field: "notificationEnabled"
                    value: page.shown.notificationEnabled
                    enabled: page.enabledRows.notificationEnabled
                    title: "알림 수신"
                    subtitle: "모든 푸시 알림의 마스터 스위치"
                    icon: Icons.bell
                }
            }

            SettingsSection {
                width: parent.width
                title: "유형별 알림"

                FieldTile {
                    field: "noticeNotification"
                    value: page.shown.noticeNotification
                    enabled: page.enabledRows.noticeNotification
                    title: "공지/서비스 알림"
                    subtitle: "서비스 점검, 약관 변경, 중요 공지"
                    icon: Icons.megaphone
                }
                SettingsDivider {}
                FieldTile {
                    field: "contentNotification"
                    value: page.shown.contentNotification
                    enabled: page.enabledRows.contentNotification
                    title: "콘텐츠 업데이트"
                    subtitle: "새 루모리스트, 신규 음원 추가"
                    icon: Icons.music
                }
                SettingsDivider {}
                FieldTile {
                    field: "subscriptionNotification"
                    value: page.shown.subscriptionNotification
                    enabled: page.enabledRows.subscriptionNotification
                    title: "구독/결제 알림"
                    subtitle: "만료 임박, 결제 실패, 플랜 변경"
                    icon: Icons.creditCard
                }
                SettingsDivider {}
                FieldTile {
                    field: "marketingNotification"
                    value: page.shown.marketingNotification
                    enabled: page.enabledRows.marketingNotification
                    title: "마케팅/프로모션"
                    subtitle: "이벤트, 할인, 신기능 안내"
                    icon: Icons.tag
                }
            }

            SettingsSection {
                width: parent.width
                title: "야간 알림"

                FieldTile {
                    field: "nightNotificationEnabled"
                    value: page.shown.nightNotificationEnabled
                    enabled: page.enabledRows.nightNotificationEnabled
                    title: "야간 알림 허용 (21시~08시)"
                    subtitle: "마케팅/프로모션 알림만 해당"
                    icon: Icons.moon
                }
            }

            Rectangle {
                objectName: "lawInfoBox"
                width: parent.width
                height: info.height + 32
                radius: 12
                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.08)

                Row {
                    id: info
                    x: 16
                    y: 16
                    width: parent.width - 32
                    spacing: 12

                    Icon {
                        code: Icons.info
                        size: 20
                        color: Theme.primary
                    }

                    Column {
                        width: info.width - 20 - info.spacing
                        spacing: 6

                        AppText {
                            width: parent.width
                            text: "정보통신망법 안내"
                            color: Theme.onSurface
                            font: Theme.withWeight(Theme.bodyMedium, Font.Bold)
                        }
                        AppText {
                            objectName: "lawInfoText"
                            width: parent.width
                            text: "정보통신망법에 따라 마케팅/프로모션 알림은 21시~08시 사이에 발송이 제한됩니다. 야간 알림 허용을 켜시면 이 시간대에도 마케팅 알림을 받으실 수 있습니다.\n\n공지, 콘텐츠 업데이트, 구독/결제, 문의 답변 알림은 시간 제한 없이 발송됩니다."
                            color: Theme.muted
                            font: Theme.bodySmall
                            wrapMode: Text.Wrap
                            lineHeight: 1.3
                        }
                    }
                }
            }
        }
    }
}
