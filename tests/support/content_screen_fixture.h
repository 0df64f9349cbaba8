#pragma once

#include "router_view_fixture.h"
#include "row_property.h"
#include "task_wait.h"

#include "providers/content_notifier.h"

#include <QAbstractItemModel>
#include <QList>
#include <QQuickItem>
#include <QFontDatabase>
#include <QStringList>
#include <QTest>

#include <algorithm>

// The application's container on the loopback server, signed in as the
// demo store 1234, for the screens that browse the content state: their
// controllers over its notifiers, and the router's view when a test shows
// them. Requests are counted from the end of the sign-in.
struct ContentScreenFixture : RouterViewFixture {
    ContentScreenFixture()
    {
        skipWelcome();
        signInAsStore1234();
        server.clearRequests();
    }

    // The scene graph hands some resources of removed items to deleteLater;
    // run those while the window is still there.
    ~ContentScreenFixture()
    {
        view.setSource(QUrl());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    ContentNotifier &content() { return container->contentProvider(); }

    qsizetype requests(const QString &path) const { return server.requestsTo("GET", DevServer::api(path)).size(); }

    // One property of every row of a RowListModel, as text.
    static QStringList column(const QAbstractItemModel &model, const QByteArray &property)
    {
        QStringList values;
        for (int row = 0; row < model.rowCount(); ++row)
            values << rowProperty(model, row, property).toString();
        return values;
    }

    QList<QQuickItem *> allShown(const QString &objectName, QQuickItem *under) const
    {
        return ::allShown(under, objectName);
    }

    // The shown cards of that name under a grid, row by row, left to right,
    // as the grid lays them out.
    QList<QQuickItem *> cardsOf(QQuickItem *grid, const QString &objectName) const
    {
        QList<QQuickItem *> cards = allShown(objectName, grid);
        std::sort(cards.begin(), cards.end(), [grid](QQuickItem *a, QQuickItem *b) {
            const QPointF pa = a->mapToItem(grid, QPointF());
            const QPointF pb = b->mapToItem(grid, QPointF());
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        return cards;
    }

    // Where an item sits in another.
    static QRectF rectIn(QQuickItem *item, QQuickItem *in)
    {
        return item->mapRectToItem(in, QRectF(0, 0, item->width(), item->height()));
    }

    // Drags the view by dy from its middle, in steps, holding at the end
    // while `holding` runs, then lets go.
    template <typename Holding>
    void drag(QQuickItem *item, int dy, Holding holding)
    {
        const QPoint from = item->mapToScene(QPointF(item->width() / 2, item->height() / 3)).toPoint();
        QTest::mousePress(&view, Qt::LeftButton, Qt::NoModifier, from);
        for (int step = 10; step <= dy; step += 10)
            QTest::mouseMove(&view, from + QPoint(0, step), 10);
        holding();
        QTest::mouseRelease(&view, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, dy), 10);
    }

    // With LUMO_SCREENSHOT_DIR set, the window as a PNG there, for a look.
    void grab(const QString &name)
    {
        if (qEnvironmentVariableIsSet("LUMO_SCREENSHOT_DIR"))
            QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/lucide.ttf"));
        saveScreenshot(view, name, 600);
    }
};
