import QtQuick
import Lumo

// A page: a top bar (back button, centred bold title, actions at the end),
// the body, and an optional fixed part at the bottom (bottomContent).
//
//   AppScaffold {
//       title: "공지사항"
//       actions: [IconButton { code: Icons.search }]
//       bottomContent: RaisedButton { text: "저장"; width: parent.width }
//       ListView { anchors.fill: parent }      // the body
//   }
//
// The back button closes the page on the nearest navigator: `backHandler`
// when set, else the closest ancestor with a pop() function (a StackView).
Rectangle {
    id: scaffold

    property string title
    property bool showBackButton: true
    property var backHandler: null
    // Shown while the pointer rests on the back button; none when empty.
    property string backToolTip
    default property alias body: bodyArea.data
    property alias actions: actionRow.data
    property alias bottomContent: bottomArea.data

    color: Theme.pageBackground

    function goBack() {
        if (typeof backHandler === "function") {
            backHandler() // qmllint disable type
            return
        }
        for (let it = scaffold.parent; it; it = it.parent) {
            if (typeof it.pop === "function") {
                it.pop()
                return
            }
        }
    }

    Rectangle {
        id: topBar
        objectName: "appScaffoldTopBar"
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: Theme.appBarHeight
        color: Theme.appBarBackground

        IconButton {
            id: backButton
            objectName: "appScaffoldBack"
            visible: scaffold.showBackButton
            anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
            code: Icons.arrowLeft
            iconSize: 20
            color: Theme.appBarForeground
            toolTip: scaffold.backToolTip
            onClicked: scaffold.goBack()
        }

        AppText {
            anchors.centerIn: parent
            width: Math.min(implicitWidth, parent.width - 2 * Math.max(56, actionRow.width + 8))
            text: scaffold.title
            color: Theme.appBarForeground
            font: Theme.withWeight(Theme.titleMedium, Font.Bold)
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
        }

        Row {
            id: actionRow
            anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
        }
    }

    Item {
        id: bodyArea
        anchors {
            left: parent.left; right: parent.right; top: topBar.bottom
            bottom: bottomArea.children.length > 0 ? bottomArea.top : parent.bottom
            bottomMargin: bottomArea.children.length > 0 ? 16 : 0
        }
        clip: true
    }

    Item {
        id: bottomArea
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: 16 }
        height: childrenRect.height
    }
}
