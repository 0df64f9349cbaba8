import QtQuick
import QtQuick.Controls
import Lumo

// A form field with its label above it. `text` stands for the caller's
// controller: bind it, and listen to textEdited for the user's edits.
// Without keyboardType the keyboard is "text" for one line and "multiline"
// otherwise; the other kinds are "number", "phone", "email" and "url".
// A borderless field (inside a card) has no box and lines up with its label.
Column {
    id: labeled

    property string label
    property string hint
    property string text
    property int maxLines: 1
    property string keyboardType: ""
    property bool borderless: false
    property int labelWeight: Font.DemiBold
    readonly property real sidePadding: borderless ? 0 : 16
    readonly property real endPadding: borderless ? 6 : 14

    readonly property string effectiveKeyboardType: keyboardType.length > 0 ? keyboardType
                                                    : maxLines === 1 ? "text" : "multiline"
    readonly property int inputMethodHints: {
        switch (effectiveKeyboardType) {
        case "multiline": return Qt.ImhMultiLine
        case "number": return Qt.ImhDigitsOnly
        case "phone": return Qt.ImhDialableCharactersOnly
        case "email": return Qt.ImhEmailCharactersOnly
        case "url": return Qt.ImhUrlCharactersOnly
        default: return Qt.ImhNone
        }
    }
    readonly property Item field: loader.item ? loader.item.editor : null // qmllint disable type

    signal textEdited(string text)

    spacing: 8

    AppText {
        text: labeled.label
        color: Theme.muted
        font: Theme.withWeight(Theme.bodySmall, labeled.labelWeight)
    }

    Loader {
        id: loader
        width: parent.width
        sourceComponent: labeled.maxLines === 1 ? singleLine : multiLine
    }

    Component {
        id: singleLine
        TextField {
            id: single
            readonly property Item editor: single
            text: labeled.text
            placeholderText: labeled.hint
            placeholderTextColor: Theme.muted
            inputMethodHints: labeled.inputMethodHints
            color: Theme.onSurface
            font: Theme.bodyLarge
            leftPadding: labeled.sidePadding
            rightPadding: labeled.sidePadding
            topPadding: labeled.endPadding
            bottomPadding: labeled.endPadding
            background: FieldBackground { focused: parent.activeFocus; visible: !labeled.borderless }
            onTextEdited: {
                labeled.text = text
                labeled.textEdited(text)
            }
        }
    }

    Component {
        id: multiLine
        // The text scrolls inside the field; a text that fits has nothing
        // to scroll, and the wheel then goes on to the page around it (a
        // ScrollView would keep it).
        Flickable {
            id: scroll
            readonly property Item editor: area
            implicitHeight: area.topPadding + area.bottomPadding
                            + labeled.maxLines * fontMetrics.lineSpacing
            interactive: contentHeight > height
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            ScrollBar.vertical: ScrollBar {}

            FontMetrics {
                id: fontMetrics
                font: Theme.bodyLarge
            }

            TextArea.flickable: TextArea {
                id: area
                text: labeled.text
                placeholderText: labeled.hint
                placeholderTextColor: Theme.muted
                inputMethodHints: labeled.inputMethodHints
                color: Theme.onSurface
                font: Theme.bodyLarge
                wrapMode: TextArea.Wrap
                leftPadding: labeled.sidePadding
                rightPadding: labeled.sidePadding
                topPadding: labeled.endPadding
                bottomPadding: labeled.endPadding
                // Stays in place behind the scrolling text.
                background: FieldBackground { focused: area.activeFocus; visible: !labeled.borderless }
                onTextChanged: {
                    // TextArea has no textEdited: only hand on what differs.
                    if (text !== labeled.text) {
                        labeled.text = text
                        labeled.textEdited(text)
                    }
                }
            }
        }
    }
}
