/*
 * Keeps the navigation stacks and changes them on request. go, push and pushForResult pass through
 * _navigate, which asks for a redirect and then hands on to _go or _push; pushTo, goBranch and
 * refresh call _redirectFrom themselves. The root stack holds the shell as a single page that
 * stands for the tabs, whose own pages are in _tabs. Pages leave a stack through pop or _dropAll,
 * which complete any result still awaited on them.
 */
#include "config/app_router.h"

using namespace Qt::StringLiterals;

AppRouter::AppRouter(RouteTable table, StateReader readState, QObject *parent)
    : QObject(parent)
    , _table(std::move(table))
    , _readState(std::move(readState))
{
    // This already calls readState, so the reader must work before the constructor returns. The
    // changed signal sent here comes too early for anyone to be connected.
    _navigate(_table.initialLocation(), {}, Mode::Go);
}

AppRouter::~AppRouter()
{
    _dropTabs();
    _dropAll(_root.takeAll());
}

const RouterStack &AppRouter::navigator(NavigatorKey key) const
{
    // The method returns a reference, so a tab the table doesn't have gets one shared empty stack
    // that outlives the call.
    static const RouterStack none;
    if (key == NavigatorKey::Root)
        return _root;
    const int index = int(key);
    return index < tabCount() ? _tabs[size_t(index)] : none;
}

QString AppRouter::location() const
{
    if (_root.isEmpty())
        return {};
    if (!_root.top().shell)
        return _root.top().location;
    const RouterStack &tab = _tabs[size_t(_currentTab)];
    return tab.isEmpty() ? QString() : tab.top().location;
}

bool AppRouter::shellShown() const
{
    return !_root.isEmpty() && _root.first().shell;
}

bool AppRouter::tabBarShown() const
{
    return _root.depth() == 1 && shellShown();
}

void AppRouter::go(const QString &location, const QVariant &extra)
{
    // A screen that leaves for where the redirect has just taken the user
    // (the onboarding's end) would otherwise announce the same stacks again.
    if (_isShown(location, extra))
        return;
    _navigate(location, extra, Mode::Go);
}

void AppRouter::push(const QString &location, const QVariant &extra)
{
    _navigate(location, extra, Mode::Push);
}

void AppRouter::pushTo(NavigatorKey key, const QString &location, const QVariant &extra)
{
    RouterStack *stack = _stack(key);
    if (!stack)
        return;
    if (const auto redirected = _redirectFrom(location)) {
        _go(*redirected, {});
    } else if (key == NavigatorKey::Root) {
        _root.push(_page(location, extra));
    } else if (shellShown()) {
        // Pages above the shell would cover the tab, so they are dropped first. An empty tab then
        // gets its first page, which leaves something to pop back to.
        _dropAll(_root.takeAboveFirst());
        _ensureBranch(int(key));
        _currentTab = int(key);
        stack->push(_page(location, extra));
    } else {
        // Without the shell a tab can't be seen: nothing changes and no signal is sent.
        return;
    }
    Q_EMIT changed();
}

QCoro::Task<QVariant> AppRouter::pushForResult(QString location, QVariant extra)
{
    // Owned here as well as by the page, so it outlives the page and the router.
    auto result = std::make_shared<PageResult>();
    _navigate(location, extra, Mode::Push, result);
    co_return co_await *result;
}

bool AppRouter::pop(const QVariant &result)
{
    RouterStack *stack = nullptr;
    // The shell is the first page of the root stack, so asking for a depth above 1 keeps it from
    // being popped. canPop repeats these conditions and must change along with them.
    if (_root.depth() > 1)
        stack = &_root;
    else if (shellShown() && _tabs[size_t(_currentTab)].depth() > 1)
        stack = &_tabs[size_t(_currentTab)];
    if (!stack)
        return false;
    RouterPage page = stack->takeTop();
    if (page.result)
        page.result->complete(result);
    Q_EMIT changed();
    return true;
}

bool AppRouter::canPop() const
{
    return _root.depth() > 1 || (shellShown() && _tabs[size_t(_currentTab)].depth() > 1);
}

