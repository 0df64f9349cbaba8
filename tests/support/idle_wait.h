#pragma once

#include "auth_fixture.h"
#include "container_fixture.h"
#include "virtual_clock.h"

#include "services/api/api_client.h"

#include <QImage>
#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <utility>

// idle (auth_fixture.h) through the container's client, which every screen
// of it uses.
inline void idle(ServerContainer &f)
{
    idle(f, f.container->apiClientProvider());
}

// What the server was asked, the round trips of the test's own left out.
inline QList<DevRequest> requestsBesideRoundTrips(const DevServer &server)
{
    QList<DevRequest> found;
    for (const DevRequest &request : server.requests()) {
        if (request.path != DevServer::api(StartedServer::roundTripPath))
            found << request;
    }
    return found;
}

// True once the item is shown with its middle inside its window: where a
// click on it lands on it, after a scroll has brought it there.
inline bool clickable(const QQuickItem *item)
{
    if (!item || !item->isVisible() || !item->window())
        return false;
    const QPointF middle = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    const QQuickItem *content = item->window()->contentItem();
    return middle.x() >= 0 && middle.y() >= 0 && middle.x() < content->width() && middle.y() < content->height();
}

// Runs the event loop until two pictures of the window, taken a turn of the
// loop apart, are the same: what animates there has come to rest. False
// when it still moves after the time-out.
inline bool pictureAtRest(QQuickWindow &window, int timeoutMs = 5000)
{
    QImage shown = window.grabWindow();
    bool first = true;
    return QTest::qWaitFor(
        [&] {
            // qWaitFor asks once before it turns the loop.
            if (std::exchange(first, false))
                return false;
            const QImage now = window.grabWindow();
            return std::exchange(shown, now) == now;
        },
        timeoutMs);
}
