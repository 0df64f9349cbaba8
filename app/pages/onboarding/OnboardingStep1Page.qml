import QtQuick
import Lumo

// /onboarding/step1: the business type, from the presets.
Rectangle {
    id: page
    objectName: "onboardingStep1Page"

    property AppContainer container: null
    readonly property OnboardingNotifier onboarding: controller.onboarding

    color: OnboardingPalette.background

    OnboardingStep1Controller {
        id: controller
        container: page.container
    }

    // After the first frame, as the screen's first act.
    Timer { interval: 0; running: true; onTriggered: controller.start() }

    OnboardingAppBar {
        id: appBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        showBack: controller.canGoBack
        onBack: controller.back()
    }

    Flickable {
        id: scroller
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
            spacing: 32

            OnboardingStepHeader {
                width: parent.width
                title: "어떤 매장인가요?"
                subtitle: "업종에 맞는 음악을 추천해드릴게요"
                step: 1
            }

            Item {
                width: parent.width
                height: 120
                visible: !page.onboarding || page.onboarding.presets.length === 0

                Spinner {
                    anchors.centerIn: parent
                    width: 32
                    height: 32
                    color: OnboardingPalette.accent
                }
            }

            BusinessTypeGrid {
                objectName: "businessTypeGrid"
                width: parent.width
                visible: page.onboarding !== null && page.onboarding.presets.length > 0
                presets: page.onboarding ? page.onboarding.presets : []
                selectedType: page.onboarding ? page.onboarding.businessType : ""
                onTapped: (preset) => controller.select(preset.businessType, preset.presetName)
            }
        }
    }

    Item {
        id: footer
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 56 + 2 * 24

        OnboardingButton {
            objectName: "onboardingNext"
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 24 }
            text: "다음"
            enabled: controller.canGoNext
            onClicked: controller.next()
        }
    }
}
