/*
 * Checks the notification client's requests and results against a loopback server that keeps a
 * list and settings for the signed-in account. One table maps call names to the method, path,
 * query and body that must be sent. Other tests change the server's state through marks, deletes
 * and saves and read it back through the same client, so the order of their steps matters. The
 * rest queue odd answers, or leave out the token, to show which calls fail, with what message, and
 * which ignore their answer.
 */
#include "auth_fixture.h"
#include "task_wait.h"

#include "services/api/api_exception.h"
#include "services/notification/notification_api.h"
#include "utils/format_error.h"
#include "utils/iso_date_time.h"
#include "utils/with.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTest>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// A signed-in account of the loopback server, with its demo notifications.
struct ApiFixture : AuthFixture {
    // The code picks the account: "1234" is the default, and demoListReadsBack signs in again with
    // "2468" to reach another one.
    explicit ApiFixture(const QString &code = u"1234"_s) { wait(service.verifyDeviceCode(code)); }

    NotificationApi notifications{api};

    // Needs a recorded request; the sign-in in the constructor has normally left some, so read
    // this straight after the call under test.
    const DevRequest &last() const { return server.requests().last(); }
    // Collects all pages into one list, starting at page 1 and asking on until the server says
    // there is no next page. For the thirty demo items that takes two requests, 20 items and then
    // 10. An empty first page gives an empty list.
    QList<NotificationItem> all(std::optional<QString> type = std::nullopt)
    {
        QList<NotificationItem> items;
        for (qint64 page = 1;; ++page) {
            // The type goes along with each page request, so the filter holds beyond the first
            // page.
            const NotificationListResponse answer = wait(notifications.getNotifications(type, page));
            items << answer.notifications;
            if (!answer.pagination.hasNext)
                return items;
        }
    }
};

// Used both as the set of types that the demo list must contain and as the filters to try one by
// one.
const QStringList allTypes{u"notice"_s,    u"content_update"_s, u"subscription"_s,
                           u"inquiry_reply"_s, u"marketing"_s,  u"app_update"_s};

} // namespace

