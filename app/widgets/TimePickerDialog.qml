import QtQuick
import QtQuick.Controls
import Lumo

// A time of day: two wheels (hours 0-23, minutes 0-59) starting at `hours`
// and `minutes`, with "취소" and "확인". Opened through the overlay
// (OverlayController.dialog): 확인 closes it with hours * 60 + minutes,
// 취소 without a result, as do a tap outside and the back key. A wheel turns
// by a drag, by the mouse wheel (a step a notch) and by a click on a number,
// which selects it.
Rectangle {
    id: dialog
    objectName: "timePickerDialog"

    property int hours: 0
    property int minutes: 0
    property OverlayRequest overlayRequest: null
    readonly property int pickedMinutes: hourWheel.currentIndex * 60 + minuteWheel.currentIndex

    function confirm() {
        if (overlayRequest)
            overlayRequest.close(pickedMinutes)
    }

    function cancel() {
        if (overlayRequest)
            overlayRequest.close()
    }

    implicitWidth: 320
    implicitHeight: content.implicitHeight + 48
    radius: 16
    color: Theme.surface

    component Wheel: Tumbler {
        id: wheel
        width: 72
        height: 200
        visibleItemCount: 5

        // Qt's wheel turns only by a drag. Wheel up goes to the earlier
        // numbers, as a list scrolls; a touchpad's small steps add up.
        property real wheelTurn: 0
        function turnBy(steps) {
            if (count > 0)
                currentIndex = ((currentIndex + steps) % count + count) % count
        }
        WheelHandler {
            onWheel: (event) => {
                wheel.wheelTurn += event.angleDelta.y
                const steps = Math.trunc(wheel.wheelTurn / 120)
                wheel.wheelTurn -= steps * 120
                wheel.turnBy(-steps)
            }
        }

        delegate: Component {
            AppText {
                id: number
                required property int index
                // A click selects the number; a drag from it goes past the
                // handler's threshold and stays the wheel's.
                TapHandler { onTapped: wheel.currentIndex = number.index }
                text: index < 10 ? "0" + index : String(index)
                color: Tumbler.displacement === 0 ? Theme.primary : Theme.onSurface
                opacity: 1.0 - Math.abs(Tumbler.displacement) / (wheel.visibleItemCount / 2 + 0.5)
                font: Theme.withWeight(Theme.headlineSmall, Tumbler.displacement === 0 ? Font.Bold : Font.Normal)
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
        }
    }

    Column {
        id: content
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
        spacing: 16

        AppText {
            text: "시간 선택"
            color: Theme.onSurface
            font: Theme.withWeight(Theme.titleMedium, Font.Bold)
        }

        Item {
            width: parent.width
            height: wheels.height

            // The band of the chosen row.
            Rectangle {
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                height: 40
                radius: 12
                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.1)
            }

            Row {
                id: wheels
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8

                Wheel {
                    id: hourWheel
                    objectName: "timePickerHours"
                    model: 24
                    currentIndex: dialog.hours
                }

                AppText {
                    anchors.verticalCenter: parent.verticalCenter
                    text: ":"
                    color: Theme.onSurface
                    font: Theme.withWeight(Theme.headlineSmall, Font.Bold)
                }

                Wheel {
                    id: minuteWheel
                    objectName: "timePickerMinutes"
                    model: 60
                    currentIndex: dialog.minutes
                }
            }
        }

        Row {
            anchors.right: parent.right
            spacing: 8

            TextButton {
                objectName: "timePickerCancel"
                text: "취소"
                color: Theme.muted
                onClicked: dialog.cancel()
            }

            TextButton {
                objectName: "timePickerConfirm"
                text: "확인"
                color: Theme.primary
                weight: Font.Bold
                onClicked: dialog.confirm()
            }
        }
    }
}
