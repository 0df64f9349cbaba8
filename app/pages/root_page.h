#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QVariant>

class AppRouter;
class QObject;

// A screen's own page on the root navigator, taken as the top page when the
// screen is built (the router is pushing it then). A flow that ends while
// another page covers it closes it once it is on top again, and never pops
// a page of another screen; once the page has left, nothing happens.
class RootPage {
public:
    RootPage() = default;
    ~RootPage();
    RootPage(const RootPage &) = delete;
    RootPage &operator=(const RootPage &) = delete;

    // Takes the router's top root page as the screen's. `owner` is the
    // screen's object: a close still waiting goes with it.
    void take(AppRouter *router, QObject *owner);

    // The page is on the root navigator, on top or not.
    bool isThere() const;
    bool isOnTop() const;
    // Pops the page with the result now when it is on top, else as soon as
    // it is; nothing once it has gone.
    void close(const QVariant &result = {});

private:
    QPointer<AppRouter> _router;
    QObject *_owner = nullptr;
    // The page's key on the root navigator; 0 without one.
    quint64 _key = 0;
    QMetaObject::Connection _closeWhenOnTop;
};
