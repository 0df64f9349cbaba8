import QtQuick
import Lumo

// /onboarding/complete: the celebration, a summary of the choices, and the
// way to the home tab (the button, or the controller's timer). The title,
// the card and the button come in one after the other.
Rectangle {
    id: page
    objectName: "onboardingCompletePage"

    property AppContainer container: null

    // Entrance progress, 0 to 1, linear; the eased values are derived.
    property real _contentT: 0
    property real _cardT: 0
    property real _ctaT: 0

    function _easeOut(t) { return 1 - (1 - t) * (1 - t) * (1 - t) }

    color: OnboardingPalette.background
    clip: true

    OnboardingCompleteController {
        id: controller
        container: page.container
    }

    NumberAnimation { id: contentAnim; target: page; property: "_contentT"; to: 1; duration: 800 }
    NumberAnimation { id: cardAnim; target: page; property: "_cardT"; to: 1; duration: 700 }
    NumberAnimation { id: ctaAnim; target: page; property: "_ctaT"; to: 1; duration: 600 }
    // Timers of the page: a page that has gone starts nothing.
    Timer { interval: 600; running: true; onTriggered: contentAnim.start() }
    Timer { interval: 1200; running: true; onTriggered: cardAnim.start() }
    Timer { interval: 1800; running: true; onTriggered: ctaAnim.start() }

    LottieBox {
        objectName: "confetti"
        anchors.fill: parent
        source: "qrc:/assets/lottie/confetti.json"
        fill: "cover"
    }

    component Pill: Rectangle {
        property alias text: pillText.text
        property color tone: OnboardingPalette.accent
        width: pillText.implicitWidth + 20
        height: pillText.implicitHeight + 8
        radius: 16
        color: OnboardingPalette.tint(tone, 0.12)

        OnboardingText {
            id: pillText
            anchors.centerIn: parent
            color: parent.tone
            font.pixelSize: 12
            font.weight: Font.Medium
        }
    }

    component PreferenceRow: Row {
        id: prefRow
        property string label
        property var values: []
        property color tone: OnboardingPalette.accent
        width: parent.width

        OnboardingText {
            width: 48
            topPadding: 4
            text: prefRow.label
            color: OnboardingPalette.secondary
            font.pixelSize: 12
        }
        Flow {
            width: prefRow.width - 48
            spacing: 6

            Repeater {
                model: prefRow.values
                Pill {
                    required property string modelData
                    text: modelData
                    tone: prefRow.tone
                }
            }
        }
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; leftMargin: 32; rightMargin: 32 }
        readonly property real fixedHeight: check.height + 24 + title.height + 8 + subtitle.height + 32
                                            + card.height + button.height + 24
        readonly property real flexible: Math.max(0, page.height - fixedHeight)

        Item { width: 1; height: column.flexible * 2 / 5 }

        LottieBox {
            id: check
            objectName: "successCheck"
            source: "qrc:/assets/lottie/success_check.json"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 140
            height: 140
        }
        Item { width: 1; height: 24 }

        OnboardingText {
            id: title
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "준비가 완료되었어요!"
            font.pixelSize: 26
            font.weight: Font.Bold
            opacity: page._easeOut(page._contentT)
            transform: Translate { y: (1 - page._easeOut(page._contentT)) * 0.3 * title.height }
        }
        Item { width: 1; height: 8 }
        OnboardingText {
            id: subtitle
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "매장에 딱 맞는 음악이 준비되었어요"
            color: OnboardingPalette.secondary
            font.pixelSize: 14
            opacity: page._easeOut(Math.max(0, (page._contentT - 0.3) / 0.7))
        }
        Item { width: 1; height: 32 }

        Rectangle {
            id: card
            objectName: "summaryCard"
            width: parent.width
            height: cardContent.height + 40
            radius: 20
            color: OnboardingPalette.tint(OnboardingPalette.card, 0.8)
            border.width: 1
            border.color: OnboardingPalette.tint(OnboardingPalette.accent, 0.2)
            opacity: page._easeOut(page._cardT)
            transform: Translate { y: (1 - page._easeOut(page._cardT)) * 0.4 * card.height }

            Column {
                id: cardContent
                x: 20
                y: 20
                width: parent.width - 40

                Row {
                    width: parent.width
                    spacing: 14

                    Rectangle {
                        width: 48
                        height: 48
                        radius: 14
                        color: OnboardingPalette.tint(OnboardingPalette.accent, 0.15)

                        Icon {
                            anchors.centerIn: parent
                            code: Icons.store
                            size: 24
                            color: OnboardingPalette.accent
                        }
                    }
                    Column {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 62
                        spacing: 2

                        OnboardingText {
                            width: parent.width
                            text: controller.storeName
                            font.pixelSize: 17
                            font.weight: Font.DemiBold
                            elide: Text.ElideRight
                        }
                        OnboardingText {
                            width: parent.width
                            text: controller.businessTypeName
                            color: OnboardingPalette.secondary
                            font.pixelSize: 13
                            elide: Text.ElideRight
                        }
                    }
                }

                Item {
                    width: parent.width
                    height: 33
                    visible: moodRow.visible || vocalRow.visible || languageRow.visible

                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width
                        height: 1
                        color: Qt.rgba(1, 1, 1, 0.06)
                    }
                }

                PreferenceRow {
                    id: moodRow
                    objectName: "moodRow"
                    visible: controller.moods.length > 0
                    label: "분위기"
                    values: controller.moods
                    tone: OnboardingPalette.accent
                }
                Item { width: 1; height: 10; visible: vocalRow.visible }
                PreferenceRow {
                    id: vocalRow
                    objectName: "vocalRow"
                    visible: controller.lyricsLabel !== ""
                    label: "보컬"
                    values: [controller.lyricsLabel]
                    tone: OnboardingPalette.green
                }
                Item { width: 1; height: 10; visible: languageRow.visible }
                PreferenceRow {
                    id: languageRow
                    objectName: "languageRow"
                    visible: controller.languageNames.length > 0
                    label: "언어"
                    values: controller.languageNames
                    tone: OnboardingPalette.green
                }
            }
        }

        Item { width: 1; height: column.flexible * 3 / 5 }

        OnboardingButton {
            id: button
            objectName: "startMusic"
            width: parent.width
            text: "음악 시작하기"
            fontSize: 17
            opacity: page._easeOut(page._ctaT)
            transform: Translate { y: (1 - page._easeOut(page._ctaT)) * 0.3 * button.height }
            onClicked: controller.goHome()
        }
        Item { width: 1; height: 24 }
    }
}
