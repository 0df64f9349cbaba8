import QtQuick
import QtQuick.Controls
import Lumo

// A seek slider from 0 to 100 with the two position texts under its ends.
// Every change of the value while the user moves it is reported; the shown
// value follows `progress` again as soon as the owner updates it, in whole
// pixels of the track: a change of the position that moves no pixel changes
// nothing on the screen, so no frame is drawn for it.
Column {
    id: bar

    property real progress: 0
    property string leftText: "0:00"
    property string rightText: "0:00"

    signal seek(real value)

    spacing: 0

    Slider {
        id: slider
        objectName: "progressSlider"
        width: bar.width
        from: 0
        to: 100
        value: {
            const percent = Math.min(Math.max(bar.progress, 0), 100)
            const pixels = availableWidth
            return pixels > 0 ? Math.round(percent / 100 * pixels) / pixels * 100 : percent
        }
        onMoved: bar.seek(value)

        background: Rectangle {
            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: slider.availableWidth
            height: 4
            radius: 2
            color: Theme.divider

            Rectangle {
                objectName: "progressFill"
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: Theme.primary
            }
        }

        handle: Item {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: 28
            height: 28

            Rectangle {
                anchors.centerIn: parent
                visible: slider.pressed
                width: 28
                height: 28
                radius: 14
                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.2)
            }

            Rectangle {
                anchors.centerIn: parent
                width: 12
                height: 12
                radius: 6
                color: Theme.primary
            }
        }
    }

    Item {
        width: bar.width
        height: leftLabel.implicitHeight

        AppText {
            id: leftLabel
            objectName: "progressLeftText"
            anchors { left: parent.left; leftMargin: 16 }
            text: bar.leftText
            color: Theme.muted
            font: Theme.bodySmall
        }

        AppText {
            objectName: "progressRightText"
            anchors { right: parent.right; rightMargin: 16 }
            text: bar.rightText
            color: Theme.muted
            font: Theme.bodySmall
        }
    }
}
