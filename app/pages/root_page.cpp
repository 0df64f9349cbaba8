/*
 * Remembers one page of the root navigator by its key and pops it only while it is on top. The key
 * from take is compared with the router's current stack at each question, and without a key the
 * answers are false. A close that finds the page covered listens to the router's changes, and one
 * connection is kept, so a later waiting close replaces the earlier one.
 */
#include "pages/root_page.h"

#include "config/app_router.h"

#include <algorithm>

RootPage::~RootPage()
{
    QObject::disconnect(_closeWhenOnTop);
}

void RootPage::take(AppRouter *router, QObject *owner)
{
    // A close still waiting for the previous page must not act on the one taken now.
    QObject::disconnect(_closeWhenOnTop);
    _router = router;
    _owner = owner;
    const RouterStack *root = router ? &router->navigator(NavigatorKey::Root) : nullptr;
    _key = root && !root->isEmpty() ? root->top().key : 0;
}

bool RootPage::isThere() const
{
    if (!_router || _key == 0)
        return false;
    const auto &pages = _router->navigator(NavigatorKey::Root).pages();
    return std::any_of(pages.begin(), pages.end(), [this](const RouterPage &page) { return page.key == _key; });
}

bool RootPage::isOnTop() const
{
    if (!_router || _key == 0)
        return false;
    const RouterStack &root = _router->navigator(NavigatorKey::Root);
    return !root.isEmpty() && root.top().key == _key;
}

void RootPage::close(const QVariant &result)
{
    if (isOnTop()) {
        _router->pop(result);
        return;
    }
    if (!_router || !_owner)
        return;
    QObject::disconnect(_closeWhenOnTop);
    _closeWhenOnTop = QObject::connect(_router, &AppRouter::changed, _owner, [this, result] {
        if (!isThere()) {
            QObject::disconnect(_closeWhenOnTop);
            return;
        }
        if (!isOnTop())
            return;
        QObject::disconnect(_closeWhenOnTop);
        // Not inside the router's own change: the views follow that one first.
        QMetaObject::invokeMethod(
            _owner,
            [this, result] {
                // Tested again because the stack may have changed before this queued call runs.
                if (isOnTop())
                    _router->pop(result);
            },
            Qt::QueuedConnection);
    });
}
