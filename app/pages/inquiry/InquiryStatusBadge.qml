import QtQuick
import Lumo

// An inquiry's status: "답변완료" once answered, "처리중" for any other status.
Rectangle {
    id: badge

    property bool replied: false

    width: label.implicitWidth + 12
    height: label.implicitHeight + 4
    radius: 4
    color: replied ? (Theme.dark ? Qt.rgba(0x06 / 255, 0xB6 / 255, 0xD4 / 255, 0.15) : "#ECFEFF")
                   : (Theme.dark ? Qt.rgba(0xF5 / 255, 0x9E / 255, 0x0B / 255, 0.15) : "#FFFBEB")

    AppText {
        id: label
        objectName: "inquiryStatusText"
        anchors.centerIn: parent
        text: badge.replied ? "답변완료" : "처리중"
        color: badge.replied ? (Theme.dark ? "#22D3EE" : "#0891B2") : (Theme.dark ? "#FBBF24" : "#D97706")
        font.family: Theme.fontFamily
        font.pixelSize: 10
        font.weight: Font.Bold
    }
}
