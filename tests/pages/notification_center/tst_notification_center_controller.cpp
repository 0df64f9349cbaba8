/*
 * Drives NotificationCenterController against the fixture's loopback server and checks both ends:
 * what the screen exposes (view, chips, rows, unread count) and which requests reached the server.
 * A typical test adds items, opens the screen, waits with settled(), clears the request log and
 * then performs the one step it is about. State that must change at once is compared directly
 * after the call, while anything that depends on an answer is polled with QTRY macros or waited
 * for. Where a test needs a failure or a certain order of answers, it queues or holds an answer in
 * place of the fixture's routes.
 */
#include "notification_center_fixture.h"
#include "idle_wait.h"
#include "row_property.h"

#include "widgets/row_list_model.h"

#include <QAbstractItemModelTester>
#include <QTest>

#include <chrono>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Reads one property from every row, in row order, as text, so a whole column compares in one go;
// booleans come out as "true" or "false".
QStringList column(const RowListModel &model, const QString &property)
{
    QStringList values;
    for (int row = 0; row < model.count(); ++row)
        values << rowProperty(model, row, property.toUtf8()).toString();
    return values;
}

} // namespace

// QtTest runs each slot as a test. A slot ending in _data only fills a table, and the slot it is
// named after runs once per row of it, with a new fixture each time.
class TestNotificationCenterController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Opening asks the first page of every type and the unread count; the
    // rows carry what a row shows.
    void openingFetchesEveryTypeAndTheCount()
    {
        NotificationCenterFixture f;
        f.add(u"a"_s, u"notice"_s, false, 5).insert(u"deep_link_type"_s, u"app"_s);
        // The ages pick one form of time text each: 5 minutes, 180 minutes shown as 3 hours, and 8
        // days, which is old enough to be shown as the date, 2 March.
        f.add(u"b"_s, u"app_update"_s, true, 3 * 60);
        f.add(u"c"_s, u"survey"_s, true, 8 * 24 * 60);
        NotificationCenterController &screen = f.openScreen();
        // Attached before the first answer is processed, so the change from no rows to three is
        // checked for correct model signals as well.
        QAbstractItemModelTester tester(screen.notifications(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Compared before settled() runs the event loop, while the first page is still on its way.
        QCOMPARE(screen.view(), NotificationCenterController::View::Spinner);
        QVERIFY(f.settled());
        // Polled because settled() waits for the list only, and the count comes with a request of
        // its own.
        QTRY_COMPARE(screen.unreadCount(), 1);
        QCOMPARE(screen.view(), NotificationCenterController::View::List);
        QCOMPARE(screen.selectedFilter(), u"전체"_s);

        const QList<DevRequest> lists = f.listRequests();
        QCOMPARE(lists.size(), 1);
        QCOMPARE(lists[0].query.toString(), u"page=1&size=20"_s);
        QCOMPARE(f.countRequests(), 1);

        const RowListModel &rows = *screen.notifications();
        QCOMPARE(column(rows, u"notificationId"_s), QStringList({u"a"_s, u"b"_s, u"c"_s}));
        // "survey" has no label of its own and falls under "기타".
        QCOMPARE(column(rows, u"typeLabel"_s), QStringList({u"공지"_s, u"업데이트"_s, u"기타"_s}));
        QCOMPARE(column(rows, u"isRead"_s), QStringList({u"false"_s, u"true"_s, u"true"_s}));
        // Row a has neither a link value nor a related id, so its deep link type "app" alone is
        // enough for hasLink.
        QCOMPARE(column(rows, u"hasLink"_s), QStringList({u"true"_s, u"false"_s, u"false"_s}));
        QCOMPARE(column(rows, u"timeText"_s), QStringList({u"5분 전"_s, u"3시간 전"_s, u"3월 2일"_s}));
        QCOMPARE(column(rows, u"title"_s)[0], u"notice 알림 a"_s);
        QCOMPARE(column(rows, u"message"_s)[0], u"알림 내용 a"_s);
    }

    // Each chip asks its type's first page; "전체" none. The selected chip
    // asks again.
    void filtersSendTheirType_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("query");
        QTest::newRow("전체") << u"전체"_s << u"page=1&size=20"_s;
        QTest::newRow("공지") << u"공지"_s << u"page=1&size=20&notification_type=notice"_s;
        QTest::newRow("콘텐츠") << u"콘텐츠"_s << u"page=1&size=20&notification_type=content_update"_s;
        QTest::newRow("구독") << u"구독"_s << u"page=1&size=20&notification_type=subscription"_s;
        QTest::newRow("문의") << u"문의"_s << u"page=1&size=20&notification_type=inquiry_reply"_s;
        QTest::newRow("마케팅") << u"마케팅"_s << u"page=1&size=20&notification_type=marketing"_s;
    }

    void filtersSendTheirType()
    {
        QFETCH(QString, label);
        QFETCH(QString, query);

        NotificationCenterFixture f;
        // One item for each chip's type, plus an app_update that no chip stands for. "전체"
        // therefore shows 6 and every other chip 1.
        for (const QString &type : {u"notice"_s, u"content_update"_s, u"subscription"_s, u"inquiry_reply"_s,
                                    u"marketing"_s, u"app_update"_s})
            f.add(type + u"-1"_s, type);
        NotificationCenterController &screen = f.openScreen();
        QVERIFY(f.settled());
        QCOMPARE(screen.filterLabels(),
                 QStringList({u"전체"_s, u"공지"_s, u"콘텐츠"_s, u"구독"_s, u"문의"_s, u"마케팅"_s}));
        f.server.clearRequests();

        screen.selectFilter(label);
        QCOMPARE(screen.selectedFilter(), label);
        QVERIFY(f.settled());
        // Selecting the chip that is already selected has to send a second, identical request. The
        // wait before it lets the first fetch finish.
        screen.selectFilter(label);
        QVERIFY(f.settled());
        const QList<DevRequest> lists = f.listRequests();
        QCOMPARE(lists.size(), 2);
        QCOMPARE(lists[0].query.toString(), query);
        QCOMPARE(lists[1].query.toString(), query);
        QCOMPARE(f.stateIds().size(), label == u"전체"_s ? 6 : 1);
    }

    // A chip whose list fails to load does not stay selected over the list
    // still shown: the chip goes back to that list's, and the pull asks for
    // that list again.
    void aFailedFetchLeavesTheShownListsChip()
    {
        NotificationCenterFixture f;
        f.add(u"a"_s, u"notice"_s);
        f.add(u"b"_s, u"subscription"_s);
        NotificationCenterController &screen = f.openScreen();
        QVERIFY(f.settled());
        // The queued 500 replaces the route's answer to the next list request only, so the refresh
        // further down gets the real list again.
        f.server.enqueue("GET", DevServer::api(u"/notifications"_s), DevAnswer::error(500, u"INTERNAL"_s));
        f.server.clearRequests();

        screen.selectFilter(u"구독"_s);
        // The chip moves as soon as it is selected, before any answer; it is the failure that
        // moves it back below.
        QCOMPARE(screen.selectedFilter(), u"구독"_s);
        QVERIFY(f.settled());
        QCOMPARE(f.listRequests().size(), 1);
        QCOMPARE(screen.selectedFilter(), u"전체"_s);
        QCOMPARE(f.stateIds(), QStringList({u"a"_s, u"b"_s}));

        wait(screen.handleRefresh());
        QCOMPARE(f.listRequests().last().query.toString(), u"page=1&size=20"_s);
        // The same chip works once the server answers normally, so the failed attempt leaves
        // nothing behind that blocks it.
        screen.selectFilter(u"구독"_s);
        QVERIFY(f.settled());
        QCOMPARE(screen.selectedFilter(), u"구독"_s);
        QCOMPARE(f.stateIds(), QStringList({u"b"_s}));
    }

    // A new visit starts from "전체" again.
    void openingAgainSelectsEveryType()
    {
        NotificationCenterFixture f;
        f.add(u"a"_s, u"notice"_s);
        // No item is of this type, so the notifier's list ends up empty. Finding "a" at the end
        // then shows that the second opening fetched anew.
        f.openScreen().selectFilter(u"마케팅"_s);
        QVERIFY(f.settled());
        f.server.clearRequests();
        // Replaces the controller but keeps the notifier, so the chip has to be reset although the
        // shared state still belongs to the earlier filter.
        NotificationCenterController &screen = f.openScreen();
        QCOMPARE(screen.selectedFilter(), u"전체"_s);
        QVERIFY(f.settled());
        QCOMPARE(f.listRequests().last().query.toString(), u"page=1&size=20"_s);
        QCOMPARE(f.stateIds(), QStringList({u"a"_s}));
    }

    // What a tap does: an unread row is marked read, then its own link
    // opens, else the type's link for an "app" row with a related id, else
    // nothing.
    void tapRoutes_data()
    {
        QTest::addColumn<bool>("isRead");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("deepLinkType");
        QTest::addColumn<QVariant>("deepLinkValue"); // null: missing
        QTest::addColumn<QVariant>("relatedId");     // null: missing
        QTest::addColumn<QString>("location");
        // Counted with the notification centre itself as 1: 1 means nothing was pushed, 2 means
        // one page on top of it, and 0 skips the page count check.
        QTest::addColumn<int>("pages");              // of the root navigator
        QTest::addColumn<QString>("opened");

        const QString here = u"/notification-center"_s;
        const QVariant none;
        QTest::newRow("read, no link") << true << u"notice"_s << u"none"_s << none << none << here << 1 << QString();
        QTest::newRow("unread, no link") << false << u"notice"_s << u"none"_s << none << none << here << 1 << QString();
        QTest::newRow("web page") << false << u"marketing"_s << u"external"_s << QVariant(u"https://127.0.0.1:9/event"_s)
                                  << none << here << 1 << u"https://127.0.0.1:9/event"_s;
        // The link's host picks the screen; the 7 in its path does not show in the location.
        QTest::newRow("app link by host") << true << u"notice"_s << u"app"_s << QVariant(u"lumomusic://notices/7"_s)
                                          << none << u"/notices"_s << 2 << QString();
        // The related id alone would lead to the notices, as in the next row, so ending at the
        // inquiries shows that the row's own link wins.
        QTest::newRow("own link before the type's") << false << u"notice"_s << u"app"_s
                                                    << QVariant(u"lumomusic://inquiries/3"_s) << QVariant(u"5"_s)
                                                    << u"/inquiry"_s << 2 << QString();
        QTest::newRow("app notice with related id") << false << u"notice"_s << u"app"_s << none << QVariant(u"7"_s)
                                                    << u"/notices"_s << 2 << QString();
        QTest::newRow("empty own link, app content") << false << u"content_update"_s << u"app"_s << QVariant(QString())
                                                     << QVariant(u"p1"_s) << u"/home"_s << 0 << QString();
        // The target is the notification centre again, so the location stays the same and only the
        // page count tells that something was pushed.
        QTest::newRow("app update: another centre") << false << u"app_update"_s << u"app"_s << none
                                                    << QVariant(u"1.2.0"_s) << here << 2 << QString();
        QTest::newRow("app without related id") << false << u"notice"_s << u"app"_s << none << none << here << 1
                                                << QString();
        QTest::newRow("related id without app") << false << u"notice"_s << u"none"_s << none << QVariant(u"7"_s) << here
                                                << 1 << QString();
        // The row is of the external type, yet the recorder has to stay empty, so being external
        // is not enough for a link to be opened.
        QTest::newRow("mailto ignored") << true << u"notice"_s << u"external"_s << QVariant(u"mailto:a@b.c"_s) << none
                                        << here << 1 << QString();
    }

    void tapRoutes()
    {
        QFETCH(bool, isRead);
        QFETCH(QString, type);
        QFETCH(QString, deepLinkType);
        QFETCH(QVariant, deepLinkValue);
        QFETCH(QVariant, relatedId);
        QFETCH(QString, location);
        QFETCH(int, pages);
        QFETCH(QString, opened);

        NotificationCenterFixture f;
        // All inserts through this reference come before the next add(), which may move the stored
        // items.
        QJsonObject &item = f.add(u"t1"_s, type, isRead);
        item.insert(u"deep_link_type"_s, deepLinkType);
        // A null variant leaves the key out of the JSON altogether instead of sending an empty
        // value.
        if (!deepLinkValue.isNull())
            item.insert(u"deep_link_value"_s, deepLinkValue.toString());
        if (!relatedId.isNull())
            item.insert(u"related_id"_s, relatedId.toString());
        // A second unread row as a control: it must stay unread, and it keeps the count at 1 after
        // t1 has been read.
        f.add(u"other"_s, u"notice"_s);
        NotificationCenterController &screen = f.openScreen();
        QVERIFY(f.settled());
        QTRY_COMPARE(screen.unreadCount(), isRead ? 1 : 2);
        // Taken after opening and before the tap, so the centre is already included. That is why 1
        // is subtracted below: with 2 pages here, an expected 2 means 3 afterwards.
        const int rootPages = int(f.router.pages(int(NavigatorKey::Root)).size());

        screen.tap(u"t1"_s);
        // Compared right after the tap without running the event loop, so the navigation must not
        // wait for the read request to be answered.
        QCOMPARE(f.router.location(), location);
        if (pages > 0)
            QCOMPARE(int(f.router.pages(int(NavigatorKey::Root)).size()), rootPages + pages - 1);
        QCOMPARE(f.opener.opened, opened.isEmpty() ? QList<QUrl>() : QList<QUrl>({QUrl(opened)}));
        if (isRead) {
            // A request that should not come cannot be polled for, so idle() first gives a stray
            // one the chance to show up.
            idle(f, f.api);
            QCOMPARE(f.readRequests(u"t1"_s), 0);
        } else {
            // Row t1 was added first, so it is the first in the state. The state, the unread count
            // and the row model all have to agree on it.
            QTRY_VERIFY(f.notifications.state().notifications.first().isRead);
            QCOMPARE(f.readRequests(u"t1"_s), 1);
            QCOMPARE(screen.unreadCount(), 1);
            QCOMPARE(screen.notifications()->row<NotificationRow>(0).isRead, true);
        }
        QCOMPARE(f.readRequests(u"other"_s), 0);
    }

    // "모두 읽음" shows only while something is unread, and goes once it
    // has succeeded, with every row read.
    void markAllReadShowsOnlyWhileUnread()
    {
        NotificationCenterFixture f;
        f.add(u"a"_s, u"notice"_s, true);
        NotificationCenterController &screen = f.openScreen();
        QVERIFY(f.settled());
        // Waits for a count from the server, so that the check below rests on a known 0 and not on
        // an answer still to come.
        wait(f.notifications.fetchUnreadCount());
        QVERIFY(!screen.canMarkAllRead());

        // These go into the server's list only; the screen learns of them through the refresh.
        f.add(u"b"_s, u"notice"_s, false);
        f.add(u"c"_s, u"marketing"_s, false);
        wait(screen.handleRefresh());
        QCOMPARE(screen.unreadCount(), 2);
        QVERIFY(screen.canMarkAllRead());

        screen.markAllRead();
        QTRY_VERIFY(!screen.canMarkAllRead());
        QCOMPARE(column(*screen.notifications(), u"isRead"_s), QStringList({u"true"_s, u"true"_s, u"true"_s}));
        QCOMPARE(f.server.requestsTo("PUT", NotificationCenterFixture::path(u"/read-all"_s)).size(), 1);
    }

    // A swiped row goes at once, with the count when it was unread.
    void deletedRowGoesAtOnce()
    {
        NotificationCenterFixture f;
        f.addNotices(3);
        NotificationCenterController &screen = f.openScreen();
        QVERIFY(f.settled());
        QTRY_COMPARE(screen.unreadCount(), 3);
        screen.deleteRow(u"n2"_s);
        // No event loop has run since the swipe, so the row and the count, 3 down to 2, change
        // before the server has answered. The polls below then check that the request arrives and
        // the server's own list shrinks.
        QCOMPARE(column(*screen.notifications(), u"notificationId"_s), QStringList({u"n1"_s, u"n3"_s}));
        QCOMPARE(screen.unreadCount(), 2);
        QTRY_COMPARE(f.server.requestsTo("DELETE", NotificationCenterFixture::path(u"/n2"_s)).size(), 1);
        QTRY_COMPARE(f.items.size(), 2);
    }

    // The end of the list asks the next page of the shown type, and
    // nothing once there is none.
    void nearTheEndLoadsTheNextPage()
    {
        NotificationCenterFixture f;
        f.addNotices(25);
        // Makes a lost filter visible: an unfiltered second page would hold n21 to n25 and m1,
        // giving 26 rows in place of 25.
        f.add(u"m1"_s, u"marketing"_s);
        NotificationCenterController &screen = f.openScreen();
        QVERIFY(f.settled());
        screen.selectFilter(u"공지"_s);
        QVERIFY(f.settled());
        QCOMPARE(screen.notifications()->count(), 20);
        f.server.clearRequests();

        screen.nearEnd();
        // The flag has to be set within the call; otherwise settled() would return at once and the
        // row count would be read too early.
        QVERIFY(screen.isLoadingMore());
        QVERIFY(f.settled());
        QCOMPARE(screen.notifications()->count(), 25);
        QCOMPARE(f.listRequests().size(), 1);
        QCOMPARE(f.listRequests()[0].query.toString(), u"page=2&size=20&notification_type=notice"_s);
        // Page 2 of 2 was answered with has_next false, so this call must not send anything and
        // the log stays at one request.
        screen.nearEnd();
        QVERIFY(f.settled());
        QCOMPARE(f.listRequests().size(), 1);
    }

    // A pull shows its spinner until the selected type's first page and
    // then the count have come.
    void pullFetchesThePageThenTheCount()
    {
        NotificationCenterFixture f;
        f.add(u"s1"_s, u"subscription"_s);
        NotificationCenterController &screen = f.openScreen();
        QVERIFY(f.settled());
        screen.selectFilter(u"구독"_s);
        QVERIFY(f.settled());
        // Waits until the opening's own count request has reached the server; if it came later,
        // the hold below could catch it in place of the refresh's.
        QTRY_COMPARE(f.countRequests(), 1);
        f.server.clearRequests();

        // Both holds are set before the refresh, so each answer is sent by hand and the order of
        // the two requests can be observed.
        DevHold *page = f.server.holdNext("GET", NotificationCenterFixture::path());
        DevHold *count = f.server.holdNext("GET", NotificationCenterFixture::path(u"/unread-count"_s));
        screen.refresh();
        QVERIFY(screen.refreshing());
        QTRY_VERIFY(page->hasArrived());
        QCOMPARE(page->request().query.queryItemValue(u"notification_type"_s), u"subscription"_s);
        // With the page still unanswered, idle() leaves time for a count request sent too early;
        // its absence shows that the two run one after the other.
        idle(f, f.api);
        QVERIFY(!count->hasArrived());
        // An answer without notifications empties the list although s1 is still on the server,
        // hence the Empty view at the end.
        page->release(DevAnswer::data(QJsonObject()));
        QTRY_VERIFY(count->hasArrived());
        QVERIFY(screen.refreshing());
        // The server's own count would be 1, so the 4 compared below can only come from this
        // answer.
        count->release(DevAnswer::data(QJsonObject{{u"total_unread_count"_s, 4}}));
        QTRY_VERIFY(!screen.refreshing());
        QCOMPARE(screen.unreadCount(), 4);
        QCOMPARE(screen.view(), NotificationCenterController::View::Empty);
    }

    // The relative times move on with the clock, once a minute, without a
    // fetch.
    void timesFollowTheClock()
    {
        NotificationCenterFixture f;
        f.add(u"a"_s, u"notice"_s, false, 0);
        // 6 days, 23 hours and 58 minutes are 10078 minutes, 2 short of 7 days, where the text
        // changes to a date. The item dates from 3 March, 12:02.
        f.add(u"b"_s, u"notice"_s, false, 6 * 24 * 60 + 23 * 60 + 58);
        NotificationCenterController &screen = f.openScreen();
        QVERIFY(f.settled());
        QCOMPARE(column(*screen.notifications(), u"timeText"_s), QStringList({u"방금 전"_s, u"6일 전"_s}));
        f.server.clearRequests();

        // The first row is now 90 seconds old and reads 1 minute; the second is still 30 seconds
        // short of 7 days.
        f.clock.advance(90s);
        QCOMPARE(column(*screen.notifications(), u"timeText"_s), QStringList({u"1분 전"_s, u"6일 전"_s}));
        // 3 and a half minutes in total: the first row reads 3 minutes, and the second has passed
        // 7 days and shows its date.
        f.clock.advance(2min);
        QCOMPARE(column(*screen.notifications(), u"timeText"_s), QStringList({u"3분 전"_s, u"3월 3일"_s}));
        QVERIFY(f.listRequests().isEmpty());
    }

    // The screen's timer goes with it.
    void timerGoesWithTheScreen()
    {
        NotificationCenterFixture f;
        // Taken as a baseline, so timers that other parts of the fixture may run do not matter.
        const int before = f.clock.activeTimers();
        f.openScreen();
        QCOMPARE(f.clock.activeTimers(), before + 1);
        // Destroys the controller while the clock lives on. The reference from openScreen() is not
        // kept above, since it would dangle from here.
        f.controller.reset();
        QCOMPARE(f.clock.activeTimers(), before);
    }
};

// The Q_OBJECT class is defined in this source file, so moc's output has to be included after it
// for the test slots to be found.
QTEST_MAIN(TestNotificationCenterController)
#include "tst_notification_center_controller.moc"
