import QtQuick
import Lumo

// /onboarding/step2: the store's name (required), address, phone number,
// opening hours, and whether it is unmanned.
Rectangle {
    id: page
    objectName: "onboardingStep2Page"

    property AppContainer container: null

    color: OnboardingPalette.background

    OnboardingStep2Controller {
        id: controller
        container: page.container
    }

    OnboardingAppBar {
        id: appBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        onBack: controller.back()
    }

    Flickable {
        id: scroller
        anchors { left: parent.left; right: parent.right; top: appBar.bottom; bottom: footer.top }
        contentWidth: width
        contentHeight: content.height + 24
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: content
            x: 24
            width: scroller.width - 48
            topPadding: 8
            spacing: 20

            OnboardingStepHeader {
                width: parent.width
                title: "매장 정보를 입력해주세요"
                subtitle: "나중에 설정에서 수정할 수 있어요"
                step: 2
            }

            Item { width: 1; height: 12 }

            OnboardingField {
                objectName: "storeNameField"
                width: parent.width
                label: "매장명"
                required: true
                hint: "예: 우리동네카페"
                maximumLength: controller.maxNameLength
                text: controller.storeName
                onEdited: (text) => controller.storeName = text
            }
            OnboardingField {
                objectName: "storeAddressField"
                width: parent.width
                label: "매장 주소"
                hint: "예: 부산 부산진구 전포대로 123"
                text: controller.storeAddress
                onEdited: (text) => controller.storeAddress = text
            }
            OnboardingField {
                objectName: "phoneNumberField"
                width: parent.width
                label: "전화번호"
                hint: "예: 051-123-4567"
                inputMethodHints: Qt.ImhDialableCharactersOnly
                text: controller.phoneNumber
                onEdited: (text) => controller.phoneNumber = text
            }
            OnboardingField {
                objectName: "operatingHoursField"
                width: parent.width
                label: "운영시간"
                hint: "예: 09:00 - 22:00"
                text: controller.operatingHours
                onEdited: (text) => controller.operatingHours = text
            }

            // A tap anywhere on the row flips the flag; the box above the
            // row's area sets its own new value, so a tap on it flips once.
            Item {
                objectName: "unmannedRow"
                width: parent.width
                height: 40

                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: controller.toggleUnmanned()
                }

                Rectangle {
                    id: box
                    objectName: "unmannedBox"
                    anchors { left: parent.left; verticalCenter: parent.verticalCenter }
                    width: 24
                    height: 24
                    radius: 4
                    color: controller.isUnmanned ? OnboardingPalette.accent : "transparent"
                    border.width: 2
                    border.color: controller.isUnmanned ? OnboardingPalette.accent : OnboardingPalette.secondary

                    Icon {
                        anchors.centerIn: parent
                        visible: controller.isUnmanned
                        code: Icons.check
                        size: 16
                        color: "white"
                    }

                    MouseArea {
                        anchors.fill: parent
                        cursorShape: Qt.PointingHandCursor
                        onClicked: controller.isUnmanned = !controller.isUnmanned
                    }
                }

                OnboardingText {
                    anchors { left: box.right; leftMargin: 12; verticalCenter: parent.verticalCenter }
                    text: "무인매장이에요"
                    font.pixelSize: 16
                }
            }
        }
    }

    Item {
        id: footer
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 56 + 2 * 24

        OnboardingButton {
            objectName: "onboardingNext"
            anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 24 }
            text: "다음"
            enabled: controller.canGoNext
            onClicked: controller.next()
        }
    }
}
