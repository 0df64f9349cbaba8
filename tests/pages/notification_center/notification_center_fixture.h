/*
 * Signs an account in on a loopback server, builds the notifier, router, tap handler and screen
 * controller over that session, and lets a test edit the data the server answers from. A test
 * fills items through add() and opens the screen; the installed routes then answer the
 * controller's requests out of items. The notifier builds its own state from those answers, so
 * items is what the server holds while stateIds() is what the client knows. Answers arrive through
 * the event loop, so a test calls settled() before it reads the list.
 */
#pragma once

#include "auth_fixture.h"
#include "task_wait.h"
#include "virtual_clock.h"

#include "config/app_router.h"
#include "pages/notification_center/notification_center_controller.h"
#include "platform/url_opener.h"
#include "providers/notification_notifier.h"
#include "services/notification/notification_api.h"
#include "services/push/notification_handler.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTest>
#include <QTimeZone>

#include <memory>
#include <optional>

class RecordingUrlOpener : public UrlOpener {
public:
    // Kept in call order and with repeats, so comparing the whole list also catches a page opened
    // twice.
    QList<QUrl> opened;
    bool open(const QUrl &url) override
    {
        // Reports success without launching anything, so the caller goes on as if the page had
        // opened.
        opened << url;
        return true;
    }
};

// The notification centre of code 1234's account on the loopback server,
// whose notifications are this fixture's own list (newest first): the
// list by type and page of 20, the unread count, read, read-all and delete
// all work on it. The router stands on the home tab, the tap routing opens
// web pages into a recorder, and the clock stands at noon UTC on
// 10 March 2026. Requests are counted from the sign-in's end.
struct NotificationCenterFixture : AuthFixture {
    static constexpr int pageSize = 20;

    NotificationCenterFixture()
    {
        // Member initialisers run before this body, so the notifier, router and handler already
        // exist when the sign-in happens.
        wait(service.verifyDeviceCode(QStringLiteral("1234")));
        installRoutes();
        server.clearRequests();
    }

    // Members are built in declaration order: the clock and the API have to precede the notifier,
    // and the router and opener the handler that uses them.
    VirtualClock clock{QDateTime(QDate(2026, 3, 10), QTime(12, 0), QTimeZone::utc())};
    NotificationApi notificationApi{api};
    NotificationNotifier notifications{notificationApi, clock};
    AppRouter router{RouteTable::desktop(), [] { return RedirectState{true, false, true}; }};
    RecordingUrlOpener opener;
    NotificationHandler handler{{.go = [this](const QString &location) { router.go(location); },
                                 .push = [this](const QString &location) { router.push(location); }},
                                &opener, server.rootUrl()};
    QList<QJsonObject> items;
    // Declared last so that it is destroyed first, while the notifier, handler and clock it was
    // given are still alive.
    std::unique_ptr<NotificationCenterController> controller;

    // The screen as the page builds it, pushed above the home tab; start()
    // is what its first frame does.
    NotificationCenterController &makeScreen()
    {
        router.push(QStringLiteral("/notification-center"));
        // On a second call the new controller is built before the assignment destroys the old one,
        // and references returned earlier then dangle. The notifier is not rebuilt, so its state
        // carries over from one screen to the next.
        controller = std::make_unique<NotificationCenterController>(notifications, handler, clock);
        return *controller;
    }

    NotificationCenterController &openScreen()
    {
        makeScreen().start();
        return *controller;
    }

    // Runs the event loop until no list page is loading, or returns false when qWaitFor's default
    // time limit passes. It returns true at once if nothing is loading, so call it after the step
    // that starts a fetch. The unread count is not covered and has to be waited for separately.
    bool settled()
    {
        return QTest::qWaitFor([this] {
            const NotificationState &state = notifications.state();
            return !state.isLoading && !state.isLoadingMore;
        });
    }

    // A notification at the end of the server's list.
    QJsonObject &add(const QString &id, const QString &type, bool isRead = false, qint64 minutesAgo = 5)
    {
        // With the clock at 12:00 UTC, minutesAgo = 5 gives a created_at of 11:55. Nothing sorts
        // the list by it, so callers add newer items first.
        items << QJsonObject{
            {QStringLiteral("notification_id"), id},
            {QStringLiteral("notification_type"), type},
            {QStringLiteral("title"), type + QStringLiteral(" 알림 ") + id},
            {QStringLiteral("message"), QStringLiteral("알림 내용 ") + id},
            {QStringLiteral("is_read"), isRead},
            {QStringLiteral("deep_link_type"), QStringLiteral("none")},
            {QStringLiteral("created_at"), clock.now().addSecs(-60 * minutesAgo).toString(Qt::ISODate)},
        };
        // The reference points into items and may dangle after the next add(), so set extra fields
        // before adding another item.
        return items.last();
    }

