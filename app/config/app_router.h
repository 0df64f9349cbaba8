#pragma once

#include "config/route_table.h"
#include "config/router_stack.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <functional>

// The navigators: the root one, under everything, and one per tab of the
// shell (by tab index).
enum class NavigatorKey { Root = -1, Player = 0, MyAlbums = 1, Home = 2, Menu = 3 };
inline constexpr NavigatorKey rootNavigatorKey = NavigatorKey::Root;
inline constexpr NavigatorKey homeNavigatorKey = NavigatorKey::Home;

// The application's one router. It holds every navigator's stack, decides
// every navigation, and runs the redirect before each one and whenever the
// refresh says the sign-in or the welcome flag changed. Views only show its
// stacks (`changed` after every change) and call it; nothing else navigates.
// Pops skip the redirect: they return to a location that passed it, and any
// change of state since then has refreshed.
//
// Screens outside the tab shell go onto the root navigator, above the shell
// when it is there; tab screens go onto their tab's navigator. Tabs keep their
// stacks while the shell stays on the root navigator; when it leaves, they go
// with it, so the next shell starts fresh.
class AppRouter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Built by the state container")
    Q_PROPERTY(QString location READ location NOTIFY changed)
    Q_PROPERTY(int currentTab READ currentTab NOTIFY changed)
    Q_PROPERTY(bool shellShown READ shellShown NOTIFY changed)
    // The shell with nothing of the root navigator above it: its tab bar is seen.
    Q_PROPERTY(bool tabBarShown READ tabBarShown NOTIFY changed)
    Q_PROPERTY(int tabCount READ tabCount CONSTANT)
    Q_PROPERTY(bool tv READ isTV CONSTANT)

public:
    using StateReader = std::function<RedirectState()>;
    static constexpr int redirectLimit = 5;

    // Navigates to the table's initial location at once.
    AppRouter(RouteTable table, StateReader readState, QObject *parent = nullptr);
    // Completes every result still awaited with nothing.
    ~AppRouter() override;

    const RouteTable &table() const { return _table; }
    const RouterStack &navigator(NavigatorKey key) const;
    bool isTV() const { return _table.kind() == RouteTable::Kind::Tv; }
    int tabCount() const { return int(_table.branchLocations().size()); }

    // The location of the page on top of what is shown.
    QString location() const;
    int currentTab() const { return _currentTab; }
    bool shellShown() const;
    bool tabBarShown() const;

    // Replaces the stacks with the location's: the root navigator's, and for
    // a tab screen that tab's (the other tabs keep theirs while the shell
    // stays). A go to what is already shown, stacks and all, changes nothing
    // and tells nobody.
    Q_INVOKABLE void go(const QString &location, const QVariant &extra = {});
    // Puts the location's page on top of its navigator. A push that the
    // redirect turns away becomes a go to where it points.
    Q_INVOKABLE void push(const QString &location, const QVariant &extra = {});
    // Puts the location's page on top of the given navigator, whatever its
    // route's own (a screen shown inside a tab). Redirected as push is.
    void pushTo(NavigatorKey key, const QString &location, const QVariant &extra = {});
    // As push; completes with the value the page is popped with, or with
    // nothing when it leaves otherwise (or never gets pushed).
    QCoro::Task<QVariant> pushForResult(QString location, QVariant extra = {});
    // Pops the page on top of what is shown: a root page above the shell,
    // else the current tab's top, else the root navigator's top. False when
    // the page shown is the last of its navigators.
    Q_INVOKABLE bool pop(const QVariant &result = {});
    Q_INVOKABLE bool canPop() const;
    void popToFirst(NavigatorKey key);
    // Shows tab `index`, at its own stack or reset to its first location.
    Q_INVOKABLE void goBranch(int index, bool initialLocation = false);

    // Runs the redirect again on the current location (the sign-in or the
    // welcome flag changed); a redirect replaces every stack.
    void refresh();

    // For the views: the pages of a navigator (-1 root, else a tab), bottom first.
    Q_INVOKABLE QVariantList pages(int navigator) const;

Q_SIGNALS:
    void changed();

private:
    enum class Mode { Go, Push };
    void _navigate(const QString &location, const QVariant &extra, Mode mode, std::shared_ptr<PageResult> result = {});
    std::optional<QString> _redirectFrom(const QString &location) const;
    // True when a go to the location would build the stacks already there.
    bool _isShown(const QString &location, const QVariant &extra) const;
    void _go(const QString &location, const QVariant &extra);
    quint64 _push(const QString &location, const QVariant &extra, std::shared_ptr<PageResult> result);
    RouterPage _page(const QString &location, const QVariant &extra);
    // A tab screen's stack when it is gone to: its parents, then itself.
    std::vector<RouterPage> _branchPages(RouterPage page);
    void _showShell();
    void _ensureBranch(int index);
    RouterStack *_stack(NavigatorKey key);
    void _dropAll(std::vector<RouterPage> pages);
    void _dropTabs();

    RouteTable _table;
    StateReader _readState;
    RouterStack _root;
    std::array<RouterStack, 4> _tabs;
    int _currentTab = 0;
    quint64 _nextKey = 1;
};
