import QtQuick
import Lumo

// The four-box device-code field. It keeps no code of its own: the caller
// passes `code` and takes every edit through changed(code); submit() fires
// when the code becomes complete and from the keypad's confirm cell.
//
// On the desktop an invisible text field over the boxes takes typing,
// deleting and pasting; in the TV layout a numeric keypad under the boxes
// does. `inputEnabled` is the accept-input flag; it is not Item.enabled so
// that a keypad cell keeps the remote's focus while a sign-in runs. The
// desktop field takes the focus only while input is accepted, and takes it
// back when input is accepted again.
//
//   DeviceCodeInput {
//       code: controller.code
//       hasError: auth.hasError
//       inputEnabled: !auth.isLoading
//       onChanged: (code) => controller.changeCode(code)
//       onSubmit: controller.submit()
//   }
Item {
    id: input

    property string code: ""
    property bool hasError: false
    property bool inputEnabled: true
    property bool tvLayout: false

    signal changed(string code)
    signal submit()

    readonly property int _length: DeviceCodeFilter.length()
    readonly property bool _complete: DeviceCodeFilter.isCompleteCode(code)
    readonly property real _boxSize: tvLayout ? 56 : 60
    readonly property real _digitSize: tvLayout ? 26 : 28
    // Half the system's cursor flash period; 0 where the caret does not blink.
    readonly property int _blinkInterval: Math.max(0, Qt.styleHints.cursorFlashTime / 2) // qmllint disable type

    implicitWidth: Math.max(boxes.implicitWidth, keypad.visible ? keypad.implicitWidth : 0)
    implicitHeight: boxes.implicitHeight + (keypad.visible ? 20 + keypad.implicitHeight : 0)

    function _tint(color, alpha) {
        return Qt.rgba(color.r, color.g, color.b, color.a * alpha)
    }

    // What the field held after the last edit or the caller's last code.
    property string _accepted: ""

    // Typing, deleting and pasting all arrive here: filter first, then cut,
    // so that "12-34" becomes "1234" and submits. A keystroke the rule
    // refuses (a letter, a fifth digit) changes nothing and reports nothing.
    function _onTextChanged(text) {
        const digits = DeviceCodeFilter.sanitizeCode(text)
        if (digits !== field.text) {
            field.text = digits
            field.cursorPosition = digits.length
        }
        if (digits === _accepted)
            return
        _accepted = digits
        input.changed(digits)
        if (DeviceCodeFilter.isCompleteCode(digits))
            input.submit()
    }

    function _onDigitPressed(digit) {
        if (!inputEnabled || _complete)
            return
        const next = code + digit
        input.changed(next)
        if (DeviceCodeFilter.isCompleteCode(next))
            input.submit()
    }

    function _onBackspacePressed() {
        if (inputEnabled && code.length > 0)
            input.changed(code.slice(0, -1))
    }

    function _onConfirmPressed() {
        if (inputEnabled && _complete)
            input.submit()
    }

    function _focusField() {
        field.forceActiveFocus()
    }

    onCodeChanged: {
        _accepted = code
        if (tvLayout || code === field.text)
            return
        field.text = code
        field.cursorPosition = code.length
        // After a rejected code the caret goes back to the first box.
        if (code === "" && inputEnabled)
            refocus.restart()
    }

    // Input that comes back (a dialog above closed) brings the caret back.
    onInputEnabledChanged: {
        if (inputEnabled && !tvLayout)
            refocus.restart()
    }

    // Zero-length timers stand for "after this frame": they die with the view.
    Timer {
        id: refocus
        interval: 0
        onTriggered: if (input.inputEnabled && !input.tvLayout) input._focusField()
    }

    Component.onCompleted: {
        _accepted = code
        field.text = code
        if (!tvLayout)
            refocus.start()
    }

    Row {
        id: boxes
        objectName: "codeBoxes"
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: input.tvLayout ? 12 : 14

        Repeater {
            model: input._length

            Rectangle {
                id: box
                required property int index
                objectName: "codeBox" + index

                readonly property bool filled: index < input.code.length
                readonly property bool active: index === input.code.length && input.inputEnabled

                width: input._boxSize
                height: input._boxSize
                radius: 12
                color: filled ? input._tint(Theme.primary, 0.05) : "transparent"
                border.width: input.hasError || active ? 2 : 1.5
                border.color: input.hasError ? Theme.red
                            : active ? Theme.primary
                            : filled ? input._tint(Theme.primary, 0.6)
                            : Theme.onBackground

                Behavior on color { ColorAnimation { duration: 200 } }
                Behavior on border.color { ColorAnimation { duration: 200 } }
                Behavior on border.width { NumberAnimation { duration: 200 } }

                AppText {
                    anchors.centerIn: parent
                    visible: box.filled
                    text: box.filled ? input.code.charAt(box.index) : ""
                    color: input.hasError ? Theme.red : Theme.onSurface
                    font.family: Theme.fontFamily
                    font.pixelSize: input._digitSize
                    font.bold: true
                }

                Rectangle {
                    id: caret
                    objectName: "caret"
                    // Shown and hidden at the system's blink rate: two redraws
                    // a second, where a fading caret redraws the window at
                    // the display's rate for as long as the screen is up.
                    property bool lit: true

                    anchors.centerIn: parent
                    visible: box.active && lit
                    width: 2
                    height: input._digitSize
                    color: Theme.primary

                    Timer {
                        objectName: "caretBlink"
                        interval: input._blinkInterval
                        running: box.active && input._blinkInterval > 0
                        repeat: true
                        onTriggered: caret.lit = !caret.lit
                        onRunningChanged: caret.lit = true
                    }
                }
            }
        }
    }

    TextInput {
        id: field
        objectName: "deviceCodeField"
        anchors.fill: boxes
        visible: !input.tvLayout
        // Invisible but focusable: the boxes draw what it holds.
        opacity: 0
        color: "transparent"
        // The field shows its cursor whenever it takes focus; its blink
        // would redraw the window twice a second for nothing.
        cursorVisible: false
        onCursorVisibleChanged: if (cursorVisible) cursorVisible = false
        readOnly: !input.inputEnabled
        inputMethodHints: Qt.ImhDigitsOnly
        onTextEdited: input._onTextChanged(text)
    }

    MouseArea {
        anchors.fill: boxes
        visible: !input.tvLayout
        onClicked: {
            if (!input.inputEnabled)
                return
            input._focusField()
            Qt.inputMethod.show() // qmllint disable type
        }
    }

    Grid {
        id: keypad
        objectName: "tvKeypad"
        visible: input.tvLayout
        anchors { top: boxes.bottom; topMargin: 20; horizontalCenter: parent.horizontalCenter }
        columns: 3
        spacing: 10

        Repeater {
            model: ["1", "2", "3", "4", "5", "6", "7", "8", "9", "backspace", "0", "confirm"]

            TvFocusable {
                id: cell
                required property string modelData
                objectName: "keypad_" + modelData

                readonly property bool isDigit: modelData !== "backspace" && modelData !== "confirm"
                readonly property bool isConfirm: modelData === "confirm"

                autofocus: input.tvLayout && modelData === "5"
                focusScale: 1
                borderRadius: 12

                onSelect: {
                    if (!input.inputEnabled)
                        return
                    if (cell.isDigit)
                        input._onDigitPressed(cell.modelData)
                    else if (cell.isConfirm) {
                        if (input._complete)
                            input._onConfirmPressed()
                    } else
                        input._onBackspacePressed()
                }

                Rectangle {
                    // TvFocusable sizes itself from its content's implicit size.
                    implicitWidth: 64
                    implicitHeight: 64
                    radius: 12
                    color: cell.isConfirm && input._complete ? input._tint(Theme.primary, 0.4)
                                                             : Qt.rgba(1, 1, 1, 0.08)

                    AppText {
                        anchors.centerIn: parent
                        visible: cell.isDigit
                        text: cell.isDigit ? cell.modelData : ""
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: 22
                        font.bold: true
                    }

                    Icon {
                        anchors.centerIn: parent
                        visible: !cell.isDigit
                        // backspace ("delete") and check of the icon font
                        code: cell.isConfirm ? Icons.check : Icons.backspace
                        size: 22
                        color: cell.isConfirm && !input._complete ? Qt.rgba(1, 1, 1, 0.4) : "white"
                    }
                }
            }
        }
    }
}
