/*
 * Moves pages on and off a navigator's vector and turns a page into the map its view reads. Pages
 * leave through takeTop, top first, and go to the caller with their results still open.
 */
#include "config/router_stack.h"

using namespace Qt::StringLiterals;

namespace {

QString transitionName(RouteTransition transition)
{
    switch (transition) {
    case RouteTransition::SlideUp:
        return u"slideUp"_s;
    case RouteTransition::SlideRight:
        return u"slideRight"_s;
    case RouteTransition::None:
        break;
    }
    return u"none"_s;
}

} // namespace

QVariantMap RouterPage::toVariant() const
{
    return {
        {u"key"_s, key},
        {u"name"_s, route.name},
        {u"path"_s, route.path},
        {u"location"_s, location},
        {u"params"_s, params},
        {u"extra"_s, extra},
        {u"transition"_s, transitionName(route.transition)},
        {u"qml"_s, route.qml},
        {u"extraProperty"_s, route.extraProperty},
        {u"shell"_s, shell},
    };
}

QStringList RouterStack::locations() const
{
    QStringList list;
    for (const RouterPage &page : _pages)
        list << page.location;
    return list;
}

// The stack must not be empty.
RouterPage RouterStack::takeTop()
{
    RouterPage page = std::move(_pages.back());
    _pages.pop_back();
    return page;
}

std::vector<RouterPage> RouterStack::takeAboveFirst()
{
    std::vector<RouterPage> taken;
    while (_pages.size() > 1)
        taken.push_back(takeTop());
    return taken;
}

// With A, B, C on the stack and A, D given, A stays, C and then B leave, and D goes on top.
std::vector<RouterPage> RouterStack::replace(std::vector<RouterPage> pages)
{
    size_t kept = 0;
    // A new page with a result ends the shared part even at an equal location: keeping the old
    // page would drop that result and leave its waiter hanging.
    while (kept < _pages.size() && kept < pages.size() && _pages[kept].shell == pages[kept].shell
           && _pages[kept].location == pages[kept].location && !pages[kept].result)
        ++kept;
    std::vector<RouterPage> left;
    while (_pages.size() > kept)
        left.push_back(takeTop());
    for (size_t i = kept; i < pages.size(); ++i)
        _pages.push_back(std::move(pages[i]));
    return left;
}

std::vector<RouterPage> RouterStack::takeAll()
{
    std::vector<RouterPage> taken;
    while (!_pages.empty())
        taken.push_back(takeTop());
    return taken;
}
