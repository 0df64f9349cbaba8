pragma Singleton
import QtQuick

// The first run's own dark colours, the same in the light and the dark theme.
QtObject {
    readonly property color background: "#0D0D1A"
    readonly property color accent: "#6C63FF"
    readonly property color secondary: "#8E8EA0"
    readonly property color card: "#1A1A2E"
    readonly property color required: "#FF6584"
    readonly property color green: "#81C784"

    function tint(color, alpha) {
        return Qt.rgba(color.r, color.g, color.b, alpha)
    }
}
