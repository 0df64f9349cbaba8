import QtQuick
import Lumo

// The splash: the logo fades and grows in inside a slowly breathing glow.
Rectangle {
    id: splash
    objectName: "splashPage"

    property splashTimings timings
    // The splash has shown long enough.
    signal completed()

    property real fade: 0
    property real logoScale: 0.85
    // The breathing below sets it, from 0.3.
    property real glow

    color: "#0A0A0B"

    SequentialAnimation on glow {
        loops: Animation.Infinite
        running: true
        NumberAnimation { from: 0.3; to: 0.7; duration: splash.timings.glowPeriod; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 0.7; to: 0.3; duration: splash.timings.glowPeriod; easing.type: Easing.InOutQuad }
    }

    ParallelAnimation {
        id: logoAnimation
        NumberAnimation { target: splash; property: "fade"; from: 0; to: 1; duration: splash.timings.logoDuration; easing.type: Easing.OutQuad }
        NumberAnimation { target: splash; property: "logoScale"; from: 0.85; to: 1.0; duration: splash.timings.logoDuration; easing.type: Easing.OutCubic }
    }

    Timer {
        interval: splash.timings.logoDelay
        running: true
        onTriggered: logoAnimation.start()
    }

    Timer {
        objectName: "splashCompletion"
        interval: splash.timings.completeAfter
        running: true
        onTriggered: splash.completed()
    }

    Column {
        anchors.centerIn: parent
        spacing: 20

        Item {
            anchors.horizontalCenter: parent.horizontalCenter
            width: logo.width
            height: logo.height

            // A 60-pixel teal glow around a square of the logo's height
            // (tools/shadows).
            Shadow {
                anchors.centerIn: parent
                margin: 96
                width: logo.height + 2 * margin
                height: width
                source: "qrc:/assets/images/splash-logo-glow.png"
                border { left: 111; right: 111; top: 111; bottom: 111 }
                opacity: splash.glow * splash.fade * 0.4
            }

            Image {
                id: logo
                source: "qrc:/assets/images/lumo-logo.png"
                height: 72
                fillMode: Image.PreserveAspectFit
                sourceSize.height: 216
                smooth: true
                mipmap: true
                opacity: splash.fade
                scale: splash.logoScale
            }
        }

        AppText {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "AI 매장 음악 서비스"
            color: "#8A8A8E"
            font.family: "Noto Sans CJK KR"
            font.pixelSize: 12
            font.letterSpacing: 2
            opacity: splash.fade * 0.5
        }
    }
}
