import QtQuick
import Lumo

// An inquiry in the draggable sheet: its status, category, title and date,
// the question, the staff's answer once there is one, and while it is not
// answered a note that it is being looked at; then "확인".
Item {
    id: sheetView
    objectName: "inquirySheet"

    readonly property bool drawsOwnFrame: true
    property OverlayRequest overlayRequest: null
    property bool isReplied: false
    property string title
    property string category
    property string content
    property string dateText
    property string reply

    readonly property color answerForeground: Theme.dark ? "#22D3EE" : "#0891B2"
    readonly property color answerBackground: Theme.dark ? Qt.rgba(0x06 / 255, 0xB6 / 255, 0xD4 / 255, 0.15) : "#ECFEFF"

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: -radius
        radius: 32
        color: Theme.surface
    }

    Rectangle {
        objectName: "inquirySheetHandle"
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 12 }
        width: 48
        height: 6
        radius: 3
        color: Qt.rgba(Theme.onSurfaceVariant.r, Theme.onSurfaceVariant.g, Theme.onSurfaceVariant.b, 0.3)
    }

    Column {
        id: header
        objectName: "inquirySheetHeader"
        anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 18 + 16; leftMargin: 24; rightMargin: 24 }

        Row {
            objectName: "inquirySheetBadgeRow"
            spacing: 8

            InquiryStatusBadge {
                anchors.verticalCenter: parent.verticalCenter
                replied: sheetView.isReplied
            }

            AppText {
                anchors.verticalCenter: parent.verticalCenter
                text: sheetView.category
                color: Theme.onSurfaceVariant
                font: Theme.withWeight(Theme.bodySmall, Font.Bold)
            }
        }

        Item { width: 1; height: 12 }

        AppText {
            objectName: "inquirySheetTitle"
            width: parent.width
            text: sheetView.title
            color: Theme.onSurface
            font: Theme.withWeight(Theme.titleMedium, Font.Bold)
            wrapMode: Text.Wrap
        }

        Item { width: 1; height: 4 }

        AppText {
            objectName: "inquirySheetDate"
            text: sheetView.dateText
            color: Theme.onSurfaceVariant
            font: Theme.bodySmall
        }
    }

    Rectangle {
        id: headerDivider
        objectName: "inquirySheetDivider"
        anchors { left: parent.left; right: parent.right; top: header.bottom; topMargin: 16 }
        height: 1
        color: Theme.divider
    }

    Flickable {
        id: scroller
        anchors { left: parent.left; right: parent.right; top: headerDivider.bottom; bottom: confirmArea.top }
        contentHeight: column.height + 48
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            x: 24
            y: 24
            width: scroller.width - 48

            InquiryMarker {
                objectName: "inquiryQuestionMarker"
                letter: "Q"
                caption: "문의 내용"
                foreground: Theme.primary
                background: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.1)
            }

            Item { width: 1; height: 12 }

            AppText {
                objectName: "inquirySheetContent"
                x: 32
                width: parent.width - 32
                text: sheetView.content
                color: Theme.onSurface
                font: Theme.bodyMedium
                lineHeight: 1.6
                wrapMode: Text.Wrap
            }

            Column {
                objectName: "inquiryReplyBlock"
                width: parent.width
                visible: sheetView.reply !== ""

                Item { width: 1; height: 24 }
                Rectangle { objectName: "inquiryReplyDivider"; width: parent.width; height: 1; color: Theme.divider }
                Item { width: 1; height: 16 }

                InquiryMarker {
                    objectName: "inquiryAnswerMarker"
                    letter: "A"
                    caption: "답변 내용"
                    foreground: sheetView.answerForeground
                    background: sheetView.answerBackground
                }

                Item { width: 1; height: 12 }

                AppText {
                    objectName: "inquiryReplyText"
                    x: 32
                    width: parent.width - 32
                    text: sheetView.reply
                    color: Theme.onSurfaceVariant
                    font: Theme.bodyMedium
                    lineHeight: 1.6
                    wrapMode: Text.Wrap
                }
            }

            Column {
                objectName: "inquiryWaitingNotice"
                width: parent.width
                visible: !sheetView.isReplied

                Item { width: 1; height: 24 }

                Rectangle {
                    objectName: "inquiryWaitingBox"
                    width: parent.width
                    height: waiting.implicitHeight + 32
                    radius: 12
                    color: Theme.dark ? Qt.rgba(0xF5 / 255, 0x9E / 255, 0x0B / 255, 0.1) : "#FFFBEB"
                    border.color: Theme.dark ? Qt.rgba(0xF5 / 255, 0x9E / 255, 0x0B / 255, 0.2) : "#FDE68A"
                    border.width: 1

                    AppText {
                        id: waiting
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 16 }
                        text: "고객님의 문의를 확인 중입니다.\n빠른 시일 내에 답변드리겠습니다."
                        color: Theme.dark ? "#FCD34D" : "#B45309"
                        font: Theme.bodySmall
                        lineHeight: 1.5
                        wrapMode: Text.Wrap
                    }
                }
            }
        }
    }

    Item {
        id: confirmArea
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: confirm.height + 48

        SheetConfirmButton {
            id: confirm
            objectName: "inquirySheetConfirm"
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 24 }
            onClicked: if (sheetView.overlayRequest) sheetView.overlayRequest.close()
        }
    }
}
