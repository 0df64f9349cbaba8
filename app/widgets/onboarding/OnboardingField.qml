import QtQuick
import QtQuick.Controls
import Lumo

// A labelled one-line field of the store-details step: the label with its
// required (" *") or optional (" (선택)") mark, then the field on the card
// colour, its border accent while focused. With a maximum length the field
// shows its character counter below it.
Column {
    id: field

    property string label
    property bool required: false
    property string hint
    property alias text: input.text
    property int maximumLength: -1
    property int inputMethodHints: Qt.ImhNone
    readonly property alias input: input

    signal edited(string text)

    spacing: 8

    Row {
        OnboardingText {
            text: field.label
            font.pixelSize: 14
            font.weight: Font.DemiBold
        }
        OnboardingText {
            anchors.baseline: parent.children[0].baseline
            text: field.required ? " *" : " (선택)"
            color: field.required ? OnboardingPalette.required : OnboardingPalette.secondary
            font.pixelSize: field.required ? 14 : 12
            font.weight: field.required ? Font.DemiBold : Font.Normal
        }
    }

    TextField {
        id: input
        width: parent.width
        height: 52
        leftPadding: 16
        rightPadding: 16
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: 15
        placeholderText: field.hint
        placeholderTextColor: OnboardingPalette.tint(OnboardingPalette.secondary, 0.6)
        selectionColor: OnboardingPalette.tint(OnboardingPalette.accent, 0.5)
        selectedTextColor: "white"
        maximumLength: field.maximumLength > 0 ? field.maximumLength : 32767
        inputMethodHints: field.inputMethodHints
        verticalAlignment: TextInput.AlignVCenter
        onTextEdited: field.edited(text)
        background: Rectangle {
            radius: 12
            color: OnboardingPalette.card
            border.width: input.activeFocus ? 2 : 1
            border.color: input.activeFocus ? OnboardingPalette.accent : OnboardingPalette.tint(OnboardingPalette.secondary, 0.2)
        }
    }

    OnboardingText {
        visible: field.maximumLength > 0
        width: parent.width
        horizontalAlignment: Text.AlignRight
        text: input.length + "/" + field.maximumLength
        color: OnboardingPalette.secondary
        font.pixelSize: 12
    }
}