    // count notices, every one unread, ids n1, n2, ...
    void addNotices(int count)
    {
        // The index doubles as the age in minutes, 1 for n1 and 25 for n25, which keeps the list
        // newest first.
        for (int i = 1; i <= count; ++i)
            add(QStringLiteral("n%1").arg(i), QStringLiteral("notice"), false, i);
    }

    static QString path(const QString &tail = {}) { return DevServer::api(QStringLiteral("/notifications") + tail); }

    QList<DevRequest> listRequests() const { return server.requestsTo("GET", path()); }
    qsizetype countRequests() const { return server.requestsTo("GET", path(QStringLiteral("/unread-count"))).size(); }
    qsizetype readRequests(const QString &id) const
    {
        return server.requestsTo("PUT", path(u'/' + id + QStringLiteral("/read"))).size();
    }

    // The ids of the state's list, in order.
    QStringList stateIds() const
    {
        QStringList ids;
        for (const NotificationItem &item : notifications.state().notifications)
            ids << item.notificationId;
        return ids;
    }

private:
    qsizetype indexOf(const QString &id) const
    {
        for (qsizetype i = 0; i < items.size(); ++i) {
            if (items[i].value(QStringLiteral("notification_id")).toString() == id)
                return i;
        }
        return -1;
    }

    // The handlers capture this and look at items on each request, so a change made after the
    // screen has opened shows in the next answer.
    void installRoutes()
    {
        server.route("GET", path(), [this](const DevRequest &request) {
            const QString type = request.query.queryItemValue(QStringLiteral("notification_type"));
            const int page = request.query.queryItemValue(QStringLiteral("page")).toInt();
            const int size = request.query.queryItemValue(QStringLiteral("size")).toInt();
            // Filtering comes before paging, so pages and totals count only the requested type;
            // without a type every item matches.
            QJsonArray matching;
            for (const QJsonObject &item : items) {
                if (type.isEmpty() || item.value(QStringLiteral("notification_type")).toString() == type)
                    matching << item;
            }
            QJsonArray shown;
            // Page 2 of 25 matches at size 20 takes indexes 20 to 24. A missing page reads as 0,
            // which starts at -20 and yields no rows.
            for (int i = (page - 1) * size; i >= 0 && i < std::min<int>(page * size, matching.size()); ++i)
                shown << matching[i];
            // Rounds up: 25 matches at size 20 give (25 + 19) / 20 = 2 pages, so has_next is true
            // on page 1 and false on page 2. The size check avoids a division by zero.
            const int pages = size > 0 ? (int(matching.size()) + size - 1) / size : 0;
            return DevAnswer::data(QJsonObject{
                {QStringLiteral("notifications"), shown},
                {QStringLiteral("pagination"),
                 QJsonObject{{QStringLiteral("current_page"), page},
                             {QStringLiteral("has_next"), page < pages},
                             {QStringLiteral("total_pages"), pages},
                             {QStringLiteral("total_count"), matching.size()}}},
            });
        });
        server.route("GET", path(QStringLiteral("/unread-count")), [this](const DevRequest &) {
            int unread = 0;
            for (const QJsonObject &item : items)
                unread += item.value(QStringLiteral("is_read")).toBool() ? 0 : 1;
            return DevAnswer::data(QJsonObject{{QStringLiteral("total_unread_count"), unread}});
        });
        server.route("PUT", path(QStringLiteral("/*/read")), [this](const DevRequest &request) {
            // Piece 0 of the split is the empty text before the leading slash, and piece 4 has to
            // be the id, which depends on how many segments DevServer::api() puts in front.
            const qsizetype at = indexOf(request.path.split(u'/').at(4));
            if (at < 0)
                return DevAnswer::error(404, QStringLiteral("NOTIFICATION_NOT_FOUND"));
            items[at].insert(QStringLiteral("is_read"), true);
            return DevAnswer::data(QJsonObject());
        });
        server.route("PUT", path(QStringLiteral("/read-all")), [this](const DevRequest &) {
            for (QJsonObject &item : items)
                item.insert(QStringLiteral("is_read"), true);
            return DevAnswer::data(QJsonObject());
        });
        server.route("DELETE", path(QStringLiteral("/*")), [this](const DevRequest &request) {
            const qsizetype at = indexOf(request.path.split(u'/').at(4));
            if (at < 0)
                return DevAnswer::error(404, QStringLiteral("NOTIFICATION_NOT_FOUND"));
            // Later items move up by one, so after a deletion from the first page, page 2 starts
            // at what was index 21.
            items.removeAt(at);
            return DevAnswer::data(QJsonObject());
        });
    }
};
