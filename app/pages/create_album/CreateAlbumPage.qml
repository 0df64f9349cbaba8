import QtQuick
import QtQuick.Controls
import Lumo

// A new album's name, or an album's new name on the rename route (with its
// albumId). The name is the controller's; the field shows it and hands on
// each edit. The button at the bottom saves, with a spinner while it runs.
AppScaffold {
    id: page
    objectName: "createAlbumPage"

    property AppContainer container: null
    // The rename route's path parameter; empty on the create route.
    property string albumId
    // The controller comes from the container; a test may hand in its own.
    property CreateAlbumController controller: ownController
    readonly property bool editMode: controller.editMode

    title: editMode ? "앨범 이름 수정" : "앨범 만들기"

    CreateAlbumController {
        id: ownController
        container: page.container
        albumId: page.albumId
    }

    bottomContent: RaisedButton {
        objectName: "saveButton"
        width: parent.width
        text: page.editMode ? "수정" : "만들기"
        enabled: !page.controller.saving
        busy: page.controller.saving
        onClicked: page.controller.save()
    }

    Flickable {
        id: flick
        objectName: "createAlbumForm"
        anchors.fill: parent
        contentHeight: form.height + 48
        boundsBehavior: Flickable.StopAtBounds
        clip: true

        Column {
            id: form
            x: 24
            y: 24
            width: flick.width - 48
            spacing: 0

            Rectangle {
                objectName: "albumIconBox"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 100
                height: 100
                radius: 20
                color: Theme.surfaceContainer
                border.width: 1
                border.color: Theme.divider

                Icon {
                    anchors.centerIn: parent
                    code: Icons.disc3
                    size: 40
                    color: Qt.rgba(Theme.muted.r, Theme.muted.g, Theme.muted.b, 0.5)
                }
            }

            Item { width: 1; height: 32 }

            AppText {
                objectName: "nameLabel"
                text: "앨범 이름"
                color: Theme.muted
                font: Theme.withWeight(Theme.bodySmall, Font.DemiBold)
            }

            Item { width: 1; height: 8 }

            TextField {
                id: nameField
                objectName: "albumNameField"
                width: parent.width
                placeholderText: "앨범 이름을 입력하세요"
                placeholderTextColor: Theme.muted
                inputMethodHints: Qt.ImhNone
                maximumLength: page.controller.maxNameLength
                color: Theme.onSurface
                font: Theme.bodyLarge
                leftPadding: 16
                rightPadding: 16
                topPadding: 14
                bottomPadding: 14
                background: FieldBackground { focused: nameField.activeFocus }
                onTextEdited: page.controller.name = text
            }
            // Kept by an element, not a binding, so that the user's edits do
            // not cut the field off from the controller.
            Binding { target: nameField; property: "text"; value: page.controller.name }

            AppText {
                objectName: "nameCounter"
                width: parent.width
                topPadding: 4
                rightPadding: 12
                horizontalAlignment: Text.AlignRight
                text: page.controller.name.length + "/" + page.controller.maxNameLength
                color: Theme.muted
                font: Theme.bodySmall
            }

            Item { width: 1; height: 16 }

            Rectangle {
                objectName: "albumInfoBox"
                width: parent.width
                height: infoText.implicitHeight + 32
                radius: 12
                color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.05)
                border.width: 1
                border.color: Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.1)

                Icon {
                    id: infoIcon
                    x: 16
                    y: 16 + 1
                    code: Icons.info
                    size: 16
                    color: Theme.primary
                }

                AppText {
                    id: infoText
                    objectName: "albumInfoText"
                    anchors { left: infoIcon.right; leftMargin: 12; right: parent.right; rightMargin: 16 }
                    y: 16
                    text: page.editMode ? "앨범 이름만 변경됩니다. 곡 목록은 앨범 상세에서 관리할 수 있습니다."
                                        : "앨범을 만든 후 재생목록이나 무드 추천에서 곡을 추가할 수 있습니다."
                    wrapMode: Text.Wrap
                    color: Theme.muted
                    font: Theme.bodySmall
                    lineHeight: 1.4
                }
            }
        }
    }
}
