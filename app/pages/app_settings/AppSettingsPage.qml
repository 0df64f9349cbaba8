import QtQuick
import Lumo

// The application settings screen: the switches of each section, the daily
// schedule with its time rows, the desktop's background mode and picker, the
// information box, and the reset button fixed at the bottom. Every change is
// stored at once; there is no save button.
AppScaffold {
    id: page
    objectName: "appSettingsPage"

    property AppContainer container: null
    // The controller comes from the container; a test may hand in its own.
    property AppSettingsController controller: ownController

    title: "앱기능 설정"

    AppSettingsController {
        id: ownController
        container: page.container
    }

    // A row that opens something: leading icon, title (and subtitle), the
    // value at the end when there is one, and a forward chevron.
    component LinkRow: Item {
        id: link
        property int icon: 0
        property color iconColor: Theme.muted
        property string title
        property string subtitle
        property string value
        signal clicked()

        width: parent ? parent.width : 0
        implicitHeight: Math.max(texts.implicitHeight, 24) + 20

        Rectangle {
            anchors.fill: parent
            color: Theme.onSurface
            opacity: area.pressed ? 0.08 : 0
        }

        Icon {
            id: leading
            anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
            code: link.icon
            size: 20
            color: link.iconColor
        }

        Column {
            id: texts
            anchors {
                left: leading.right; leftMargin: 12
                right: valueText.left; rightMargin: 8
                verticalCenter: parent.verticalCenter
            }
            spacing: 2

            AppText {
                width: parent.width
                text: link.title
                color: Theme.onSurface
                font: Theme.withWeight(Theme.bodyMedium, Font.Medium)
                wrapMode: Text.Wrap
            }
            AppText {
                width: parent.width
                visible: link.subtitle.length > 0
                text: link.subtitle
                color: Theme.muted
                font: Theme.bodySmall
                wrapMode: Text.Wrap
            }
        }

        AppText {
            id: valueText
            objectName: "linkRowValue"
            anchors { right: chevron.left; rightMargin: 4; verticalCenter: parent.verticalCenter }
            text: link.value
            color: Theme.primary
            font: Theme.withWeight(Theme.bodyMedium, Font.Bold)
        }

        Icon {
            id: chevron
            anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
            code: Icons.chevronRight
            size: 20
            color: Theme.muted
        }

        MouseArea {
            id: area
            anchors.fill: parent
            onClicked: link.clicked()
        }
    }

    bottomContent: Item {
        width: parent.width
        height: resetButton.height

        Rectangle {
            objectName: "resetDivider"
            x: -16
            y: -16
            width: parent.width + 32
            height: 1
            color: Theme.divider
        }

        Rectangle {
            id: resetButton
            objectName: "resetButton"
            width: parent.width
            height: 48
            radius: Theme.buttonRadius
            color: "transparent"
            border.width: 1
            border.color: Theme.outline
            activeFocusOnTab: true
            Accessible.role: Accessible.Button
            Accessible.name: resetLabel.text

            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: Theme.onSurface
                opacity: resetArea.pressed ? 0.08 : 0
            }

            Row {
                anchors.centerIn: parent
                spacing: 8

                Icon {
                    anchors.verticalCenter: parent.verticalCenter
                    code: Icons.rotateCcw
                    size: 18
                    color: Theme.onSurface
                }
                AppText {
                    id: resetLabel
                    anchors.verticalCenter: parent.verticalCenter
                    text: "기본값으로 초기화"
                    color: Theme.onSurface
                    font: Theme.withWeight(Theme.labelLarge, Font.Bold)
                }
            }

            MouseArea {
                id: resetArea
                anchors.fill: parent
                onClicked: page.controller.resetToDefaults()
            }
        }
    }

    Flickable {
        id: flick
        objectName: "settingsSections"
        anchors.fill: parent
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
                title: "음악 재생"

                SettingSwitchTile {
                    objectName: "autoPlayTile"
                    width: parent.width
                    title: "앱 실행 시 자동 재생"
                    subtitle: "앱을 열면 자동으로 음악이 재생됩니다"
                    icon: Icons.music
                    value: page.controller.autoPlay
                    onToggled: (value) => page.controller.setAutoPlay(value)
                }
            }

            SettingsSection {
                width: parent.width
                title: "음질 및 데이터"

                SettingSwitchTile {
                    objectName: "wifiOnlyTile"
                    width: parent.width
                    title: "Wi-Fi 전용 스트리밍"
                    subtitle: "모바일 데이터 사용을 차단합니다"
                    icon: Icons.wifi
                    value: page.controller.wifiOnly
                    onToggled: (value) => page.controller.setWifiOnly(value)
                }
            }

            SettingsSection {
                width: parent.width
                title: "알림"

                SettingSwitchTile {
                    objectName: "notificationsTile"
                    width: parent.width
                    title: "푸시 알림"
                    subtitle: "앱 알림 전체 설정"
                    icon: Icons.bell
                    value: page.controller.notificationsEnabled
                    onToggled: (value) => page.controller.setNotificationsEnabled(value)
                }
                SettingsDivider {}
                SettingSwitchTile {
                    objectName: "newSongsTile"
                    width: parent.width
                    title: "신규 플레이리스트"
                    subtitle: "새로운 플레이리스트 추가 시 알림"
                    indented: true
                    value: page.controller.newSongsShown
                    enabled: page.controller.dependentRowsEnabled
                    opacity: enabled ? 1 : 0.4
                    onToggled: (value) => page.controller.setNotifyNewSongs(value)
                }
                SettingsDivider {}
                SettingSwitchTile {
                    objectName: "updatesTile"
                    width: parent.width
                    title: "앱 업데이트"
                    subtitle: "새 버전 출시 시 알림"
                    indented: true
                    value: page.controller.updatesShown
                    enabled: page.controller.dependentRowsEnabled
                    opacity: enabled ? 1 : 0.4
                    onToggled: (value) => page.controller.setNotifyUpdates(value)
                }
            }

            SettingsSection {
                width: parent.width
                title: "백그라운드 재생"

                SettingSwitchTile {
                    objectName: "backgroundPlayTile"
                    width: parent.width
                    title: "백그라운드 재생"
                    subtitle: "다른 앱 사용 중에도 재생 유지"
                    icon: Icons.music
                    value: page.controller.backgroundPlay
                    onToggled: (value) => page.controller.setBackgroundPlay(value)
                }
                SettingsDivider {}
                SettingSwitchTile {
                    objectName: "screenOffPlayTile"
                    width: parent.width
                    title: "화면 꺼짐 시 재생"
                    subtitle: "화면이 꺼져도 음악 계속 재생"
                    icon: Icons.clock
                    value: page.controller.screenOffPlay
                    onToggled: (value) => page.controller.setScreenOffPlay(value)
                }
            }

            SettingsSection {
                width: parent.width
                title: "재생 스케줄"

                SettingSwitchTile {
                    objectName: "scheduleTile"
                    width: parent.width
                    title: "예약 재생"
                    subtitle: "설정한 시간에 자동으로 재생을 시작/종료합니다"
                    icon: Icons.calendarClock
                    value: page.controller.scheduleEnabled
                    onToggled: (value) => page.controller.setScheduleEnabled(value)
                }
                SettingsDivider {}
                Column {
                    objectName: "scheduleBlock"
                    width: parent.width
                    enabled: page.controller.scheduleBlockEnabled
                    opacity: enabled ? 1 : 0.4

                    LinkRow {
                        objectName: "startTimeRow"
                        icon: Icons.sunrise
                        title: "재생 시작 시간"
                        value: page.controller.startTimeText
                        onClicked: page.controller.pickStart()
                    }
                    SettingsDivider {}
                    LinkRow {
                        objectName: "endTimeRow"
                        icon: Icons.sunset
                        title: "재생 종료 시간"
                        value: page.controller.endTimeText
                        enabled: page.controller.endRowEnabled
                        opacity: enabled ? 1 : 0.4
                        onClicked: page.controller.pickEnd()
                    }
                    SettingsDivider {}
                    SettingSwitchTile {
                        objectName: "continuousTile"
                        width: parent.width
                        title: "계속 재생"
                        subtitle: "종료 시간 없이 계속 재생합니다"
                        icon: Icons.infinity
                        value: page.controller.continuousPlay
                        onToggled: (value) => page.controller.setContinuousPlay(value)
                    }
                }
            }

            SettingsSection {
                width: parent.width
                title: "데스크탑"

                SettingSwitchTile {
                    objectName: "backgroundModeTile"
                    width: parent.width
                    title: "배경화면 모드"
                    subtitle: "이 모니터를 음악 플레이어 전용 배경화면으로 전환합니다.\n단축키: F11 (토글) / ESC (창 모드 복귀)"
                    icon: Icons.maximize2
                    value: page.controller.backgroundMode
                    onToggled: page.controller.toggleBackgroundMode()
                }
                SettingsDivider {}
                LinkRow {
                    objectName: "backgroundImageRow"
                    icon: Icons.image
                    iconColor: Theme.primary
                    title: "배경 이미지 선택"
                    subtitle: "배경화면 모드에서 사용할 이미지를 선택합니다"
                    onClicked: page.controller.openBackgroundSettings()
                }
            }

            Rectangle {
                objectName: "settingsInfoBox"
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

                    AppText {
                        objectName: "settingsInfoText"
                        width: info.width - 20 - info.spacing
                        text: "설정은 변경 즉시 자동 저장됩니다.\n일부 설정은 앱을 재시작해야 적용될 수 있습니다."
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
