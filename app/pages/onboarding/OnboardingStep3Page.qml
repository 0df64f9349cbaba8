import QtQuick
import Lumo

// /onboarding/step3: moods, lyrics, languages and vocal type, then the
// submission ("완료", or "건너뛰기" without the preferences).
Rectangle {
    id: page
    objectName: "onboardingStep3Page"

    property AppContainer container: null
    readonly property OnboardingNotifier onboarding: controller.onboarding
    readonly property bool submitting: controller.isSubmitting

    color: OnboardingPalette.background

    OnboardingStep3Controller {
        id: controller
        container: page.container
    }

    // After the first frame, as the screen's first act.
    Timer { interval: 0; running: true; onTriggered: controller.start() }

    component SectionLabel: OnboardingText {
        font.pixelSize: 16
        font.weight: Font.DemiBold
    }

    OnboardingAppBar {
        id: appBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        backEnabled: !page.submitting
        onBack: controller.back()

        TextButton {
            objectName: "onboardingSkip"
            enabled: !page.submitting
            opacity: enabled ? 1 : 0.5
            text: "건너뛰기"
            color: OnboardingPalette.secondary
            onClicked: controller.submit(true)
        }
    }

    Flickable {
        id: scroller
        objectName: "onboardingScroller"
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: footer.top }
        contentWidth: width
        contentHeight: content.height + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: content
            x: 24
            width: scroller.width - 48
            topPadding: 8
            spacing: 0
            enabled: !page.submitting

            OnboardingStepHeader {
                width: parent.width
                title: "어떤 분위기를 원하세요?"
                subtitle: "업종에 맞는 추천을 미리 골라뒀어요"
                step: 3
            }

            Item { width: 1; height: 32 }
            SectionLabel { text: "분위기 (복수 선택 가능, 최대 3개)" }
            Item { width: 1; height: 12 }
            MoodChipSelector {
                objectName: "moodChips"
                width: parent.width
                moods: controller.moods
                selectedMoods: page.onboarding ? page.onboarding.selectedMoods : []
                onTapped: (mood) => page.onboarding.toggleMood(mood)
            }

            Item { width: 1; height: 32 }
            SectionLabel { text: "가사 선호" }
            Item { width: 1; height: 12 }
            Repeater {
                model: controller.lyricsOptions

                Item {
                    required property choiceOption modelData
                    width: content.width
                    height: tile.height + 8

                    OnboardingRadioTile {
                        id: tile
                        objectName: "lyrics_" + parent.modelData.value
                        width: parent.width
                        text: parent.modelData.label
                        selected: page.onboarding !== null && page.onboarding.lyricsPref === parent.modelData.value
                        onClicked: page.onboarding.setLyricsPref(parent.modelData.value)
                    }
                }
            }

            Item { width: 1; height: 24 }
            SectionLabel { text: "선호 언어" }
            Item { width: 1; height: 12 }
            Flow {
                width: parent.width
                spacing: 10

                Repeater {
                    model: controller.languageOptions

                    OnboardingCheckChip {
                        required property choiceOption modelData
                        objectName: "language_" + modelData.value
                        text: modelData.label
                        selected: page.onboarding !== null && page.onboarding.preferredLangs.indexOf(modelData.value) >= 0
                        onClicked: page.onboarding.toggleLanguage(modelData.value)
                    }
                }
            }

            Column {
                objectName: "vocalSection"
                width: parent.width
                visible: controller.vocalTypeShown

                Item { width: 1; height: 32 }
                SectionLabel { text: "보컬 성별" }
                Item { width: 1; height: 12 }
                Repeater {
                    model: controller.vocalTypeOptions

                    Item {
                        required property choiceOption modelData
                        width: content.width
                        height: vocalTile.height + 8

                        OnboardingRadioTile {
                            id: vocalTile
                            width: parent.width
                            text: parent.modelData.label
                            selected: page.onboarding !== null
                                      && page.onboarding.preferredVocalType === parent.modelData.value
                            onClicked: page.onboarding.setPreferredVocalType(parent.modelData.value)
                        }
                    }
                }
            }
        }
    }

    Item {
        id: footer
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 56 + 2 * 24

        OnboardingButton {
            objectName: "onboardingDone"
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 24 }
            text: "완료"
            busy: page.submitting
            enabled: !page.submitting
            onClicked: controller.submit(false)
        }
    }
}
