import QtQuick
import Lumo

// The version information screen: the header card with the name, version
// and build number, the update button, the release history, the legal rows,
// the open-source libraries and the application facts, then the footer.
// Everything but the update button's answer is fixed in the build.
AppScaffold {
    id: page
    objectName: "appInfoPage"

    property AppContainer container: null
    // The controller comes from the container; a test may hand in its own.
    property AppInfoController controller: ownController

    title: "버전 정보"

    AppInfoController {
        id: ownController
        container: page.container
    }

    component SectionHeader: AppText {
        width: parent ? parent.width : 0
        leftPadding: 8
        bottomPadding: 12
        color: Theme.onSurfaceVariant
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodySmall.pixelSize
        font.weight: Font.Bold
        font.letterSpacing: 0.8
    }

    component Card: Rectangle {
        property real radiusOfCard: 16
        width: parent ? parent.width : 0
        radius: radiusOfCard
        color: Theme.surfaceContainer
        border.width: 1
        border.color: Theme.divider
        clip: true
    }

    component Gap: Item {
        width: 1
    }

    component LegalTile: Item {
        id: legal
        property int icon: 0
        property string text
        property string toast
        width: parent ? parent.width : 0
        height: Math.max(legalText.implicitHeight, 20) + 28

        Rectangle {
            anchors.fill: parent
            color: Theme.onSurface
            opacity: legalArea.pressed ? 0.08 : 0
        }
        Icon {
            id: legalIcon
            objectName: "legalIcon"
            anchors { left: parent.left; leftMargin: 16; verticalCenter: parent.verticalCenter }
            code: legal.icon
            size: 20
            color: Theme.onSurfaceVariant
        }
        AppText {
            id: legalText
            objectName: "legalText"
            anchors {
                left: legalIcon.right; leftMargin: 12
                right: legalArrow.left; rightMargin: 12
                verticalCenter: parent.verticalCenter
            }
            text: legal.text
            color: Theme.onSurface
            font: Theme.withWeight(Theme.bodyMedium, Font.Medium)
        }
        Icon {
            id: legalArrow
            anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
            code: Icons.externalLink
            size: 16
            color: Theme.onSurfaceVariant
        }
        MouseArea {
            id: legalArea
            anchors.fill: parent
            onClicked: page.controller.showToast(legal.toast)
        }
    }

    component InfoRow: Item {
        id: infoRow
        property string label
        property string value
        width: parent ? parent.width : 0
        height: Math.max(rowLabel.implicitHeight, rowValue.implicitHeight) + 16

        AppText {
            id: rowLabel
            objectName: "appInfoLabel"
            anchors { left: parent.left; verticalCenter: parent.verticalCenter }
            text: infoRow.label
            color: Theme.onSurfaceVariant
            font: Theme.bodyMedium
        }
        AppText {
            id: rowValue
            objectName: "appInfoValue"
            anchors {
                left: rowLabel.right; leftMargin: 12
                right: parent.right
                verticalCenter: parent.verticalCenter
            }
            horizontalAlignment: Text.AlignRight
            text: infoRow.value
            color: Theme.onSurface
            font: Theme.withWeight(Theme.bodyMedium, Font.Bold)
            elide: Text.ElideLeft
        }
    }

    component InfoDivider: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: Qt.rgba(Theme.onSurfaceVariant.r, Theme.onSurfaceVariant.g, Theme.onSurfaceVariant.b, 0.1)
    }

    Flickable {
        id: flick
        objectName: "appInfoList"
        anchors.fill: parent
        contentHeight: content.height + 32
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: content
            x: 16
            y: 16
            width: flick.width - 32

            // Header card.
            Card {
                objectName: "appInfoHeader"
                radiusOfCard: 24
                height: header.height + 64

                Column {
                    id: header
                    anchors.centerIn: parent
                    width: parent.width - 32

                    Image {
                        objectName: "appInfoLogo"
                        anchors.horizontalCenter: parent.horizontalCenter
                        source: "qrc:/assets/images/lumo-logo.png"
                        height: 56
                        fillMode: Image.PreserveAspectFit
                    }
                    Gap { height: 16 }
                    AppText {
                        objectName: "appInfoName"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: "루모뮤직"
                        color: Theme.onSurface
                        font: Theme.withWeight(Theme.headlineSmall, Font.Bold)
                    }
                    Gap { height: 4 }
                    AppText {
                        objectName: "appInfoLatinName"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: "LUMO MUSIC"
                        color: Theme.onSurfaceVariant
                        font: Theme.bodyMedium
                    }
                    Gap { height: 12 }
                    Rectangle {
                        objectName: "versionPill"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: pill.width + 24
                        height: pill.height + 12
                        radius: height / 2
                        color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.1)

                        Row {
                            id: pill
                            objectName: "versionPillContent"
                            anchors.centerIn: parent
                            spacing: 8

                            AppText {
                                objectName: "pillVersion"
                                anchors.verticalCenter: parent.verticalCenter
                                text: "버전 " + page.controller.version
                                color: Theme.primary
                                font: Theme.withWeight(Theme.bodyMedium, Font.Bold)
                            }
                            Rectangle {
                                objectName: "pillDot"
                                anchors.verticalCenter: parent.verticalCenter
                                width: 4
                                height: 4
                                radius: 2
                                color: Theme.primary
                            }
                            AppText {
                                objectName: "pillBuildNumber"
                                anchors.verticalCenter: parent.verticalCenter
                                text: page.controller.buildNumber
                                color: Theme.primary
                                font: Theme.bodySmall
                            }
                        }
                    }
                }
            }

            Gap { height: 12 }

            // "업데이트 확인": asks the update feed.
            Rectangle {
                objectName: "updateCheckButton"
                width: parent.width
                height: updateRow.height + 32
                radius: 16
                color: updateArea.pressed ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12) : "transparent"
                border.width: 1
                border.color: Theme.divider
                opacity: page.controller.checking ? 0.6 : 1
                Accessible.role: Accessible.Button
                Accessible.name: "업데이트 확인"

                Row {
                    id: updateRow
                    anchors.centerIn: parent
                    spacing: 8

                    Item {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 18
                        height: 18

                        Icon {
                            anchors.centerIn: parent
                            visible: !page.controller.checking
                            code: Icons.download
                            size: 18
                            color: Theme.primary
                        }
                        Spinner {
                            anchors.fill: parent
                            visible: page.controller.checking
                            color: Theme.primary
                        }
                    }
                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "업데이트 확인"
                        color: Theme.primary
                        font: Theme.withWeight(Theme.labelLarge, Font.DemiBold)
                    }
                }

                MouseArea {
                    id: updateArea
                    anchors.fill: parent
                    enabled: !page.controller.checking
                    onClicked: page.controller.checkForUpdate()
                }
            }

            Gap { height: 24 }

            SectionHeader { objectName: "releasesSection"; text: "업데이트 내역" }

            Repeater {
                objectName: "releaseList"
                model: page.controller.releases

                delegate: Column {
                    id: release
                    required property appUpdateHistory modelData
                    required property int index
                    width: content.width

                    Card {
                        objectName: "releaseCard" + release.index
                        height: releaseTile.height

                        ExpandableTile {
                            id: releaseTile
                            objectName: "releaseTile" + release.index
                            width: parent.width
                            outlined: false
                            horizontalPadding: 20
                            contentHorizontalPadding: 20
                            contentBottomPadding: 16
                            titleItem: Column {
                                spacing: 2

                                Row {
                                    spacing: 8

                                    AppText {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: "버전 " + release.modelData.version
                                        color: Theme.onSurface
                                        font: Theme.withWeight(Theme.bodyMedium, Font.Bold)
                                    }
                                    Rectangle {
                                        objectName: "latestBadge"
                                        anchors.verticalCenter: parent.verticalCenter
                                        visible: release.index === 0
                                        width: badgeRow.width + 12
                                        height: badgeRow.height + 4
                                        radius: 4
                                        color: Qt.rgba(0x06 / 255, 0xB6 / 255, 0xD4 / 255, 0.15)

                                        Row {
                                            id: badgeRow
                                            anchors.centerIn: parent
                                            spacing: 4

                                            Icon {
                                                anchors.verticalCenter: parent.verticalCenter
                                                code: Icons.check
                                                size: 10
                                                color: "#06B6D4"
                                            }
                                            AppText {
                                                anchors.verticalCenter: parent.verticalCenter
                                                text: "최신"
                                                color: "#06B6D4"
                                                font.family: Theme.fontFamily
                                                font.pixelSize: 10
                                                font.weight: Font.Bold
                                            }
                                        }
                                    }
                                }
                                AppText {
                                    text: release.modelData.date
                                    color: Theme.onSurfaceVariant
                                    font: Theme.bodySmall
                                }
                            }

                            Column {
                                width: parent.width
                                spacing: 8

                                Repeater {
                                    model: release.modelData.changes

                                    delegate: Item {
                                        required property string modelData
                                        width: parent.width
                                        height: changeText.height

                                        Rectangle {
                                            y: 6
                                            width: 6
                                            height: 6
                                            radius: 3
                                            color: Theme.primary
                                        }
                                        AppText {
                                            id: changeText
                                            x: 14
                                            width: parent.width - 14
                                            text: parent.modelData
                                            color: Theme.onSurface
                                            font: Theme.bodySmall
                                            wrapMode: Text.Wrap
                                        }
                                    }
                                }
                            }
                        }
                    }

                    Gap { height: 8 }
                }
            }

            Gap { height: 8 }

            SectionHeader { objectName: "legalSection"; text: "약관 및 정책" }
            Card {
                objectName: "legalCard"
                height: legalRows.height

                Column {
                    id: legalRows
                    width: parent.width

                    LegalTile {
                        objectName: "termsRow"
                        icon: Icons.fileText
                        text: "서비스 이용약관"
                        toast: "이용약관 페이지 준비중"
                    }
                    Rectangle { width: parent.width; height: 1; color: Theme.divider }
                    LegalTile {
                        objectName: "privacyRow"
                        icon: Icons.shield
                        text: "개인정보 처리방침"
                        toast: "개인정보처리방침 페이지 준비중"
                    }
                    Rectangle { width: parent.width; height: 1; color: Theme.divider }
                    LegalTile {
                        objectName: "copyrightRow"
                        icon: Icons.bookOpen
                        text: "음악 저작권 안내"
                        toast: "음악 저작권 안내 페이지 준비중"
                    }
                }
            }

            Gap { height: 16 }

            SectionHeader { objectName: "licenseSection"; text: "오픈소스 라이선스" }
            Card {
                objectName: "licenseCard"
                height: licenseTile.height

                ExpandableTile {
                    id: licenseTile
                    objectName: "licenseTile"
                    width: parent.width
                    outlined: false
                    horizontalPadding: 20
                    contentHorizontalPadding: 20
                    contentBottomPadding: 16
                    title: "오픈소스 라이브러리"
                    subtitle: page.controller.licenseCountText

                    Column {
                        width: parent.width
                        spacing: 12

                        Repeater {
                            objectName: "licenseRows"
                            model: page.controller.licenses

                            delegate: Item {
                                id: licenseRow
                                required property openSourceLicense modelData
                                width: parent.width
                                height: Math.max(libraryName.implicitHeight, tag.height)

                                AppText {
                                    id: libraryName
                                    objectName: "licenseName"
                                    anchors {
                                        left: parent.left
                                        right: tag.left; rightMargin: 12
                                        verticalCenter: parent.verticalCenter
                                    }
                                    text: licenseRow.modelData.name
                                    color: Theme.onSurface
                                    font: Theme.withWeight(Theme.bodyMedium, Font.Bold)
                                    elide: Text.ElideRight
                                }
                                Rectangle {
                                    id: tag
                                    objectName: "licenseTag"
                                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                                    width: tagText.implicitWidth + 12
                                    height: tagText.implicitHeight + 4
                                    radius: 4
                                    color: Theme.surfaceContainerHigh

                                    AppText {
                                        id: tagText
                                        anchors.centerIn: parent
                                        text: licenseRow.modelData.license
                                        color: Theme.onSurfaceVariant
                                        font.family: Theme.fontFamily
                                        font.pixelSize: 10
                                    }
                                }
                            }
                        }
                    }
                }
            }

            Gap { height: 16 }

            SectionHeader { objectName: "appFactsSection"; text: "앱 정보" }
            Card {
                objectName: "appFactsCard"
                height: facts.height + 40

                Column {
                    id: facts
                    x: 20
                    y: 20
                    width: parent.width - 40

                    InfoRow { objectName: "factName"; label: "앱 이름"; value: "루모뮤직" }
                    InfoDivider {}
                    InfoRow { objectName: "factVersion"; label: "현재 버전"; value: page.controller.version }
                    InfoDivider {}
                    InfoRow { objectName: "factBuildNumber"; label: "빌드 번호"; value: page.controller.buildNumber }
                    InfoDivider {}
                    InfoRow { objectName: "factCompany"; label: "개발사"; value: page.controller.companyName }
                    InfoDivider {}
                    InfoRow { objectName: "factSupport"; label: "고객센터"; value: page.controller.supportEmail }
                }
            }

            Gap { height: 24 }

            AppText {
                objectName: "appInfoFooter"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: page.controller.copyrightLine + "\n루모뮤직의 모든 음악은 AI로 생성되며\n저작권법에 의해 보호됩니다."
                color: Theme.onSurfaceVariant
                opacity: 0.5
                font: Theme.bodySmall
                lineHeight: 1.5
                wrapMode: Text.Wrap
            }

            Gap { height: 16 }
        }
    }
}
