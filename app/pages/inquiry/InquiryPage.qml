import QtQuick
import QtQuick.Controls
import Lumo

// The 1:1 inquiry: a write tab (category, title, content, reply e-mail, the
// file button, the submit button) and a history tab with a card per past
// inquiry, whose detail opens in a draggable sheet. What each does is the
// controller's.
AppScaffold {
    id: page
    objectName: "inquiryPage"

    property AppContainer container: null
    // The controller comes from the container; a test may hand in its own.
    property InquiryController controller: ownController
    readonly property int historyView: controller.historyView

    title: "1:1 문의"

    InquiryController {
        id: ownController
        container: page.container
    }

    TabBar {
        id: tabs
        objectName: "inquiryTabs"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        currentIndex: page.controller.currentTab
        background: Rectangle {
            color: "transparent"
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                height: 1
                color: Theme.divider
            }
        }

        Repeater {
            model: ["문의하기", "문의 내역"]

            TabButton {
                id: tabButton
                required property string modelData
                required property int index
                objectName: "inquiryTabButton"
                text: modelData
                onClicked: page.controller.tapTab(index)

                contentItem: AppText {
                    text: tabButton.text
                    color: tabButton.index === page.controller.currentTab ? Theme.primary : Theme.onSurfaceVariant
                    font: Theme.withWeight(Theme.bodyMedium, Font.DemiBold)
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }

                background: Item {
                    Rectangle {
                        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
                        height: 2
                        visible: tabButton.index === page.controller.currentTab
                        color: Theme.primary
                    }
                }
            }
        }
    }

    SwipeView {
        id: pages
        objectName: "inquiryPages"
        anchors { left: parent.left; right: parent.right; top: tabs.bottom; bottom: parent.bottom }
        clip: true
        currentIndex: page.controller.currentTab
        onCurrentIndexChanged: page.controller.swipeTo(currentIndex)

        Flickable {
            id: writeTab
            objectName: "inquiryWriteTab"
            contentHeight: submit.y + submit.height + 16
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            Column {
                id: form
                x: 16
                y: 16
                width: writeTab.width - 32
                spacing: 16

                Rectangle {
                    objectName: "inquiryInfoBox"
                    width: parent.width
                    height: infoText.implicitHeight + 32
                    radius: 16
                    color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.1)
                    border.color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.2)
                    border.width: 1

                    Icon {
                        id: infoIcon
                        objectName: "inquiryInfoIcon"
                        anchors { left: parent.left; top: parent.top; margins: 16 }
                        code: Icons.messageSquare
                        size: 20
                        color: Theme.primary
                    }

                    // The application's own sentence: its one styled text.
                    AppText {
                        id: infoText
                        objectName: "inquiryGuide"
                        anchors { left: infoIcon.right; leftMargin: 12; right: parent.right; rightMargin: 16; top: parent.top; topMargin: 16 }
                        textFormat: Text.StyledText
                        text: "궁금하신 사항을 남겨주시면 빠르게 답변드리겠습니다.<br>평균 답변 시간은 <b>영업일 기준 24시간 이내</b>입니다."
                        color: Theme.primary
                        font: Theme.bodySmall
                        lineHeight: 1.5
                        wrapMode: Text.Wrap
                    }
                }

                Column {
                    objectName: "inquiryCategoryBlock"
                    width: parent.width
                    spacing: 8

                    AppText {
                        objectName: "inquiryCategoryCaption"
                        text: "문의 유형"
                        color: Theme.onSurfaceVariant
                        font: Theme.withWeight(Theme.bodySmall, Font.Bold)
                    }

                    AppComboBox {
                        id: categoryField
                        objectName: "inquiryCategory"
                        width: parent.width
                        model: page.controller.categoryLabels
                        entryName: "inquiryCategoryEntry_"
                        currentIndex: Array.from(page.controller.categoryLabels).indexOf(page.controller.selectedCategory)
                        onActivated: (index) => page.controller.selectCategory(textAt(index))
                    }
                }

                LabeledTextField {
                    id: titleField
                    objectName: "inquiryTitle"
                    width: parent.width
                    label: "제목"
                    hint: "문의 제목을 입력하세요"
                    onTextEdited: (text) => page.controller.title = text
                }

                LabeledTextField {
                    id: contentField
                    objectName: "inquiryContent"
                    width: parent.width
                    label: "문의 내용"
                    hint: "문의 내용을 자세히 입력해주세요"
                    maxLines: 8
                    onTextEdited: (text) => page.controller.content = text
                }

                LabeledTextField {
                    id: emailField
                    objectName: "inquiryEmail"
                    width: parent.width
                    label: "답변 받을 이메일 (선택)"
                    keyboardType: "email"
                    onTextEdited: (text) => page.controller.email = text
                }

                // The fields follow the controller (the e-mail at the start,
                // the emptied title and content after a submission).
                Connections {
                    target: page.controller
                    function onTitleChanged() { titleField.text = page.controller.title }
                    function onContentChanged() { contentField.text = page.controller.content }
                    function onEmailChanged() { emailField.text = page.controller.email }
                }
                Component.onCompleted: {
                    titleField.text = page.controller.title
                    contentField.text = page.controller.content
                    emailField.text = page.controller.email
                }

                Rectangle {
                    objectName: "inquiryAttachButton"
                    width: attachRow.implicitWidth + 32
                    height: 40
                    radius: 12
                    color: "transparent"
                    border.color: Theme.divider
                    border.width: 1

                    Row {
                        id: attachRow
                        anchors.centerIn: parent
                        spacing: 8

                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            code: Icons.paperclip
                            size: 16
                            color: Theme.onSurface
                        }

                        AppText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "파일 첨부"
                            color: Theme.onSurface
                            font: Theme.bodyMedium
                        }
                    }

                    MouseArea {
                        anchors.fill: parent
                        onClicked: page.controller.attachFile()
                    }
                }
            }

            // Below the form, 24 from the file button (the form's own
            // spacing is 16), and 16 from the end.
            Rectangle {
                id: submit
                objectName: "inquirySubmit"
                readonly property bool busy: page.controller.isSubmitting
                x: form.x
                y: form.y + form.height + 24
                width: form.width
                height: submitRow.implicitHeight + 32
                radius: 16
                color: Theme.primary
                opacity: busy ? 0.6 : 1
                enabled: !busy

                Row {
                    id: submitRow
                    anchors.centerIn: parent
                    spacing: 8

                    Spinner {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: submit.busy
                        width: 18
                        height: 18
                        strokeWidth: 2
                        color: Theme.onPrimary
                    }

                    Icon {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: !submit.busy
                        code: Icons.send
                        size: 18
                        color: Theme.onPrimary
                    }

                    AppText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: submit.busy ? "등록 중..." : "문의 등록하기"
                        color: Theme.onPrimary
                        font: Theme.withWeight(Theme.bodyLarge, Font.Bold)
                    }
                }

                MouseArea {
                    anchors.fill: parent
                    onClicked: page.controller.submit()
                }
            }
        }

        Item {
            id: historyTab
            objectName: "inquiryHistoryTab"

            Spinner {
                objectName: "inquirySpinner"
                anchors.centerIn: parent
                visible: page.historyView === InquiryController.Spinner
            }

            EmptyState {
                objectName: "inquiryError"
                anchors.fill: parent
                visible: page.historyView === InquiryController.Error
                icon: Icons.wifiOff
                title: "문의 내역을 불러올 수 없습니다"
                subtitle: "네트워크 연결을 확인하고 다시 시도해주세요."
                actionLabel: "다시 시도"
                action: () => page.controller.retry()
            }

            EmptyState {
                objectName: "inquiryEmpty"
                anchors.fill: parent
                visible: page.historyView === InquiryController.Empty
                icon: Icons.messageSquare
                title: "등록된 문의 내역이 없습니다"
                subtitle: "궁금하신 사항을 문의해주세요"
            }

            ListView {
                objectName: "inquiryList"
                anchors.fill: parent
                anchors.margins: 16
                visible: page.historyView === InquiryController.List
                clip: true
                spacing: 12
                model: page.controller.inquiries

                delegate: Rectangle {
                    id: card

                    required property inquiryItem modelData

                    objectName: "inquiryCard"
                    width: ListView.view.width
                    height: cardColumn.height + 40
                    radius: 16
                    color: Theme.surfaceContainer
                    border.color: Theme.divider
                    border.width: 1

                    MouseArea {
                        anchors.fill: parent
                        onClicked: page.controller.open(card.modelData.inquiryId)
                    }

                    Column {
                        id: cardColumn
                        x: 20
                        y: 20
                        width: parent.width - 40
                        spacing: 8

                        Row {
                            objectName: "inquiryCardHeadRow"
                            spacing: 8

                            InquiryStatusBadge {
                                objectName: "inquiryCardBadge"
                                anchors.verticalCenter: parent.verticalCenter
                                replied: card.modelData.isReplied
                            }

                            AppText {
                                objectName: "inquiryCardCategory"
                                anchors.verticalCenter: parent.verticalCenter
                                text: card.modelData.category
                                color: Theme.onSurfaceVariant
                                font.family: Theme.fontFamily
                                font.pixelSize: 10
                                font.weight: Font.Bold
                            }
                        }

                        AppText {
                            objectName: "inquiryCardTitle"
                            width: parent.width
                            text: card.modelData.title
                            color: Theme.onSurface
                            font: Theme.withWeight(Theme.bodyMedium, Font.Bold)
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }

                        Row {
                            objectName: "inquiryCardDateRow"
                            spacing: 4

                            Icon {
                                objectName: "inquiryCardClock"
                                anchors.verticalCenter: parent.verticalCenter
                                code: Icons.clock
                                size: 12
                                color: Theme.onSurfaceVariant
                            }

                            AppText {
                                objectName: "inquiryCardDate"
                                anchors.verticalCenter: parent.verticalCenter
                                text: card.modelData.dateText
                                color: Theme.onSurfaceVariant
                                font: Theme.bodySmall
                            }
                        }
                    }
                }
            }
        }
    }
}
