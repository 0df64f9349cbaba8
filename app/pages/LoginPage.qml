import QtQuick
import Lumo

// The /login screen: the four-digit device code, the sign-in's messages and,
// on the desktop, the help links. Its logic is the LoginController it owns;
// this file only lays it out and runs the entrance. The screen never
// navigates: the router leaves /login once the user is signed in.
Rectangle {
    id: page
    objectName: "loginPage"

    property AppContainer container: null
    property bool helpOpen: false

    readonly property AuthNotifier auth: controller.auth
    readonly property bool tv: controller.tvLayout
    readonly property bool loading: auth !== null && auth.isLoading
    readonly property bool hasError: auth !== null && auth.hasError
    // A dialog or sheet above the page is modal: it takes the keys, and the
    // code field takes none until it closes.
    readonly property bool dialogOpen: container !== null && container.overlayProvider.openCount > 0

    // Entrance, 0 to 1 each: logo, code block, footer.
    property real _logoIn: 0
    property real _inputIn: 0
    property real _footerIn: 0

    color: Theme.pageBackground

    function _tint(color, alpha) {
        return Qt.rgba(color.r, color.g, color.b, color.a * alpha)
    }

    LoginController {
        id: controller
        container: page.container
    }

    NumberAnimation { id: logoEntrance; target: page; property: "_logoIn"; to: 1; duration: 600; easing.type: Easing.OutQuad }
    NumberAnimation { id: inputEntrance; target: page; property: "_inputIn"; to: 1; duration: 600; easing.type: Easing.OutQuad }
    NumberAnimation { id: footerEntrance; target: page; property: "_footerIn"; to: 1; duration: 600; easing.type: Easing.OutQuad }
    // The delayed starts are timers of the page, so they never outlive it.
    Timer { interval: 200; running: true; onTriggered: inputEntrance.start() }
    Timer { interval: 400; running: true; onTriggered: footerEntrance.start() }
    Component.onCompleted: logoEntrance.start()

    Flickable {
        id: scroller
        anchors.fill: parent
        contentWidth: width
        contentHeight: Math.max(height, content.fixedHeight)
        boundsBehavior: Flickable.StopAtBounds
        interactive: content.fixedHeight > height
        clip: true

        Column {
            id: content
            // Everything but the two flexible spaces, which share what is left 3 : 2.
            readonly property real fixedHeight: logoBlock.height + 20 + codeBlock.height + footer.height + 24
                                                + (page.tv ? 12 - 20 : 0)
            readonly property real flexible: Math.max(0, scroller.height - fixedHeight)

            // At most 400 in a wide window; 16 from each edge, as the help
            // panel keeps its content, so the full-width button never
            // touches the window's edges.
            width: Math.min(page.width > 600 ? 400 : page.width, page.width - 2 * 16)
            x: (page.width - width) / 2

            Item { width: 1; height: page.tv ? content.flexible / 2 : content.flexible * 3 / 5 }

            Column {
                id: logoBlock
                objectName: "loginLogoBlock"
                width: parent.width
                opacity: page._logoIn
                transform: Translate { y: -(1 - page._logoIn) * 0.15 * logoBlock.height }

                Image {
                    objectName: "loginLogo"
                    anchors.horizontalCenter: parent.horizontalCenter
                    source: "qrc:/assets/images/lumo-logo.png"
                    height: page.tv ? 56 : 64
                    fillMode: Image.PreserveAspectFit
                    smooth: true
                    mipmap: true
                    // Decoded off the UI thread; the block fades in anyway.
                    asynchronous: true
                }
                Item { width: 1; height: page.tv ? 8 : 12 }
                AppText {
                    objectName: "loginTitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "루모뮤직"
                    color: Theme.onSurface
                    font: Theme.withWeight(page.tv ? Theme.headlineSmall : Theme.headlineLarge, Font.Bold)
                }
                Item { width: 1; height: 4 }
                AppText {
                    objectName: "loginSubtitle"
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "AI 매장 음악 플레이 서비스"
                    color: Theme.muted
                    font: page.tv ? Theme.bodyMedium : Theme.bodyLarge
                }
            }

            Item { width: 1; height: page.tv ? 12 : 20 }

            Column {
                id: codeBlock
                width: parent.width
                opacity: page._inputIn
                transform: Translate { y: (1 - page._inputIn) * 0.15 * codeBlock.height }

                DeviceCodeInput {
                    id: codeInput
                    objectName: "deviceCodeInput"
                    width: parent.width
                    tvLayout: page.tv
                    code: controller.code
                    hasError: page.hasError
                    inputEnabled: !page.loading && !page.dialogOpen
                    onChanged: (code) => controller.changeCode(code)
                    onSubmit: controller.submit()
                }

                Item { width: 1; height: 16 }

                Rectangle {
                    objectName: "loginHint"
                    width: parent.width
                    height: hint.implicitHeight + 32
                    radius: 12
                    // The scheme has no highest surface-container role: the surface stands in.
                    color: page._tint(Theme.surface, 0.5)

                    AppText {
                        id: hint
                        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 16 }
                        horizontalAlignment: Text.AlignHCenter
                        wrapMode: Text.Wrap
                        text: page.tv ? "코드를 입력하세요" : "웹에서 로그인 후\n발급된 코드를 입력해주세요"
                        color: Theme.onSurface
                        font: Theme.bodyMedium
                    }
                }

                Item { width: 1; height: 16 }

                AppText {
                    objectName: "loginError"
                    visible: page.hasError
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.Wrap
                    text: page.auth ? page.auth.errorMessage : ""
                    color: Theme.red
                    font: Theme.bodySmall
                }
                Item { visible: page.hasError; width: 1; height: 12 }

                Column {
                    visible: page.loading
                    width: parent.width
                    spacing: 8

                    Spinner {
                        objectName: "loginSpinner"
                        anchors.horizontalCenter: parent.horizontalCenter
                    }
                    AppText {
                        objectName: "loginLoadingText"
                        width: parent.width
                        horizontalAlignment: Text.AlignHCenter
                        text: "로그인 중..."
                        color: Theme.muted
                        font: Theme.bodyMedium
                    }
                }

                Item { visible: !page.loading; width: 1; height: 8 }

                Rectangle {
                    id: loginButton
                    objectName: "loginButton"
                    visible: !page.loading
                    width: parent.width
                    height: 52
                    radius: 16
                    enabled: controller.codeComplete
                    color: enabled ? Theme.primary : page._tint(Theme.onSurface, 0.12)
                    activeFocusOnTab: true
                    Accessible.role: Accessible.Button
                    Accessible.name: "로그인하기"

                    Rectangle {
                        anchors.fill: parent
                        radius: parent.radius
                        color: Theme.onPrimary
                        opacity: buttonArea.pressed ? 0.12 : buttonArea.containsMouse || loginButton.activeFocus ? 0.08 : 0
                    }

                    AppText {
                        anchors.centerIn: parent
                        text: "로그인하기"
                        color: loginButton.enabled ? Theme.onPrimary : page._tint(Theme.onSurface, 0.38)
                        font.family: Theme.fontFamily
                        font.pixelSize: 16
                        font.bold: true
                    }

                    MouseArea {
                        id: buttonArea
                        anchors.fill: parent
                        hoverEnabled: true
                        onClicked: controller.submit()
                    }

                    Keys.onPressed: (event) => {
                        const select = event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space
                        event.accepted = select
                        if (select && !event.isAutoRepeat)
                            controller.submit()
                    }
                }

                Item { width: 1; height: 24 }

                AppText {
                    objectName: "loginTvHint"
                    visible: page.tv
                    width: parent.width
                    horizontalAlignment: Text.AlignHCenter
                    text: "루모뮤직에서 코드를 받으세요"
                    color: Theme.muted
                    font: Theme.bodySmall
                }
                Item { visible: page.tv; width: 1; height: 16 }

                Item {
                    id: helpRow
                    objectName: "loginHelpRow"
                    visible: !page.tv
                    width: parent.width
                    height: 40

                    Row {
                        anchors.centerIn: parent
                        spacing: 4

                        AppText {
                            anchors.verticalCenter: parent.verticalCenter
                            text: "로그인이 안되시나요?"
                            color: Theme.muted
                            font: Theme.bodyMedium
                        }
                        Icon {
                            anchors.verticalCenter: parent.verticalCenter
                            code: Icons.chevronDown
                            size: 18
                            color: Theme.muted
                            rotation: page.helpOpen ? 180 : 0
                            Behavior on rotation { NumberAnimation { duration: 200 } }
                        }
                    }

                    MouseArea {
                        anchors.fill: parent
                        onClicked: page.helpOpen = !page.helpOpen
                    }
                }

                Item {
                    id: helpPanel
                    objectName: "loginHelpPanel"
                    visible: !page.tv && opacity > 0
                    width: parent.width
                    height: page.helpOpen ? helpBox.height : 0
                    opacity: page.helpOpen ? 1 : 0
                    clip: true
                    Behavior on height { NumberAnimation { duration: 300 } }
                    Behavior on opacity { NumberAnimation { duration: 300 } }

                    Rectangle {
                        id: helpBox
                        width: parent.width
                        height: helpColumn.implicitHeight + 32
                        radius: 12
                        color: page._tint(Theme.surface, 0.3)

                        Column {
                            id: helpColumn
                            anchors { left: parent.left; right: parent.right; top: parent.top; margins: 16 }

                            Item {
                                objectName: "loginHelpLink"
                                width: parent.width
                                height: 40

                                Row {
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 8
                                    Icon { code: Icons.helpCircle; size: 20; color: Theme.primary }
                                    AppText {
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: "로그인에 대해 자세히 알아보기"
                                        color: Theme.primary
                                        font: Theme.bodyMedium
                                    }
                                }
                                Icon {
                                    anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                                    code: Icons.chevronRight
                                    size: 20
                                    color: Theme.primary
                                }
                                MouseArea {
                                    anchors.fill: parent
                                    onClicked: controller.openHelpPage()
                                }
                            }

                            Item { width: 1; height: 16 }

                            AppText {
                                objectName: "loginHelpText"
                                text: "도움이 필요하신가요?"
                                color: Theme.muted
                                font: Theme.bodySmall
                            }

                            Item { width: 1; height: 8 }

                            Rectangle {
                                objectName: "loginSupportButton"
                                width: parent.width
                                height: 44
                                radius: 12
                                color: supportArea.pressed ? page._tint(Theme.primary, 0.12) : "transparent"
                                border.width: 1
                                border.color: Theme.outline

                                AppText {
                                    anchors.centerIn: parent
                                    text: "문의하기"
                                    color: Theme.primary
                                    font: Theme.labelLarge
                                }
                                MouseArea {
                                    id: supportArea
                                    anchors.fill: parent
                                    onClicked: controller.openSupportPage()
                                }
                            }
                        }
                    }
                }
            }

            Item { width: 1; height: page.tv ? content.flexible / 2 : content.flexible * 2 / 5 }

            AppText {
                id: footer
                objectName: "loginFooter"
                width: parent.width
                opacity: page._footerIn
                horizontalAlignment: Text.AlignHCenter
                text: "계속 진행하면 루모뮤직의 서비스 약관 및\n개인정보 처리방침에 동의하게 됩니다."
                color: page._tint(Theme.muted, 0.6)
                font: Theme.bodySmall
            }

            Item { width: 1; height: 24 }
        }
    }
}
