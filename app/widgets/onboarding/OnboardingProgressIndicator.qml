import QtQuick
import Lumo

// Three dots, the steps up to the current one as accent pills, then "Step n/3".
Row {
    id: indicator

    property int currentStep: 1
    property int totalSteps: 3

    spacing: 12

    Row {
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8

        Repeater {
            model: 3

            Rectangle {
                required property int index
                readonly property bool active: index + 1 <= indicator.currentStep
                width: active ? 24 : 8
                height: 8
                radius: 4
                color: active ? OnboardingPalette.accent : OnboardingPalette.tint(OnboardingPalette.secondary, 0.3)
                Behavior on width { NumberAnimation { duration: 200 } }
                Behavior on color { ColorAnimation { duration: 200 } }
            }
        }
    }

    OnboardingText {
        anchors.verticalCenter: parent.verticalCenter
        text: "Step " + indicator.currentStep + "/" + indicator.totalSteps
        color: OnboardingPalette.secondary
        font.pixelSize: 14
    }
}