class TestNotificationApi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What each of the eight calls sends.
    void requests_data()
    {
        // The first column is just a name; requests() turns it into a call, so a new row also
        // needs a branch there.
        QTest::addColumn<QString>("call");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query");   // as sent, in order
        QTest::addColumn<QByteArray>("body"); // empty: no body

        QTest::newRow("first page, every type") << u"list"_s << QByteArray("GET") << u"/notifications"_s
                                                << u"page=1&size=20"_s << QByteArray();
        // An empty type has to be dropped like an absent one; sending "notification_type=" would
        // not match this query.
        QTest::newRow("empty type is every type") << u"list empty type"_s << QByteArray("GET") << u"/notifications"_s
                                                  << u"page=1&size=20"_s << QByteArray();
        // The query is compared as text, so page, size and type must come in this order.
        QTest::newRow("second page of a type") << u"list notice 2"_s << QByteArray("GET") << u"/notifications"_s
                                               << u"page=2&size=20&notification_type=notice"_s << QByteArray();
        QTest::newRow("unread count") << u"count"_s << QByteArray("GET") << u"/notifications/unread-count"_s
                                      << QString() << QByteArray();
        // The id is part of the path, and the request has neither query nor body.
        QTest::newRow("mark one") << u"read"_s << QByteArray("PUT") << u"/notifications/notification-30/read"_s
                                  << QString() << QByteArray();
        QTest::newRow("mark all") << u"read all"_s << QByteArray("PUT") << u"/notifications/read-all"_s << QString()
                                  << QByteArray();
        QTest::newRow("delete") << u"delete"_s << QByteArray("DELETE") << u"/notifications/notification-30"_s
                                << QString() << QByteArray();
        QTest::newRow("settings") << u"settings"_s << QByteArray("GET") << u"/notification-settings"_s << QString()
                                  << QByteArray();
        // A full save sends all six switches, including those left at their defaults. The call
        // changes three of them, so the three others show default values of true.
        QTest::newRow("all settings")
            << u"update"_s << QByteArray("PUT") << u"/notification-settings"_s << QString()
            << QByteArray(R"({"notification_enabled":true,"notice_notification":false,"content_notification":true,)"
                          R"("subscription_notification":true,"marketing_notification":false,)"
                          R"("night_notification_enabled":true})");
        // A partial save must send the given key and nothing else, so that the other switches are
        // not overwritten.
        QTest::newRow("some settings") << u"partial"_s << QByteArray("PUT") << u"/notification-settings"_s << QString()
                                       << QByteArray(R"({"marketing_notification":false})");
    }
    void requests()
    {
        QFETCH(QString, call);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QByteArray, body);
        ApiFixture f;

        // A name that matches no branch falls through to the partial update at the end, so a
        // misspelt one shows up as a wrong method, path or body.
        if (call == u"list")
            QCOMPARE(wait(f.notifications.getNotifications(std::nullopt, 1)).notifications.size(), 20);
        else if (call == u"list empty type")
            wait(f.notifications.getNotifications(QString(), 1));
        else if (call == u"list notice 2")
            wait(f.notifications.getNotifications(u"notice"_s, 2));
        else if (call == u"count")
            QVERIFY(wait(f.notifications.getUnreadCount()).totalUnreadCount > 0);
        else if (call == u"read")
            wait(f.notifications.markAsRead(u"notification-30"_s));
        else if (call == u"read all")
            wait(f.notifications.markAllAsRead());
        else if (call == u"delete")
            wait(f.notifications.deleteNotification(u"notification-30"_s));
        else if (call == u"settings")
            QCOMPARE(wait(f.notifications.getSettings()), NotificationSettings{});
        else if (call == u"update")
            wait(f.notifications.updateSettings(
                with(NotificationSettings{}, [](NotificationSettings &next) {
                    // These three assignments are what sets the expected body of the "all
                    // settings" row apart from the defaults.
                    next.noticeNotification = false;
                    next.marketingNotification = false;
                    next.nightNotificationEnabled = true;
                })));
        else
            wait(f.notifications.updatePartialSettings(QJsonObject{{"marketing_notification", false}}));

        // Each branch above makes a single call, so the last request recorded is that call and not
        // part of the sign-in.
        QCOMPARE(f.last().method, method);
        QCOMPARE(f.last().path, DevServer::api(path));
        QCOMPARE(f.last().query.toString(QUrl::FullyDecoded), query);
        // Otherwise the bodies are compared as parsed objects, so the order of the keys does not
        // matter.
        if (body.isEmpty())
            QVERIFY(f.last().body.isEmpty());
        else
            QCOMPARE(f.last().json(), QJsonDocument::fromJson(body).object());
    }

    // The demo list: thirty, newest first, every type, pages of twenty, a
    // filter by type, and the unread count in step with marks and deletes.
    void demoListReadsBack()
    {
        ApiFixture f;
        const NotificationListResponse first = wait(f.notifications.getNotifications(std::nullopt, 1));
        // Of thirty items the first page holds twenty, so another must follow; the second holds
        // the last ten and ends the list.
        QCOMPARE(first.pagination, (NotificationPaginationInfo{1, true}));
        const NotificationListResponse second = wait(f.notifications.getNotifications(std::nullopt, 2));
        QCOMPARE(second.pagination, (NotificationPaginationInfo{2, false}));
        QCOMPARE(second.notifications.size(), 10);
        // Reads the same page without the notification client to see the server's own pagination,
        // with its totals: 30 items at 20 a page make 2 pages.
        const QUrlQuery secondPage(u"page=2&size=20"_s);
        const ApiResponse raw = wait(f.api.get(u"/notifications"_s, secondPage));
        QCOMPARE(raw.body->toObject().value("data").toObject().value("pagination").toObject(),
                 (QJsonObject{{"current_page", 2}, {"has_next", false}, {"total_pages", 2}, {"total_count", 30}}));

        // A const snapshot taken before any change. The iterators below point into it and stay
        // valid while the server's list changes.
        const QList<NotificationItem> all = f.all();
        QCOMPARE(all.size(), 30);
        QSet<QString> types;
        int unread = 0;
        for (qsizetype i = 0; i < all.size(); ++i) {
            types.insert(all.at(i).notificationType);
            unread += all.at(i).isRead ? 0 : 1;
            // The read flag and the read time must agree: both set or both absent.
            QCOMPARE(all.at(i).isRead, all.at(i).readAt.has_value());
            QVERIFY(parseIsoDateTime(all.at(i).createdAt).has_value());
            // The comparison is strict, so two neighbours with the same time fail as well.
            if (i > 0)
                QVERIFY(*parseIsoDateTime(all.at(i - 1).createdAt) > *parseIsoDateTime(all.at(i).createdAt));
        }
        QCOMPARE(types, QSet<QString>(allTypes.begin(), allTypes.end()));
        // A list that was all read or all unread could not tell the marks and deletes below from
        // calls that do nothing.
        QVERIFY(unread > 0 && unread < 30);
        // The client's own count over both pages must match the server's.
        QCOMPARE(wait(f.notifications.getUnreadCount()).totalUnreadCount, qint64(unread));

        for (const QString &type : allTypes) {
            const QList<NotificationItem> ofType = f.all(type);
            // Without this check an empty result would pass the loop below unnoticed.
            QVERIFY(!ofType.isEmpty());
            for (const NotificationItem &item : ofType)
                QCOMPARE(item.notificationType, type);
        }

        // An unread item is needed, because marking one already read would leave the count as it
        // was.
        const auto firstUnread = std::find_if(all.begin(), all.end(), [](const auto &item) { return !item.isRead; });
        wait(f.notifications.markAsRead(firstUnread->notificationId));
        QCOMPARE(wait(f.notifications.getUnreadCount()).totalUnreadCount, qint64(unread - 1));
        // Starts behind the item just marked, since the snapshot still shows that one as unread.
        // Deleting an unread item also lowers the count, so with 12 unread at first it goes to 11
        // after the mark and 10 after the delete.
        const auto nextUnread = std::find_if(firstUnread + 1, all.end(), [](const auto &item) { return !item.isRead; });
        wait(f.notifications.deleteNotification(nextUnread->notificationId));
        QCOMPARE(wait(f.notifications.getUnreadCount()).totalUnreadCount, qint64(unread - 2));
        // The deleted item is gone while the marked one stays: 30 - 1 = 29.
        QCOMPARE(f.all().size(), 29);
        wait(f.notifications.markAllAsRead());
        QCOMPARE(wait(f.notifications.getUnreadCount()).totalUnreadCount, qint64(0));
        // Marking everything has to set the read time too, not just the flag.
        for (const NotificationItem &item : f.all())
            QVERIFY(item.isRead && item.readAt);
        // Each account has its own list.
        wait(f.service.verifyDeviceCode(u"2468"_s));
        // The second account still has the count seen before the first mark, so the changes made
        // above did not reach it.
        QCOMPARE(wait(f.notifications.getUnreadCount()).totalUnreadCount, qint64(unread));
        QCOMPARE(f.all().size(), 30);
    }

    void unknownIdIsNotFound_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("read") << u"read"_s;
        QTest::newRow("delete") << u"delete"_s;
        // The id exists at first: one delete succeeds and removes it, and the second must then
        // answer like an unknown id.
        QTest::newRow("deleted twice") << u"delete twice"_s;
    }
    void unknownIdIsNotFound()
    {
        QFETCH(QString, call);
        ApiFixture f;
        try {
            if (call == u"read") {
                wait(f.notifications.markAsRead(u"notification-404"_s));
            } else if (call == u"delete") {
                wait(f.notifications.deleteNotification(u"notification-404"_s));
            } else {
                wait(f.notifications.deleteNotification(u"notification-1"_s));
                wait(f.notifications.deleteNotification(u"notification-1"_s));
            }
            // Reached only if no call threw; QFAIL returns from the test and is not caught below.
            QFAIL("no failure");
        } catch (const ApiException &failure) {
            QCOMPARE(failure.statusCode, 404);
            QCOMPARE(failure.code, u"NOTIFICATION_NOT_FOUND"_s);
        }
    }

    // Every notification route wants the bearer token.
    void signedOutIsRefused()
    {
        // Nobody signs in to this server, and the requests are built by hand because the client's
        // fixture would add a token.
        StartedServer s;
        const QString path = DevServer::api(u"/notifications"_s);
        // The second part is appended to the notifications path, so the empty one is the list
        // itself.
        const QList<std::pair<QByteArray, QString>> routes{
            {"GET", u""_s}, {"GET", u"/unread-count"_s}, {"PUT", u"/notification-1/read"_s},
            {"PUT", u"/read-all"_s}, {"DELETE", u"/notification-1"_s},
        };
        for (const auto &[method, route] : routes) {
            QNetworkAccessManager http;
            QNetworkRequest request(QUrl(s.server.rootUrl().toString() + path + route));
            // Takes the method as a value, which lets one loop cover GET, PUT and DELETE.
            QNetworkReply *reply = http.sendCustomRequest(request, method);
            // Runs the event loop until the reply is finished or the macro's time limit is up.
            QTRY_VERIFY(reply->isFinished());
            QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 401);
            // The reply must go before its manager, which is destroyed at the end of this round
            // and would delete it otherwise.
            delete reply;
        }
    }

    // The two list calls fail with the empty-answer text when there is no
    // body; the settings with their own text when there is no "data".
    void emptyAnswers_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("message");
        QTest::newRow("list") << u"list"_s << u"서버 응답이 비어있습니다."_s;
        QTest::newRow("count") << u"count"_s << u"서버 응답이 비어있습니다."_s;
        QTest::newRow("settings") << u"settings"_s << u"알림 설정을 불러올 수 없습니다."_s;
    }
    void emptyAnswers()
    {
        QFETCH(QString, call);
        QFETCH(QString, message);
        ApiFixture f;
        // Queues one answer, makes the call of the current row and returns the ApiException, or
        // nullopt if the call succeeded. An exception of another type passes through and fails the
        // test.
        const auto failure = [&](const DevAnswer &answer) -> std::optional<ApiException> {
            const QByteArray method = "GET";
            // The answer has to be queued for the very path that the call requests; otherwise the
            // server would reply from its demo data.
            const QString path = call == u"list"    ? u"/notifications"_s
                                 : call == u"count" ? u"/notifications/unread-count"_s
                                                    : u"/notification-settings"_s;
            f.server.enqueue(method, DevServer::api(path), answer);
            try {
                if (call == u"list")
                    wait(f.notifications.getNotifications(std::nullopt, 1));
                else if (call == u"count")
                    wait(f.notifications.getUnreadCount());
                else
                    wait(f.notifications.getSettings());
            } catch (const ApiException &error) {
                return error;
            }
            return std::nullopt;
        };
        // A 200 status without a body must fail for all three calls.
        const std::optional<ApiException> empty = failure(DevAnswer::empty(200));
        QVERIFY(empty);
        QCOMPARE(empty->message, message);
        QVERIFY(empty->type == ApiExceptionType::unknown);
        // With the body {} the calls part ways: the settings look for "data" and fail with the
        // same message, while the two others accept the object.
        if (call == u"settings") {
            QCOMPARE(failure(DevAnswer::json(200, QJsonObject{}))->message, message);
        } else {
            // The whole body is read: without "data" nothing is missing.
            QVERIFY(!failure(DevAnswer::json(200, QJsonObject{})));
        }
    }

    // A notification whose text holds a number fails the whole page.
    void badItemFailsThePage()
    {
        ApiFixture f;
        const QJsonObject good{{"notification_id", "n1"}, {"title", "t"}};
        // The good item stands first, so a client that dropped bad items would return one
        // notification instead of throwing.
        const QJsonObject bad{{"notification_id", "n2"}, {"message", 5}};
        const QJsonObject data{{"notifications", QJsonArray{good, bad}}};
        f.server.enqueue("GET", DevServer::api(u"/notifications"_s), DevAnswer::data(data));
        QVERIFY_THROWS_EXCEPTION(FormatError, wait(f.notifications.getNotifications(std::nullopt, 1)));
    }

    // Mark, delete and update read nothing of their answers.
    void answersWithoutUseAreNotRead()
    {
        ApiFixture f;
        // The four answers are text that is not JSON, a 204, a list where an object would be
        // usual, and an empty 200. There is no check at the end: an exception out of any wait
        // fails the test.
        f.server.enqueue("PUT", DevServer::api(u"/notifications/n1/read"_s), DevAnswer::raw(200, "not json"));
        f.server.enqueue("PUT", DevServer::api(u"/notifications/read-all"_s), DevAnswer::empty(204));
        f.server.enqueue("DELETE", DevServer::api(u"/notifications/n1"_s), DevAnswer::json(200, QJsonArray{}));
        f.server.enqueue("PUT", DevServer::api(u"/notification-settings"_s), DevAnswer::empty(200));
        wait(f.notifications.markAsRead(u"n1"_s));
        wait(f.notifications.markAllAsRead());
        wait(f.notifications.deleteNotification(u"n1"_s));
        // The empty braces stand for settings at their defaults, as the values do not matter here.
        wait(f.notifications.updateSettings({}));
    }

    // The switches the server keeps: a full save, then a partial one.
    void settingsRoundTrip()
    {
        ApiFixture f;
        // One switch is moved away from its default, so reading the defaults back would not pass
        // for a successful save.
        const NotificationSettings saved
            = with(NotificationSettings{}, [](NotificationSettings &next) { next.contentNotification = false; });
        wait(f.notifications.updateSettings(saved));
        QCOMPARE(wait(f.notifications.getSettings()), saved);
        // Sends a single key. The comparison below starts from saved, so it also fails if the
        // content switch returned to its default.
        wait(f.notifications.updatePartialSettings(QJsonObject{{"night_notification_enabled", true}}));
        QCOMPARE(wait(f.notifications.getSettings()),
                 with(saved, [](NotificationSettings &next) { next.nightNotificationEnabled = true; }));
    }
};

// Generates the main function with a QCoreApplication, which is enough because nothing here draws.
QTEST_GUILESS_MAIN(TestNotificationApi)
#include "tst_notification_api.moc"
