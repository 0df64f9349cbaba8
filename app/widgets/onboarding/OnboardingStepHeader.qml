import QtQuick
import Lumo

// The top of each first-run step: title, subtitle and the progress dots.
Column {
    id: header

    property string title
    property string subtitle
    property int step: 1

    spacing: 0

    OnboardingText {
        width: parent.width
        text: header.title
        font.pixelSize: 24
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
    }
    Item { width: 1; height: 8 }
    OnboardingText {
        width: parent.width
        text: header.subtitle
        color: OnboardingPalette.secondary
        font.pixelSize: 16
        wrapMode: Text.Wrap
    }
    Item { width: 1; height: 20 }
    OnboardingProgressIndicator {
        currentStep: header.step
        totalSteps: 3
    }
}
