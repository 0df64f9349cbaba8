import QtQuick
import Lumo

// The toast card. It enters once when created (fade, slide up from 30 % of
// its height, slight elastic growth); a new message while shown only swaps
// the text. The owner removes it at once when the toast ends.
Item {
    id: toast

    property string message

    signal dismiss()

    property real entrance: 0
    property real settle: 0

    implicitHeight: card.implicitHeight
    opacity: entrance

    transform: [
        Scale {
            origin.x: toast.width / 2
            origin.y: toast.height / 2
            xScale: 0.95 + 0.05 * toast.settle
            yScale: xScale
        },
        Translate { y: (1 - toast.settle) * 0.3 * toast.height }
    ]

    ParallelAnimation {
        running: true
        NumberAnimation { target: toast; property: "entrance"; from: 0; to: 1; duration: 400; easing.type: Easing.OutQuad }
        NumberAnimation {
            target: toast; property: "settle"; from: 0; to: 1; duration: 400
            easing.type: Easing.OutElastic; easing.amplitude: 1; easing.period: 0.4
        }
    }

    // A soft shadow of the card, 4 pixels down (tools/shadows): drawn for a
    // card of one line, whose middle rows stretch with a taller one.
    Shadow {
        anchors.fill: card
        margin: 17
        offsetY: 4
        source: "qrc:/assets/images/toast-shadow.png"
        border { left: 50; right: 50; top: 48; bottom: 48 }
    }

    Rectangle {
        id: card
        anchors.fill: parent
        implicitHeight: row.implicitHeight + 32
        radius: 16
        color: Qt.rgba(Theme.surfaceContainer.r, Theme.surfaceContainer.g, Theme.surfaceContainer.b, 0.95)
        border.width: 1
        border.color: Theme.divider

        Row {
            id: row
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 16 }
            spacing: 12

            Icon {
                anchors.verticalCenter: parent.verticalCenter
                code: Icons.checkCircle2
                size: 20
                color: Theme.primary
            }

            AppText {
                objectName: "toastText"
                anchors.verticalCenter: parent.verticalCenter
                width: row.width - 20 - pill.width - 2 * row.spacing
                text: toast.message
                color: Theme.onSurface
                font: Theme.withWeight(Theme.bodyMedium, Font.Bold)
                wrapMode: Text.Wrap
            }

            Rectangle {
                id: pill
                objectName: "toastConfirm"
                anchors.verticalCenter: parent.verticalCenter
                width: pillText.implicitWidth + 24
                height: pillText.implicitHeight + 12
                radius: height / 2
                color: Theme.surfaceContainer

                AppText {
                    id: pillText
                    anchors.centerIn: parent
                    text: "확인"
                    color: Theme.muted
                    font: Theme.withWeight(Theme.bodySmall, Font.Bold)
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: toast.dismiss()
                }
            }
        }
    }
}
