#pragma once

#include "config/page_result.h"
#include "config/route_table.h"

#include <QVariant>
#include <QVariantMap>

#include <memory>
#include <vector>

// One page on a navigator. The key is its identity on screen: a page that
// stays on its stack across a change keeps its key, and so its view.
struct RouterPage {
    quint64 key = 0;
    RouteDef route;      // empty name: a path outside the table
    bool shell = false;  // the tab shell itself, at the bottom of the root navigator
    QString location;    // as navigated to, with its query
    QVariantMap params;
    QVariant extra;
    std::shared_ptr<PageResult> result; // set when pushed for a result

    // What the view reads: key, name, path, location, params, extra,
    // transition ("none", "slideUp", "slideRight"), qml, extraProperty, shell.
    QVariantMap toVariant() const;
};

// A navigator: a stack of pages, bottom first. It only holds them; the
// router decides what goes on and off and completes the results of the
// pages it takes off.
class RouterStack {
public:
    const std::vector<RouterPage> &pages() const { return _pages; }
    bool isEmpty() const { return _pages.empty(); }
    int depth() const { return int(_pages.size()); }
    const RouterPage &top() const { return _pages.back(); }
    const RouterPage &first() const { return _pages.front(); }
    QStringList locations() const;

    void push(RouterPage page) { _pages.push_back(std::move(page)); }
    RouterPage takeTop();
    // Everything above the first page, top first.
    std::vector<RouterPage> takeAboveFirst();
    // Replaces the stack; the bottom pages that the new stack repeats (same
    // location at the same place) are kept with their keys. Gives what left.
    std::vector<RouterPage> replace(std::vector<RouterPage> pages);
    std::vector<RouterPage> takeAll();

private:
    std::vector<RouterPage> _pages;
};
