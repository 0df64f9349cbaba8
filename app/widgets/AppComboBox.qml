import QtQuick
import QtQuick.Controls
import Lumo

// The forms' drop-down, in the theme's colours in either mode (Qt's own
// popup is a white box): a field like the text fields', the chosen entry's
// text and a chevron, and a popup of the entries on the theme's container
// colour, the chosen one in the primary colour. The model is a list of
// texts, or of objects read through textRole and valueRole; each entry is
// named entryName followed by its value (its text without a valueRole).
ComboBox {
    id: control

    property string entryName

    // The popup is about to open (a screen may ask again for what failed).
    signal opening()

    font: Theme.bodyLarge
    leftPadding: 16
    rightPadding: 48
    topPadding: 14
    bottomPadding: 14

    background: FieldBackground { focused: control.activeFocus || control.popup.visible }

    contentItem: AppText {
        text: control.displayText
        color: Theme.onSurface
        font: control.font
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    indicator: Icon {
        x: control.width - width - 16
        y: (control.height - height) / 2
        code: Icons.chevronDown
        size: 20
        color: Theme.muted
    }

    delegate: ItemDelegate {
        id: entry
        required property int index
        required property var modelData
        readonly property string label: control.textRole !== "" ? modelData[control.textRole] : modelData
        objectName: control.entryName + (control.valueRole !== "" ? modelData[control.valueRole] : label)
        width: control.width
        highlighted: control.highlightedIndex === index
        contentItem: AppText {
            text: entry.label
            color: entry.index === control.currentIndex ? Theme.primary : Theme.onSurface
            font: control.font
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
        }
        background: Rectangle {
            color: entry.highlighted ? Theme.divider : "transparent"
        }
    }

    popup: Popup {
        onAboutToShow: control.opening()
        y: control.height + 4
        width: control.width
        implicitHeight: Math.min(contentItem.implicitHeight + 16, 320)
        padding: 8
        contentItem: ListView {
            clip: true
            implicitHeight: contentHeight
            model: control.popup.visible ? control.delegateModel : null
            currentIndex: control.highlightedIndex
            boundsBehavior: Flickable.StopAtBounds
        }
        background: Rectangle {
            color: Theme.surfaceContainer
            border.color: Theme.divider
            radius: 12
        }
    }
}
