import QtQuick
import Lumo

// The /welcome screen: three slides before the first sign-in, a skip at the
// top right, the page dots and the bottom button. Its logic is the
// WelcomeController it owns; the pager writes every change of slide into it
// (a swipe or the button's turn), and the dots and the button follow it.
// The first-run screens keep one dark look whatever the theme.
Rectangle {
    id: page
    objectName: "welcomePage"

    property AppContainer container: null

    color: OnboardingPalette.background

    WelcomeController {
        id: controller
        container: page.container
    }

    // The button's turn to the next slide: 300 ms on an in-out cubic curve.
    NumberAnimation {
        id: turn
        property int index: 0
        target: pager
        property: "contentX"
        duration: 300
        easing.type: Easing.InOutCubic
        onFinished: pager.currentIndex = index
    }

    Connections {
        target: controller
        function onCurrentIndexChanged() {
            if (pager.currentIndex === controller.currentIndex)
                return
            turn.stop()
            turn.index = controller.currentIndex
            turn.to = pager.originX + controller.currentIndex * pager.width
            turn.start()
        }
    }

    Item {
        id: topBar
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 56

        Item {
            id: skip
            objectName: "welcomeSkip"
            anchors { right: parent.right; rightMargin: 8; verticalCenter: parent.verticalCenter }
            width: skipLabel.implicitWidth + 24
            height: 40
            Accessible.role: Accessible.Button
            Accessible.name: skipLabel.text

            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: OnboardingPalette.secondary
                opacity: skipArea.pressed ? 0.16 : skipArea.containsMouse ? 0.08 : 0
            }

            OnboardingText {
                id: skipLabel
                anchors.centerIn: parent
                text: "건너뛰기"
                color: OnboardingPalette.secondary
            }

            MouseArea {
                id: skipArea
                anchors.fill: parent
                hoverEnabled: true
                enabled: !controller.leaving
                onClicked: controller.goToLogin()
            }
        }
    }

    ListView {
        id: pager
        objectName: "welcomePager"
        anchors { left: parent.left; right: parent.right; top: topBar.bottom; bottom: dots.top; bottomMargin: 24 }
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: 0
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        interactive: !controller.leaving
        model: controller.slides
        cacheBuffer: width * 2

        onCurrentIndexChanged: controller.currentIndex = currentIndex

        delegate: Item {
            id: slide
            objectName: "welcomeSlide" + index

            required property welcomeSlide modelData
            required property int index

            width: pager.width
            height: pager.height

            // Slide 1: the animation fills the slide, the texts lie over its foot.
            LottieBox {
                objectName: "welcomeAnimation" + slide.index
                visible: slide.modelData.fullScreen
                anchors.fill: parent
                source: slide.modelData.fullScreen ? slide.modelData.animation : ""
                loops: true
            }

            Column {
                anchors {
                    left: parent.left; right: parent.right; leftMargin: 32; rightMargin: 32
                    bottom: parent.bottom; bottomMargin: 16
                }
                visible: slide.modelData.fullScreen
                spacing: 16

                SlideTitle { text: slide.modelData.title }
                SlideSubtitle { text: slide.modelData.subtitle }
            }

            // The others: a centred column with the animation in a 200 px box.
            Column {
                anchors {
                    left: parent.left; right: parent.right; leftMargin: 32; rightMargin: 32
                    verticalCenter: parent.verticalCenter
                }
                visible: !slide.modelData.fullScreen

                LottieBox {
                    objectName: "welcomeAnimationBox" + slide.index
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: 200
                    height: 200
                    source: slide.modelData.fullScreen ? "" : slide.modelData.animation
                    loops: true
                }
                Item { width: 1; height: 40 }
                SlideTitle { text: slide.modelData.title }
                Item { width: 1; height: 16 }
                SlideSubtitle { text: slide.modelData.subtitle }
            }
        }
    }

    component SlideTitle: OnboardingText {
        width: parent.width
        font.pixelSize: 28
        font.weight: Font.Bold
        // Line heights are multiples of the size, not of the font's own
        // (larger) line spacing.
        lineHeightMode: Text.FixedHeight
        lineHeight: 28 * 1.3
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }

    component SlideSubtitle: OnboardingText {
        width: parent.width
        color: OnboardingPalette.secondary
        font.pixelSize: 16
        lineHeightMode: Text.FixedHeight
        lineHeight: 16 * 1.5
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
    }

    Row {
        id: dots
        objectName: "welcomeDots"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: button.top; bottomMargin: 32 }

        Repeater {
            model: pager.count

            Item {
                required property int index
                readonly property bool shown: index === controller.currentIndex
                width: dot.width + 8
                height: 8

                Rectangle {
                    id: dot
                    objectName: "welcomeDot" + parent.index
                    x: 4
                    width: parent.shown ? 24 : 8
                    height: 8
                    radius: 4
                    color: parent.shown ? OnboardingPalette.accent : OnboardingPalette.tint(OnboardingPalette.secondary, 0.3)
                    Behavior on width { NumberAnimation { duration: 200 } }
                    Behavior on color { ColorAnimation { duration: 200 } }
                }
            }
        }
    }

    OnboardingButton {
        id: button
        objectName: "welcomeNext"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 24; bottomMargin: 32 }
        text: controller.buttonText
        enabled: !controller.leaving
        onClicked: controller.next()
    }
}
