/*
 * Drives the notification notifier against a loopback server: paging, filters, read marks,
 * deletion, unread count, settings and sign-out. Most tests fetch a starting state, queue or hold
 * an answer for a path, make the call under test and compare the resulting state with the requests
 * or log lines it left. A held answer keeps a call in flight, so a test can start others, reset
 * the state or destroy the notifier before letting it go. The hold or queued answer has to be in
 * place before the request it is meant for is sent.
 */
#include "auth_fixture.h"
#include "log_capture.h"
#include "task_wait.h"
#include "virtual_clock.h"

#include "providers/notification_notifier.h"
#include "services/api/api_exception.h"
#include "services/notification/notification_api.h"
#include "utils/iso_date_time.h"
#include "utils/with.h"

#include <QJsonArray>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// Queued answers, holds and request counts share these paths, so they all speak of the same
// endpoint.
const QString listPath = DevServer::api(u"/notifications"_s);
const QString countPath = DevServer::api(u"/notifications/unread-count"_s);
const QString settingsPath = DevServer::api(u"/notification-settings"_s);

// The notification state of a user signed in on the loopback server, with
// the thirty demo notifications.
struct NotifierFixture : AuthFixture {
    NotifierFixture() { wait(service.verifyDeviceCode(u"1234"_s)); }

    // A fixed start makes the read times the notifier writes predictable. It lies an hour after
    // the creation time used by item() and half an hour after the read time 09:30 used below, so a
    // new read time cannot be mistaken for either.
    VirtualClock clock{QDateTime(QDate(2026, 3, 5), QTime(10, 0), QTimeZone::utc())};
    NotificationApi notifications{api};
    NotificationNotifier notifier{notifications, clock};

    const NotificationState &state() const { return notifier.state(); }
    qsizetype listRequests() const { return server.requestsTo("GET", listPath).size(); }
    // The read time expected for an item marked now, in local time as the notifier writes it. It
    // must be taken before the clock moves again.
    QString nowText() const { return toIsoText(clock.now().toLocalTime()); }
    // The text an ApiException carries for this answer.
    QString messageFor(const DevAnswer &answer)
    {
        // The answer is spent on a direct call to the API object, not through the notifier, so
        // learning the text leaves the notifier's state alone. An empty result means that no
        // ApiException was thrown.
        server.enqueue("GET", countPath, answer);
        try {
            wait(notifications.getUnreadCount());
        } catch (const ApiException &error) {
            return error.message;
        }
        return {};
    }
};

// Builds one item in the server's JSON form. Without readAt the key is left out altogether, which
// also allows an item that is read but has no read time.
QJsonObject item(const QString &id, const QString &type, bool read, std::optional<QString> readAt = std::nullopt)
{
    QJsonObject json{{"notification_id", id}, {"notification_type", type}, {"title", id}, {"is_read", read},
                     {"created_at", "2026-03-05T09:00:00Z"}};
    if (readAt)
        json.insert("read_at", *readAt);
    return json;
}

// The defaults describe a first page with nothing after it. Pass hasNext as true when the test
// needs loadMore to have something to ask for.
DevAnswer page(const QJsonArray &items, int current = 1, bool hasNext = false)
{
    const QJsonObject pagination{{"current_page", current}, {"has_next", hasNext}};
    return DevAnswer::data(QJsonObject{{"notifications", items}, {"pagination", pagination}});
}

// Keeps the list's order, so comparing two results checks order as well as content.
QStringList ids(const NotificationState &state)
{
    QStringList list;
    for (const NotificationItem &item : state.notifications)
        list << item.notificationId;
    return list;
}

} // namespace

