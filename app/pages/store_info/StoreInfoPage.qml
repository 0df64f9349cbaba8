import QtQuick
import Lumo

// The store information screen: the business type, then a card with the
// unmanned switch and the store's texts, and the save button at the bottom.
// The form is the controller's; the fields show it and hand on each edit.
AppScaffold {
    id: page
    objectName: "storeInfoPage"

    property AppContainer container: null
    // The controller comes from the container; a test may hand in its own.
    property StoreInfoController controller: ownController
    readonly property bool loadingBeforeFill: controller.isLoading && !controller.formFilled

    title: "매장정보"

    StoreInfoController {
        id: ownController
        container: page.container
    }

    // The store is looked at once the page is on screen.
    Component.onCompleted: Qt.callLater(() => page.controller.open()) // qmllint disable type

    // A row of the card: an icon left of a labelled borderless field, centred
    // on a one-line field and at the top of a taller one.
    component FieldRow: Item {
        id: row
        property int iconCode: 0
        property alias label: field.label
        property alias hint: field.hint
        property alias maxLines: field.maxLines
        property alias keyboardType: field.keyboardType
        property string value
        readonly property alias field: field
        signal edited(string text)

        width: parent ? parent.width : 0
        implicitHeight: field.implicitHeight + 24

        Icon {
            id: rowIcon
            x: 16
            y: field.maxLines > 1 ? field.y + 2 : (row.height - height) / 2
            code: row.iconCode
            size: 18
            color: Theme.muted
        }

        LabeledTextField {
            id: field
            anchors { left: rowIcon.right; leftMargin: 12; right: parent.right; rightMargin: 16 }
            y: 12
            borderless: true
            labelWeight: Font.Bold
            spacing: 4
            onTextEdited: (text) => row.edited(text)
        }

        // Kept by an element, not a binding, so that the user's edits do not
        // cut the field off from the form.
        Binding { target: field; property: "text"; value: row.value }
    }

    component Divider: Rectangle {
        width: parent ? parent.width : 0
        height: 1
        color: Theme.divider
    }

    bottomContent: RaisedButton {
        objectName: "saveButton"
        width: parent.width
        radius: 16
        text: "저장하기"
        font: Theme.withWeight(Theme.labelLarge, Font.Bold)
        enabled: !page.controller.isLoading
        busy: page.controller.isLoading
        onClicked: page.controller.save()
    }

    Spinner {
        objectName: "loadingSpinner"
        anchors.centerIn: parent
        visible: page.loadingBeforeFill
    }

    Flickable {
        id: flick
        objectName: "storeInfoForm"
        anchors.fill: parent
        visible: !page.loadingBeforeFill
        contentHeight: form.height + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: form
            x: 24
            y: 24
            width: flick.width - 48
            spacing: 8

            AppText {
                text: "매장 구분"
                color: Theme.muted
                font.family: Theme.fontFamily
                font.pixelSize: Theme.bodySmall.pixelSize
                font.weight: Font.Bold
                font.letterSpacing: 0.8
            }

            AppComboBox {
                id: typeField
                objectName: "businessTypeField"
                width: parent.width
                model: page.controller.businessTypeItems
                textRole: "label"
                valueRole: "key"
                entryName: "businessTypeEntry_"
                currentIndex: page.controller.businessTypeIndex
                onActivated: (index) => page.controller.businessType = valueAt(index)
                // Presets that failed to load are asked again.
                onOpening: page.controller.typeFieldOpened()
            }

            Item { width: 1; height: 8 }

            Rectangle {
                objectName: "storeInfoCard"
                width: parent.width
                height: rows.height
                color: Theme.surfaceContainer
                border.color: Theme.divider
                border.width: 1
                radius: 16

                Column {
                    id: rows
                    width: parent.width

                    Item {
                        objectName: "unmannedRow"
                        width: parent.width
                        height: Math.max(unmannedSwitch.height, unmannedText.implicitHeight) + 24

                        Icon {
                            id: unmannedIcon
                            x: 16
                            anchors.verticalCenter: parent.verticalCenter
                            code: Icons.store
                            size: 20
                            color: Theme.muted
                        }

                        AppText {
                            id: unmannedText
                            anchors {
                                left: unmannedIcon.right; leftMargin: 12
                                right: unmannedSwitch.left; rightMargin: 12
                                verticalCenter: parent.verticalCenter
                            }
                            text: "무인매장 여부"
                            color: Theme.onSurface
                            font: Theme.withWeight(Theme.bodyMedium, Font.Medium)
                        }

                        AppSwitch {
                            id: unmannedSwitch
                            objectName: "unmannedSwitch"
                            anchors { right: parent.right; rightMargin: 16; verticalCenter: parent.verticalCenter }
                            checked: page.controller.isUnmanned
                            onToggled: (value) => page.controller.isUnmanned = value
                        }
                    }

                    Divider {}

                    // The name row has no icon: its field starts under the others' icons.
                    Item {
                        width: parent.width
                        implicitHeight: nameField.implicitHeight + 24
                        height: implicitHeight

                        LabeledTextField {
                            id: nameField
                            objectName: "storeNameField"
                            anchors { left: parent.left; leftMargin: 16; right: parent.right; rightMargin: 16 }
                            y: 12
                            label: "매장명"
                            hint: "매장명을 입력하세요"
                            borderless: true
                            labelWeight: Font.Bold
                            spacing: 4
                            onTextEdited: (text) => page.controller.storeName = text
                        }
                        Binding { target: nameField; property: "text"; value: page.controller.storeName }
                    }

                    Divider {}

                    FieldRow {
                        objectName: "snsRow"
                        height: implicitHeight
                        iconCode: Icons.atSign
                        label: "소셜 주소 (Instagram 등)"
                        hint: "@계정명 입력"
                        value: page.controller.snsUrl
                        onEdited: (text) => page.controller.snsUrl = text
                    }

                    Divider {}

                    FieldRow {
                        objectName: "addressRow"
                        height: implicitHeight
                        iconCode: Icons.mapPin
                        label: "매장 주소"
                        hint: "매장 주소를 입력하세요"
                        maxLines: 2
                        value: page.controller.storeAddress
                        onEdited: (text) => page.controller.storeAddress = text
                    }

                    Divider {}

                    FieldRow {
                        objectName: "phoneRow"
                        height: implicitHeight
                        iconCode: Icons.phone
                        label: "매장 전화번호"
                        hint: "전화번호 입력"
                        keyboardType: "phone"
                        value: page.controller.phoneNumber
                        onEdited: (text) => page.controller.phoneNumber = text
                    }

                    Divider {}

                    FieldRow {
                        objectName: "hoursRow"
                        height: implicitHeight
                        iconCode: Icons.clock
                        label: "매장 운영시간"
                        hint: "요일별 운영시간을 상세히 입력하세요"
                        maxLines: 4
                        value: page.controller.operatingHours
                        onEdited: (text) => page.controller.operatingHours = text
                    }
                }
            }
        }
    }
}