void AppRouter::popToFirst(NavigatorKey key)
{
    RouterStack *stack = _stack(key);
    if (!stack || stack->depth() <= 1)
        return;
    _dropAll(stack->takeAboveFirst());
    Q_EMIT changed();
}

void AppRouter::goBranch(int index, bool initialLocation)
{
    if (index < 0 || index >= tabCount())
        return;
    RouterStack &tab = _tabs[size_t(index)];
    // The redirect is asked about the location that will really show: the tab's top page, or its
    // first location when the tab is reset or empty.
    const QString target = initialLocation || tab.isEmpty() ? _table.branchLocations()[index] : tab.top().location;
    if (const auto redirected = _redirectFrom(target)) {
        _go(*redirected, {});
    } else if (!shellShown()) {
        _go(target, {});
    } else {
        _dropAll(_root.takeAboveFirst());
        if (initialLocation) {
            std::vector<RouterPage> first;
            first.push_back(_page(target, {}));
            _dropAll(tab.replace(std::move(first)));
        } else {
            _ensureBranch(index);
        }
        _currentTab = index;
    }
    Q_EMIT changed();
}

void AppRouter::refresh()
{
    const auto target = _redirectFrom(location());
    if (!target)
        return;
    // The user moves to another part of the application: nothing of the
    // part left stays behind, not even tab stacks for a later return.
    _dropAll(_root.takeAll());
    _dropTabs();
    _go(*target, {});
    Q_EMIT changed();
}

QVariantList AppRouter::pages(int navigator) const
{
    QVariantList list;
    for (const RouterPage &page : this->navigator(NavigatorKey(navigator)).pages())
        list << page.toVariant();
    return list;
}

void AppRouter::_navigate(const QString &location, const QVariant &extra, Mode mode,
                          std::shared_ptr<PageResult> result)
{
    quint64 pushed = 0;
    if (const auto redirected = _redirectFrom(location))
        _go(*redirected, {});
    else if (mode == Mode::Go)
        _go(location, extra);
    else
        pushed = _push(location, extra, result);
    // _push returns the page's key, and keys start at 1, so 0 means that no page took the result:
    // there was a redirect, no shell, or only a tab's first screen to show. Without this the
    // caller of pushForResult would wait forever.
    if (result && !pushed)
        result->complete({});
    Q_EMIT changed();
}

std::optional<QString> AppRouter::_redirectFrom(const QString &location) const
{
    // The rules never send a location on to one that sends it back; the
    // limit only guards against a table that would.
    std::optional<QString> target;
    QString current = location;
    for (int hop = 0; hop < redirectLimit; ++hop) {
        // With rules that send A to B and B to C, the first hop sets target to B, the second to C,
        // and the third finds no rule, so the answer is C. When the first hop finds none, target
        // stays empty and callers go on to the location asked for.
        const auto next = _table.redirect(_readState(), RouteTable::pathOf(current));
        if (!next || *next == current)
            break;
        target = next;
        current = *next;
    }
    return target;
}

bool AppRouter::_isShown(const QString &location, const QVariant &extra) const
{
    if (_root.depth() != 1 || location != this->location() || _redirectFrom(location))
        return false;
    const auto found = _table.match(RouteTable::pathOf(location));
    const int tab = found ? found->route->tab : -1;
    // A page with an awaited result doesn't count as shown: the go has to replace it, which
    // completes the result.
    if (tab < 0)
        return !_root.top().shell && _root.top().extra == extra && !_root.top().result;
    if (!_root.top().shell || tab != _currentTab)
        return false;
    // Lists the locations _branchPages would build: for C with parent B, whose parent is A, the
    // tab must hold A, B, C. Both loops have to follow parents in the same way, or a needed go
    // could be skipped.
    QStringList expected{location};
    for (QString parent = found->route->parent; !parent.isEmpty();) {
        const RouteDef *route = _table.byName(parent);
        if (!route)
            break;
        expected.prepend(route->path);
        parent = route->parent;
    }
    const RouterStack &stack = _tabs[size_t(tab)];
    return stack.locations() == expected && stack.top().extra == extra && !stack.top().result;
}

