import QtQuick
import QtQuick.Layouts
import Lumo

// The router on screen: the root navigator, whose bottom page may be the
// tab shell (MainLayout around one navigator per tab, all kept alive while
// another tab shows). It only shows the router's stacks and passes the back
// key on; the router decides.
//
//   RouterView { anchors.fill: parent; router: container.routerProvider; container: container }
FocusScope {
    id: view
    objectName: "routerView"
    focus: true

    property AppRouter router: null
    property AppContainer container: null

    // The back key, wherever the focus is: with the shell on top the
    // layout's rules decide, else the page on top closes.
    Keys.onPressed: (event) => {
        if (event.key !== Qt.Key_Back || !view.router)
            return
        event.accepted = true
        const top = rootStack.currentItem
        if (top && top.page && top.page.shell && top.content)
            top.content.controller.handleBack()
        else
            view.router.pop()
    }

    RouterStackView {
        id: rootStack
        objectName: "rootNavigator"
        anchors.fill: parent
        focus: true
        router: view.router
        container: view.container
        navigator: -1
        shellComponent: Component {
            MainLayout {
                container: view.container

                StackLayout {
                    anchors.fill: parent
                    currentIndex: view.router ? view.router.currentTab : 0

                    Repeater {
                        model: view.router ? view.router.tabCount : 0

                        RouterStackView {
                            required property int index
                            objectName: "tabNavigator" + index
                            focus: view.router !== null && index === view.router.currentTab
                            router: view.router
                            container: view.container
                            navigator: index
                        }
                    }
                }
            }
        }
    }
}