class TestNotificationNotifier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstPageThenAppendedPages()
    {
        NotifierFixture f;
        QList<bool> loading;
        QObject::connect(&f.notifier, &NotificationNotifier::stateChanged, &f.notifier,
                         [&](const NotificationState &, const NotificationState &current) {
                             loading << current.isLoading;
                         });
        wait(f.notifier.fetchNotifications());
        // Every published state is recorded, so this also proves that a fetch publishes exactly
        // twice: once when it starts and once with its answer.
        QCOMPARE(loading, (QList<bool>{true, false}));
        QCOMPARE(f.state().notifications.size(), 20);
        // The thirty demo items come twenty to a page: page 1 has a next one, and page 2 brings
        // the last ten and ends the list.
        QCOMPARE(f.state().pagination, (NotificationPaginationInfo{1, true}));
        QCOMPARE(f.state().currentFilter, std::nullopt);
        const QString firstId = f.state().notifications.first().notificationId;

        wait(f.notifier.loadMore());
        QCOMPARE(f.state().notifications.size(), 30);
        // The first item is still first, so the second page was added at the end and did not
        // replace the list.
        QCOMPARE(f.state().notifications.first().notificationId, firstId);
        QCOMPARE(f.state().pagination, (NotificationPaginationInfo{2, false}));
        QVERIFY(!f.state().isLoadingMore);
        QCOMPARE(f.server.requestsTo("GET", listPath).last().query.queryItemValue(u"page"_s), u"2"_s);

        // No next page: nothing is asked for.
        wait(f.notifier.loadMore());
        // Pages 1 and 2 made the two requests; the third call sent nothing.
        QCOMPARE(f.listRequests(), 2);

        // A new first page replaces the appended list.
        wait(f.notifier.fetchNotifications(u"notice"_s));
        QCOMPARE(f.state().currentFilter, u"notice"_s);
        for (const NotificationItem &item : f.state().notifications)
            QCOMPARE(item.notificationType, u"notice"_s);
        QCOMPARE(f.server.requestsTo("GET", listPath).last().query.queryItemValue(u"notification_type"_s),
                 u"notice"_s);
        wait(f.notifier.fetchNotifications());
        QCOMPARE(f.state().currentFilter, std::nullopt);
        // No filter means that the parameter is absent from the query, not sent empty.
        QVERIFY(!f.server.requestsTo("GET", listPath).last().query.hasQueryItem(u"notification_type"_s));
    }

    // A second loadMore while one runs sends nothing; neither does one while
    // a first page loads, nor one without a page at all.
    void loadMoreGuard()
    {
        NotifierFixture f;
        // Nothing has been fetched yet, so there is no page to continue from and the call ends
        // without a request.
        wait(f.notifier.loadMore());
        QCOMPARE(f.listRequests(), 0);

        wait(f.notifier.fetchNotifications());
        // The hold keeps the answer back until release(), which leaves the first loadMore in
        // flight while the second one is tried.
        DevHold *next = f.server.holdNext("GET", listPath);
        auto first = f.notifier.loadMore();
        QTRY_VERIFY(next->hasArrived());
        QVERIFY(f.state().isLoadingMore);
        wait(f.notifier.loadMore());
        // One request for the first page and one for the held next page; the second loadMore added
        // none.
        QCOMPARE(f.listRequests(), 2);
        // The answer promises a further page. The loadMore tried during the refresh below is
        // therefore stopped by the running first page and not by the end of the list.
        next->release(page({item(u"n21"_s, u"notice"_s, false)}, 2, true));
        wait(std::move(first));
        QCOMPARE(f.state().notifications.size(), 21);
        QCOMPARE(f.state().pagination, (NotificationPaginationInfo{2, true}));
        QVERIFY(!f.state().isLoadingMore);

        DevHold *refresh = f.server.holdNext("GET", listPath);
        auto fetch = f.notifier.fetchNotifications();
        QTRY_VERIFY(refresh->hasArrived());
        wait(f.notifier.loadMore());
        // The refresh is the third request. The loadMore made while it was loading is not among
        // them.
        QCOMPARE(f.listRequests(), 3);
        refresh->release(page({item(u"n1"_s, u"notice"_s, false)}, 1, true));
        wait(std::move(fetch));
        QCOMPARE(ids(f.state()), QStringList{u"n1"_s});
    }

    // An empty answer gives page 1 and no next page.
    void emptyDataEndsTheList()
    {
        NotifierFixture f;
        // The data object has neither a list nor pagination, and the notifier fills in an empty
        // list and {1, false}. The loadMore that follows then has no next page and sends nothing.
        f.server.enqueue("GET", listPath, DevAnswer::data(QJsonObject{}));
        wait(f.notifier.fetchNotifications());
        QVERIFY(f.state().notifications.isEmpty());
        QCOMPARE(f.state().pagination, (NotificationPaginationInfo{1, false}));
        wait(f.notifier.loadMore());
        QCOMPARE(f.listRequests(), 1);
    }

    void failedLoadMoreKeepsTheList()
    {
        NotifierFixture f;
        wait(f.notifier.fetchNotifications());
        LogCapture log;
        f.server.enqueue("GET", listPath, DevAnswer::error(500, u"INTERNAL_ERROR"_s));
        wait(f.notifier.loadMore());
        QCOMPARE(f.state().notifications.size(), 20);
        QVERIFY(!f.state().isLoadingMore);
        QCOMPARE(f.state().errorMessage, std::nullopt);
        // Pagination moves on only with a page that arrived. Staying at {1, true} is what lets the
        // retry below ask for page 2 and reach 20 + 10 items.
        QCOMPARE(f.state().pagination, (NotificationPaginationInfo{1, true}));
        QVERIFY(log.contains(u"알림 추가 로드 에러: "_s));
        // The same page is asked for again.
        wait(f.notifier.loadMore());
        QCOMPARE(f.state().notifications.size(), 30);
    }

    // The latest first page wins: a following page or an earlier first page
    // answering after the filter changed publishes nothing, and only the
    // latest request lowers the loading flags.
    void staleAnswersAreDropped_data()
    {
        QTest::addColumn<QString>("stale");
        QTest::newRow("next page of the old filter") << u"load more"_s;
        QTest::newRow("first page of the old filter") << u"first page"_s;
    }
    void staleAnswersAreDropped()
    {
        QFETCH(QString, stale);
        NotifierFixture f;
        wait(f.notifier.fetchNotifications());
        DevHold *old = f.server.holdNext("GET", listPath);
        // Either call belongs to the unfiltered list and becomes stale as soon as the filtered
        // fetch below starts.
        auto oldCall = stale == u"load more"_s ? f.notifier.loadMore() : f.notifier.fetchNotifications();
        // The old request has to reach the server before the second hold is placed and the next
        // fetch begins, so that each hold catches the request meant for it.
        QTRY_VERIFY(old->hasArrived());

        DevHold *latest = f.server.holdNext("GET", listPath);
        auto latestCall = f.notifier.fetchNotifications(u"marketing"_s);
        QTRY_VERIFY(latest->hasArrived());

        // Connected once both calls are under way, so anything recorded before the second release
        // can only come from the stale answer.
        QList<NotificationState> published;
        QObject::connect(&f.notifier, &NotificationNotifier::stateChanged, &f.notifier,
                         [&](const NotificationState &, const NotificationState &current) { published << current; });
        old->release(page({item(u"old-1"_s, u"notice"_s, false)}, 2, true));
        wait(std::move(oldCall));
        QVERIFY(published.isEmpty());
        // The old call has finished, yet loading stays up because the latest request is still
        // unanswered. Lowering it here would show the old list as if it were the result for the
        // new filter.
        QVERIFY(f.state().isLoading);

        latest->release(page({item(u"m1"_s, u"marketing"_s, false)}, 1, false));
        wait(std::move(latestCall));
        QCOMPARE(ids(f.state()), QStringList{u"m1"_s});
        QCOMPARE(f.state().currentFilter, u"marketing"_s);
        QCOMPARE(f.state().pagination, (NotificationPaginationInfo{1, false}));
        QVERIFY(!f.state().isLoading);
        QVERIFY(!f.state().isLoadingMore);
    }

    // The latest first page answering before a stale next page: the late
    // page is not appended.
    void lateNextPageAfterANewFirstPage()
    {
        NotifierFixture f;
        wait(f.notifier.fetchNotifications());
        DevHold *next = f.server.holdNext("GET", listPath);
        auto more = f.notifier.loadMore();
        QTRY_VERIFY(next->hasArrived());
        // This request is not held, so it is answered in full while the next page of the old list
        // still waits.
        wait(f.notifier.fetchNotifications(u"notice"_s));
        const QStringList notices = ids(f.state());
        // The new first page has already lowered this flag, without waiting for the held call to
        // come back.
        QVERIFY(!f.state().isLoadingMore);
        next->release(page({item(u"late"_s, u"marketing"_s, false)}, 2, false));
        wait(std::move(more));
        // The late page is neither appended nor put in place of the notices.
        QCOMPARE(ids(f.state()), notices);
    }

    void failedFirstPage_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("server refusal") << u"api"_s;
        QTest::newRow("bad item") << u"format"_s;
    }
    void failedFirstPage()
    {
        QFETCH(QString, kind);
        NotifierFixture f;
        wait(f.notifier.fetchNotifications());
        // The expected text is learned first, through the count path, so the list path is still
        // free for the failure queued below.
        const DevAnswer refusal = DevAnswer::error(503, u"SERVICE_UNAVAILABLE"_s);
        const QString apiText = f.messageFor(refusal);
        LogCapture log;
        // The other kind is a successful answer holding one item whose title is a number. That
        // single unreadable item fails the whole page instead of being skipped.
        if (kind == u"api")
            f.server.enqueue("GET", listPath, refusal);
        else
            f.server.enqueue("GET", listPath, page({QJsonObject{{"notification_id", "x"}, {"title", 3}}}));
        wait(f.notifier.fetchNotifications(u"notice"_s));
        // The twenty items shown before stay, although the failed fetch asked for another filter.
        QCOMPARE(f.state().notifications.size(), 20);
        QVERIFY(!f.state().isLoading);
        // The filter stays the shown list's: every type.
        QCOMPARE(f.state().currentFilter, std::nullopt);
        if (kind == u"api") {
            QCOMPARE(f.state().errorMessage, apiText);
            QVERIFY(log.contains(u"알림 목록 API 에러: "_s + apiText));
        } else {
            // An answer that cannot be read gets a fixed text, while a refusal shows the message
            // carried by its exception.
            QCOMPARE(f.state().errorMessage, u"알림을 불러올 수 없습니다."_s);
            QVERIFY(log.contains(u"알림 목록 에러: "_s));
        }
        // The next fetch clears the error.
        wait(f.notifier.fetchNotifications());
        QCOMPARE(f.state().errorMessage, std::nullopt);
    }

    void unreadCount()
    {
        NotifierFixture f;
        wait(f.notifier.fetchUnreadCount());
        const qint64 count = f.state().unreadCount;
        // The count must start above 0, or keeping it after the failure could not be told from
        // falling back to the default.
        QVERIFY(count > 0);
        LogCapture log;
        f.server.enqueue("GET", countPath, DevAnswer::error(500, u"INTERNAL_ERROR"_s));
        wait(f.notifier.fetchUnreadCount());
        QCOMPARE(f.state().unreadCount, count);
        QVERIFY(log.contains(u"안읽음 수 조회 실패: "_s));
    }

    // Deleting a read item keeps the count, an unread one lowers it, and a
    // count at 0 stays 0; the item stays gone when the server refuses.
    void deleteAndTheUnreadCount_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<qint64>("countBefore");
        QTest::addColumn<qint64>("countAfter");
        QTest::newRow("read") << u"read"_s << qint64(2) << qint64(2);
        QTest::newRow("unread") << u"unread"_s << qint64(2) << qint64(1);
        // The count comes from its own endpoint and can disagree with the list. Here an unread
        // item is listed while the count is 0, and deleting it must give 0, not -1.
        QTest::newRow("unread at 0") << u"unread"_s << qint64(0) << qint64(0);
        QTest::newRow("not listed") << u"other"_s << qint64(2) << qint64(2);
    }
    void deleteAndTheUnreadCount()
    {
        QFETCH(QString, id);
        QFETCH(qint64, countBefore);
        QFETCH(qint64, countAfter);
        NotifierFixture f;
        // One read and one unread item are listed. The count is queued separately, so each row can
        // choose it freely.
        f.server.enqueue("GET", listPath,
                         page({item(u"read"_s, u"notice"_s, true, u"2026-03-05T09:30:00Z"_s),
                               item(u"unread"_s, u"marketing"_s, false)}));
        wait(f.notifier.fetchNotifications());
        f.server.enqueue("GET", countPath, DevAnswer::data(QJsonObject{{"total_unread_count", countBefore}}));
        wait(f.notifier.fetchUnreadCount());

        // Answered only after the state changed: the change is optimistic.
        DevHold *remove = f.server.holdNext("DELETE", DevServer::api(u"/notifications/"_s + id));
        LogCapture log;
        auto call = f.notifier.deleteNotification(id);
        // Checked straight after the call and before its answer is released: the item and the
        // count change without waiting for the server.
        QCOMPARE(f.state().unreadCount, countAfter);
        QVERIFY(!ids(f.state()).contains(id));
        // The id "other" matches neither of the two listed items, so both stay; the other rows
        // remove one.
        QCOMPARE(f.state().notifications.size(), id == u"other" ? 2 : 1);
        QTRY_VERIFY(remove->hasArrived());
        // The refusal brings back neither the item nor the count. It only leaves a line in the
        // log.
        remove->release(DevAnswer::error(404, u"NOTIFICATION_NOT_FOUND"_s));
        wait(std::move(call));
        QVERIFY(!ids(f.state()).contains(id));
        QCOMPARE(f.state().unreadCount, countAfter);
        QVERIFY(log.contains(u"알림 삭제 실패: "_s));
    }

    void markAsReadLowersTheCount()
    {
        NotifierFixture f;
        wait(f.notifier.fetchNotifications());
        wait(f.notifier.fetchUnreadCount());
        const qint64 count = f.state().unreadCount;
        // Takes the first unread item of the page. Reading through the result relies on the demo
        // data having one among its first twenty.
        const auto unread = std::find_if(f.state().notifications.begin(), f.state().notifications.end(),
                                         [](const NotificationItem &item) { return !item.isRead; });
        // A copy, because the iterator points into a list that markAsRead is about to change, and
        // the old values are compared afterwards.
        const NotificationItem before = *unread;
        // Moves the clock to 10:05, so the read time must come from the moment of marking and not
        // from when the fixture was made.
        f.clock.advance(std::chrono::minutes(5));
        wait(f.notifier.markAsRead(before.notificationId));
        QCOMPARE(f.server.requestsTo("PUT", DevServer::api(u"/notifications/"_s + before.notificationId + u"/read"_s))
                     .size(),
                 1);
        const NotificationItem after = *std::find_if(
            f.state().notifications.begin(), f.state().notifications.end(),
            [&](const NotificationItem &item) { return item.notificationId == before.notificationId; });
        QVERIFY(after.isRead);
        QCOMPARE(after.readAt, f.nowText());
        QCOMPARE(after.title, before.title);
        QCOMPARE(after.createdAt, before.createdAt);
        QCOMPARE(f.state().unreadCount, count - 1);
        // Asks the server as well: its own count agrees with the one the notifier lowered by
        // itself.
        wait(f.notifier.fetchUnreadCount());
        QCOMPARE(f.state().unreadCount, count - 1);

        // A refusal changes nothing.
        const NotificationState kept = f.state();
        LogCapture log;
        wait(f.notifier.markAsRead(u"notification-404"_s));
        // The whole state is compared with a copy, so an error message or a loading flag left
        // behind would fail here too.
        QVERIFY(f.state() == kept);
        QVERIFY(log.contains(u"읽음 처리 실패: "_s));

        // The count never goes below 0.
        f.server.enqueue("GET", countPath, DevAnswer::data(QJsonObject{{"total_unread_count", 0}}));
        wait(f.notifier.fetchUnreadCount());
        wait(f.notifier.markAsRead(before.notificationId));
        QCOMPARE(f.state().unreadCount, qint64(0));
    }

    // Covers the three kinds of item: "a" is read with a time and keeps it, "b" is unread and gets
    // the current time, and "c" is read without a time and gets the current time as well.
    void markAllAsReadKeepsReadTimes()
    {
        NotifierFixture f;
        f.server.enqueue("GET", listPath,
                         page({item(u"a"_s, u"notice"_s, true, u"2026-03-05T09:30:00Z"_s),
                               item(u"b"_s, u"marketing"_s, false), item(u"c"_s, u"notice"_s, true)}));
        wait(f.notifier.fetchNotifications());
        wait(f.notifier.fetchUnreadCount());
        QVERIFY(f.state().unreadCount > 0);
        wait(f.notifier.markAllAsRead());
        QCOMPARE(f.state().unreadCount, qint64(0));
        for (const NotificationItem &item : f.state().notifications)
            QVERIFY(item.isRead);
        QCOMPARE(f.state().notifications.at(0).readAt, u"2026-03-05T09:30:00Z"_s);
        QCOMPARE(f.state().notifications.at(1).readAt, f.nowText());
        QCOMPARE(f.state().notifications.at(2).readAt, f.nowText());

        const NotificationState kept = f.state();
        f.server.enqueue("PUT", DevServer::api(u"/notifications/read-all"_s), DevAnswer::error(500, u"INTERNAL_ERROR"_s));
        LogCapture log;
        wait(f.notifier.markAllAsRead());
        // Marking all as read is not optimistic in its result: after a refusal the items, their
        // read times and the count are as before, and no error is shown.
        QVERIFY(f.state() == kept);
        QVERIFY(log.contains(u"전체 읽음 처리 실패: "_s));
    }

    void settings()
    {
        NotifierFixture f;
        QList<bool> loading;
        QObject::connect(&f.notifier, &NotificationNotifier::stateChanged, &f.notifier,
                         [&](const NotificationState &, const NotificationState &current) {
                             loading << current.isSettingsLoading;
                         });
        wait(f.notifier.fetchSettings());
        QCOMPARE(f.state().settings, NotificationSettings{});
        QCOMPARE(loading, (QList<bool>{true, false}));

        // One field differs from the defaults that were just fetched, so the comparisons below can
        // tell the new settings from the old ones.
        const NotificationSettings changed
            = with(NotificationSettings{}, [](NotificationSettings &next) { next.marketingNotification = false; });
        QVERIFY(wait(f.notifier.updateSettings(changed)));
        QCOMPARE(f.state().settings, changed);
        QVERIFY(!f.state().isSettingsLoading);
        QCOMPARE(f.lastBody("PUT", u"/notification-settings"_s), changed.toJson());
        // Fetching again shows that the server kept the change, not just that the notifier holds
        // it.
        wait(f.notifier.fetchSettings());
        QCOMPARE(f.state().settings, changed);
    }

    void settingsFailures_data()
    {
        // The first column picks the method, the second the kind of failing answer, and the third
        // is the start of the log line to expect. Fetch and update log under different texts.
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("log");
        QTest::newRow("fetch refused") << u"fetch"_s << u"api"_s << u"알림 설정 조회 에러: "_s;
        QTest::newRow("fetch without data") << u"fetch"_s << u"empty"_s << u"알림 설정 조회 에러: "_s;
        QTest::newRow("fetch bad body") << u"fetch"_s << u"format"_s << u"알림 설정 조회 에러: "_s;
        QTest::newRow("update refused") << u"update"_s << u"api"_s << u"알림 설정 변경 에러: "_s;
    }
    void settingsFailures()
    {
        QFETCH(QString, call);
        QFETCH(QString, kind);
        QFETCH(QString, log);
        NotifierFixture f;
        wait(f.notifier.fetchSettings());
        const DevAnswer refusal = DevAnswer::error(500, u"INTERNAL_ERROR"_s);
        // Learned before the capture below begins and through the count path, so it neither uses
        // up the settings answer nor adds to the captured log.
        const QString apiText = f.messageFor(refusal);
        const QByteArray method = call == u"fetch" ? "GET" : "PUT";
        // The three failures are a refusal, a successful answer with no data, and data that is an
        // array where the settings object belongs.
        if (kind == u"api")
            f.server.enqueue(method, settingsPath, refusal);
        else if (kind == u"empty")
            f.server.enqueue(method, settingsPath, DevAnswer::json(200, QJsonObject{}));
        else
            f.server.enqueue(method, settingsPath, DevAnswer::data(QJsonArray{}));

        LogCapture capture;
        if (call == u"fetch")
            wait(f.notifier.fetchSettings());
        else
            QVERIFY(!wait(f.notifier.updateSettings(
                with(NotificationSettings{}, [](NotificationSettings &next) { next.noticeNotification = false; }))));
        QVERIFY(!f.state().isSettingsLoading);
        // For the update row this shows that the refused change, notices off, does not stay in the
        // state.
        QCOMPARE(f.state().settings, NotificationSettings{});
        // A settings answer without its object is a failure of its own
        // text, as is one that cannot be read.
        const QString expected = kind == u"api" ? apiText : u"알림 설정을 불러올 수 없습니다."_s;
        QCOMPARE(f.state().errorMessage, expected);
        QVERIFY(capture.contains(log));
    }

    // Signing out empties the state; a call waiting across it publishes
    // nothing when its answer comes.
    void resetDropsLateAnswers()
    {
        NotifierFixture f;
        wait(f.notifier.fetchNotifications());
        wait(f.notifier.fetchUnreadCount());
        wait(f.notifier.fetchSettings());
        // One hold for each of the four calls, so that all of them are waiting at the same time
        // when the state is reset.
        DevHold *list = f.server.holdNext("GET", listPath);
        DevHold *count = f.server.holdNext("GET", countPath);
        DevHold *settings = f.server.holdNext("GET", settingsPath);
        DevHold *read = f.server.holdNext("PUT", DevServer::api(u"/notifications/read-all"_s));
        auto fetch = f.notifier.fetchNotifications();
        auto unread = f.notifier.fetchUnreadCount();
        auto fetchSettings = f.notifier.fetchSettings();
        auto readAll = f.notifier.markAllAsRead();
        // The reset must come after the requests have gone out; otherwise the test would not cover
        // answers to calls already waiting.
        QTRY_VERIFY(list->hasArrived() && count->hasArrived() && settings->hasArrived() && read->hasArrived());

        f.notifier.reset();
        QVERIFY(f.state() == NotificationState{});
        // The first three answers carry values that differ from the empty state (an item, a count
        // of 7, notices off), so applying one of them would break the final comparison.
        list->release(page({item(u"old"_s, u"notice"_s, false)}, 1, true));
        count->release(DevAnswer::data(QJsonObject{{"total_unread_count", 7}}));
        settings->release(DevAnswer::data(QJsonObject{{"notice_notification", false}}));
        read->release(DevAnswer::data(QJsonObject{}));
        // The calls still run to their end although their results are dropped. Waiting for all
        // four makes sure that none can publish after the last check.
        wait(std::move(fetch));
        wait(std::move(unread));
        wait(std::move(fetchSettings));
        wait(std::move(readAll));
        QVERIFY(f.state() == NotificationState{});
    }

    // A notifier gone while its calls wait is not touched when the answers come.
    void notifierGoneWhileWaiting()
    {
        NotifierFixture f;
        // A second notifier on the heap can be destroyed in mid-call, while the API object and the
        // clock it uses live on in the fixture.
        auto notifier = std::make_unique<NotificationNotifier>(f.notifications, f.clock);
        // Without a first page loadMore would send nothing, and the wait for the held list request
        // would fail.
        wait(notifier->fetchNotifications());
        DevHold *list = f.server.holdNext("GET", listPath);
        DevHold *read = f.server.holdNext("PUT", DevServer::api(u"/notifications/notification-30/read"_s));
        DevHold *update = f.server.holdNext("PUT", settingsPath);
        auto more = notifier->loadMore();
        auto mark = notifier->markAsRead(u"notification-30"_s);
        auto save = notifier->updateSettings({});
        QTRY_VERIFY(list->hasArrived() && read->hasArrived() && update->hasArrived());
        // Destroyed while three calls are suspended. Each has to notice this when its answer
        // arrives, before it touches the state.
        notifier.reset();
        list->release(page({}, 2, false));
        read->release(DevAnswer::data(QJsonObject{}));
        update->release(DevAnswer::data(QJsonObject{}));
        wait(std::move(more));
        wait(std::move(mark));
        // The result tells whether the server accepted the settings, so it is true even though no
        // notifier is left to store them.
        QVERIFY(wait(std::move(save)));
    }
};

// Runs without a GUI application; the event loop of the core application is enough for the network
// calls and signals used here.
QTEST_GUILESS_MAIN(TestNotificationNotifier)
#include "tst_notification_notifier.moc"