void AppRouter::_go(const QString &location, const QVariant &extra)
{
    RouterPage page = _page(location, extra);
    const int tab = page.route.tab;
    if (tab >= 0) {
        _showShell();
        _dropAll(_tabs[size_t(tab)].replace(_branchPages(std::move(page))));
        _currentTab = tab;
        return;
    }
    std::vector<RouterPage> pages;
    pages.push_back(std::move(page));
    _dropAll(_root.replace(std::move(pages)));
    if (!shellShown())
        _dropTabs();
}

quint64 AppRouter::_push(const QString &location, const QVariant &extra, std::shared_ptr<PageResult> result)
{
    RouterPage page = _page(location, extra);
    page.result = std::move(result);
    const quint64 key = page.key;
    const int tab = page.route.tab;
    if (tab < 0) {
        _root.push(std::move(page));
        return key;
    }
    if (!shellShown()) {
        // There is no shell to push onto, so a go builds the tab's whole stack. It makes a new
        // page that doesn't carry the result, hence the 0.
        _go(location, extra);
        return 0;
    }
    // A tab screen is pushed where it can be seen.
    _dropAll(_root.takeAboveFirst());
    _ensureBranch(tab);
    _currentTab = tab;
    if (page.route.parent.isEmpty())
        return 0; // a tab's first screen: showing the tab is all
    _tabs[size_t(tab)].push(std::move(page));
    return key;
}

RouterPage AppRouter::_page(const QString &location, const QVariant &extra)
{
    RouterPage page;
    // Keys are unique but don't follow the stack order: in a go to a tab screen the target may get
    // 5, a new shell 6 and the parent below the target 7.
    page.key = _nextKey++;
    page.location = location;
    page.extra = extra;
    if (const auto found = _table.match(RouteTable::pathOf(location))) {
        page.route = *found->route;
        page.params = found->params;
    } else {
        // No route has it: the not-found page shows the path.
        page.route.path = RouteTable::pathOf(location);
    }
    return page;
}

std::vector<RouterPage> AppRouter::_branchPages(RouterPage page)
{
    std::vector<RouterPage> pages;
    // Walks from the nearest parent outwards and inserts each at the front, so the outermost ends
    // up at the bottom. A name the table doesn't know ends the walk.
    for (QString parent = page.route.parent; !parent.isEmpty();) {
        const RouteDef *route = _table.byName(parent);
        if (!route)
            break;
        pages.insert(pages.begin(), _page(route->path, {}));
        parent = route->parent;
    }
    pages.push_back(std::move(page));
    return pages;
}

void AppRouter::_showShell()
{
    RouterPage shell;
    shell.key = _nextKey++;
    shell.shell = true;
    std::vector<RouterPage> pages;
    pages.push_back(std::move(shell));
    // The shell already at the bottom stays, with its tabs.
    _dropAll(_root.replace(std::move(pages)));
}

void AppRouter::_ensureBranch(int index)
{
    RouterStack &tab = _tabs[size_t(index)];
    if (tab.isEmpty())
        tab.push(_page(_table.branchLocations()[index], {}));
}

RouterStack *AppRouter::_stack(NavigatorKey key)
{
    if (key == NavigatorKey::Root)
        return &_root;
    const int index = int(key);
    // The array has room for four tabs whatever the table holds, so a key past the table's own
    // tabs gives null and callers do nothing.
    return index >= 0 && index < tabCount() ? &_tabs[size_t(index)] : nullptr;
}

void AppRouter::_dropAll(std::vector<RouterPage> pages)
{
    // The pages arrive by value, already off their stacks when their results complete.
    for (RouterPage &page : pages) {
        if (page.result)
            page.result->complete({});
    }
}

void AppRouter::_dropTabs()
{
    for (RouterStack &tab : _tabs)
        _dropAll(tab.takeAll());
}
