import QtQuick
import QtQuick.Controls
import Lumo

// One navigator of the router on screen: a StackView kept equal to the
// router's stack of that navigator (-1 the root one, else a tab). Pages are
// matched by key, so a page that stays on the stack keeps its view. A single
// push or pop slides the way its route says; anything else is immediate.
StackView {
    id: stack

    property AppRouter router: null
    property AppContainer container: null
    property int navigator: -1
    // What the tab shell's entry of the root navigator shows.
    property Component shellComponent: null

    // What is on screen, bottom first: {key, transition}.
    property var _entries: []
    property string _kind: "none"

    readonly property Transition _slideUpIn: Transition {
        YAnimator { from: stack.height; to: 0; duration: 300; easing.type: Easing.OutCubic }
    }
    // The same curve run backwards.
    readonly property Transition _slideUpOut: Transition {
        YAnimator { from: 0; to: stack.height; duration: 300; easing.type: Easing.InCubic }
    }
    readonly property Transition _slideRightIn: Transition {
        XAnimator { from: stack.width; to: 0; duration: 300; easing.type: Easing.OutCubic }
    }
    readonly property Transition _slideRightOut: Transition {
        XAnimator { from: 0; to: stack.width; duration: 300; easing.type: Easing.InCubic }
    }
    // The page beneath stays in place, and visible, while the other slides.
    readonly property Transition _stay: Transition { PauseAnimation { duration: 300 } }
    readonly property Transition _none: Transition {}

    pushEnter: _kind === "slideRight" ? _slideRightIn : _slideUpIn
    pushExit: _stay
    popEnter: _none
    popExit: _kind === "slideRight" ? _slideRightOut : _slideUpOut
    replaceEnter: _none
    replaceExit: _none

    function sync() {
        const pages = stack.router ? stack.router.pages(stack.navigator) : []
        const shown = stack._entries
        let common = 0
        while (common < shown.length && common < pages.length && shown[common].key === pages[common].key)
            ++common
        if (common === shown.length && common === pages.length)
            return
        stack._entries = pages.map(page => ({ key: page.key, transition: page.transition }))

        if (common === pages.length) {
            // Only pops: the top page leaves the way it came.
            stack._kind = shown[shown.length - 1].transition
            stack.pop(stack.get(common - 1, StackView.ForceLoad),
                      stack._kind === "none" ? StackView.Immediate : StackView.PopTransition)
            return
        }
        if (common === 0)
            stack.clear(StackView.Immediate)
        else if (stack.depth > common)
            stack.pop(stack.get(common - 1, StackView.ForceLoad), StackView.Immediate)
        for (let i = common; i < pages.length; ++i) {
            const single = common === shown.length && i === pages.length - 1
            stack._kind = pages[i].transition
            stack.push(frame, { page: pages[i] },
                       single && stack._kind !== "none" ? StackView.PushTransition : StackView.Immediate)
        }
    }

    onCurrentItemChanged: if (currentItem) currentItem.focus = true

    Connections {
        target: stack.router
        function onChanged() { stack.sync() }
    }
    Component.onCompleted: sync()

    Component {
        id: frame

        FocusScope {
            id: frameItem

            property var page: null
            property bool _loaded: false
            property bool _notFound: false
            readonly property Item content: loader.item as Item

            // AppScaffold's back button closes a page through the nearest
            // pop() above it: this one, so that only the router changes a stack.
            function pop() { return stack.router ? stack.router.pop() : false }

            function load() {
                if (_loaded || !page)
                    return
                _loaded = true
                if (page.shell) {
                    loader.sourceComponent = stack.shellComponent
                    return
                }
                if (page.qml) {
                    const properties = { container: stack.container }
                    for (const name in page.params)
                        properties[name] = page.params[name]
                    if (page.extraProperty)
                        properties[page.extraProperty] = page.extra
                    loader.setSource(Qt.resolvedUrl("../" + page.qml), properties)
                    return
                }
                _notFound = true
                loader.setSource(Qt.resolvedUrl("../pages/NotFoundPage.qml"),
                                 { container: stack.container, route: page })
            }

            // The not-found page offers its back button wherever there is a page
            // beneath.
            Binding {
                target: loader.item
                property: "canGoBack"
                value: frameItem.StackView.index > 0
                when: frameItem._notFound && loader.status === Loader.Ready
            }

            onPageChanged: load()
            Component.onCompleted: load()

            Loader {
                id: loader
                anchors.fill: parent
                focus: true
                onLoaded: item.focus = true
            }
        }
    }
}
