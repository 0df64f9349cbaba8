#include "content_screen_fixture.h"
#include "notification_center_fixture.h"
#include "idle_wait.h"
#include "qml_fixture.h"

#include <QPointer>
#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A few notifications of every kind, as a user's list looks.
void addSamples(NotificationCenterFixture &f)
{
    QJsonObject &notice = f.add(u"s1"_s, u"notice"_s, false, 3);
    notice.insert(u"title"_s, u"서비스 점검 안내"_s);
    notice.insert(u"message"_s, u"3월 12일 02:00~04:00 서비스 점검이 예정되어 있습니다. 점검 중에는 음악 재생이 잠시 중단될 수 있습니다."_s);
    notice.insert(u"deep_link_type"_s, u"app"_s);
    notice.insert(u"related_id"_s, u"12"_s);
    QJsonObject &content = f.add(u"s2"_s, u"content_update"_s, false, 2 * 60);
    content.insert(u"title"_s, u"새 루모리스트가 추가되었습니다"_s);
    content.insert(u"message"_s, u"봄맞이 카페 플레이리스트를 만나보세요."_s);
    QJsonObject &subscription = f.add(u"s3"_s, u"subscription"_s, true, 26 * 60);
    subscription.insert(u"title"_s, u"구독 만료 7일 전입니다"_s);
    subscription.insert(u"message"_s, u"끊김 없는 매장 음악을 위해 구독을 연장해주세요."_s);
    QJsonObject &inquiry = f.add(u"s4"_s, u"inquiry_reply"_s, true, 3 * 24 * 60);
    inquiry.insert(u"title"_s, u"문의하신 내용에 답변이 등록되었습니다"_s);
    inquiry.insert(u"message"_s, u"결제 영수증 재발급 문의에 대한 답변입니다."_s);
    QJsonObject &marketing = f.add(u"s5"_s, u"marketing"_s, true, 10 * 24 * 60);
    marketing.insert(u"title"_s, u"신규 가입 이벤트"_s);
    marketing.insert(u"message"_s, u"친구를 초대하면 한 달 무료!"_s);
}

} // namespace

class TestNotificationCenterPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareScreenTests(); }

    // The page as it opens: the title with "모두 읽음" while something is
    // unread, the six chips in a row of 48, and the rows with their badge,
    // title, message, time, unread dot and forward icon; a tapped row is
    // marked read, the button marks every row read and goes.
    void pageShowsTheRows()
    {
        NotificationCenterFixture f;
        addSamples(f);
        NotificationCenterController &screen = f.makeScreen();
        QmlFixture view;
        QQuickItem *page = view.create("NotificationCenterPage { width: 450; height: 800 }",
                                       {{u"controller"_s, QVariant::fromValue(&screen)}});
        QVERIFY2(page, qPrintable(view.warnings.join(u'\n')));
        QVERIFY(view.ready());
        QTRY_COMPARE(allShown(page, u"notificationRow"_s).size(), 5);
        QTRY_VERIFY(view.find(u"markAllReadButton"_s)->isVisible());

        QQuickItem *chips = view.find(u"filterChips"_s);
        QCOMPARE(chips->height(), 48.0);
        const QList<QQuickItem *> chipItems = allShown(chips, u"filterChip"_s);
        QCOMPARE(chipItems.size(), 6);
        QVERIFY(chipItems[0]->property("selected").toBool());
        QVERIFY(!chipItems[1]->property("selected").toBool());

        const QList<QQuickItem *> rows = allShown(page, u"notificationRow"_s);
        const QStringList first = shownTexts(rows[0]);
        for (const QString &text : {u"공지"_s, u"서비스 점검 안내"_s, u"3분 전"_s})
            QVERIFY2(first.contains(text), qPrintable(first.join(u',')));
        QVERIFY(QmlFixture::find(rows[0], u"unreadDot"_s)->isVisible());
        QVERIFY(QmlFixture::find(rows[0], u"unreadTint"_s)->isVisible());
        QVERIFY(QmlFixture::find(rows[0], u"notificationForward"_s)->isVisible());
        QCOMPARE(QmlFixture::find(rows[0], u"unreadDot"_s)->width(), 8.0);
        QVERIFY(!QmlFixture::find(rows[2], u"unreadDot"_s)->isVisible());
        QVERIFY(!QmlFixture::find(rows[2], u"notificationForward"_s)->isVisible());
        QCOMPARE(QmlFixture::find(rows[0], u"notificationMessage"_s)->property("maximumLineCount").toInt(), 2);
        QVERIFY(shownTexts(rows[4]).contains(u"2월 28일"_s));
        saveScreenshot(view.window, u"notification_center"_s);

        // A tap on the unread content row: read, nowhere else to go.
        view.click(QmlFixture::find(rows[1], u"notificationTitle"_s));
        QTRY_VERIFY(!QmlFixture::find(rows[1], u"unreadDot"_s)->isVisible());
        QCOMPARE(f.router.location(), u"/notification-center"_s);

        view.click(view.find(u"markAllReadButton"_s));
        QTRY_VERIFY(!view.find(u"markAllReadButton"_s)->isVisible());
        QVERIFY(allShown(page, u"unreadDot"_s).isEmpty());
        QVERIFY(allShown(page, u"unreadTint"_s).isEmpty());

        // A chip asks its type.
        view.click(chipItems[2]);
        QTRY_VERIFY(chipItems[2]->property("selected").toBool());
        QVERIFY(f.settled());
        QTRY_COMPARE(allShown(page, u"notificationRow"_s).size(), 1);
        QCOMPARE(f.listRequests().last().query.queryItemValue(u"notification_type"_s), u"content_update"_s);
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join(u'\n')));
    }

    // Nothing to show: the empty view with its one line.
    void emptyListShowsTheEmptyView()
    {
        NotificationCenterFixture f;
        NotificationCenterController &screen = f.makeScreen();
        QmlFixture view;
        QQuickItem *page = view.create("NotificationCenterPage { width: 450; height: 800 }",
                                       {{u"controller"_s, QVariant::fromValue(&screen)}});
        QVERIFY2(page, qPrintable(view.warnings.join(u'\n')));
        QVERIFY(view.ready());
        QTRY_COMPARE(f.listRequests().size(), 1);
        QVERIFY(f.settled());
        QTRY_VERIFY(view.find(u"notificationEmpty"_s)->isVisible());
        QVERIFY(shownTexts(view.find(u"notificationEmpty"_s)).contains(u"알림이 없습니다"_s));
        QVERIFY(!view.find(u"markAllReadButton"_s)->isVisible());
        QVERIFY(!view.find(u"notificationList"_s)->isVisible());
        saveScreenshot(view.window, u"notification_center_empty"_s);
    }

    // Scrolling to the end of a page of 20 asks page 2, whose rows follow;
    // a row swiped towards the leading edge goes, and the red item its swipe
    // uncovered goes with it.
    void scrollingPagesAndSwipingDeletes()
    {
        NotificationCenterFixture f;
        f.addNotices(25);
        NotificationCenterController &screen = f.makeScreen();
        QmlFixture view;
        QQuickItem *page = view.create("NotificationCenterPage { width: 450; height: 800 }",
                                       {{u"controller"_s, QVariant::fromValue(&screen)}});
        QVERIFY2(page, qPrintable(view.warnings.join(u'\n')));
        QVERIFY(view.ready());
        QQuickItem *list = view.find(u"notificationList"_s);
        QTRY_VERIFY(list->isVisible());
        QVERIFY(f.settled());
        QCOMPARE(list->property("count").toInt(), 20);
        idle(f, f.api);
        QCOMPARE(f.listRequests().size(), 1);

        // Drags up, as a finger or a touchpad scrolls.
        for (int i = 0; i < 10 && f.listRequests().size() < 2; ++i) {
            const QPoint from(225, 700);
            QTest::mousePress(&view.window, Qt::LeftButton, Qt::NoModifier, from);
            for (int dy = 20; dy <= 500; dy += 20)
                QTest::mouseMove(&view.window, from - QPoint(0, dy), 5);
            QTest::mouseRelease(&view.window, Qt::LeftButton, Qt::NoModifier, from - QPoint(0, 500), 5);
            QTRY_VERIFY(!list->property("moving").toBool());
        }
        QTRY_COMPARE(f.listRequests().size(), 2);
        QCOMPARE(f.listRequests()[1].query.toString(), u"page=2&size=20"_s);
        QVERIFY(f.settled());
        QTRY_COMPARE(list->property("count").toInt(), 25);

        // Back to the top, then the first row swiped away from the right.
        QMetaObject::invokeMethod(list, "positionViewAtBeginning");
        const auto firstRow = [list]() -> QQuickItem * {
            for (QQuickItem *row : allShown(list, u"notificationRow"_s)) {
                if (shownTexts(row).contains(u"notice 알림 n1"_s))
                    return row;
            }
            return nullptr;
        };
        QQuickItem *first = nullptr;
        QTRY_VERIFY((first = firstRow()) && clickable(first));
        const QPoint from = first->mapToScene(QPointF(first->width() - 20, first->height() / 2)).toPoint();
        QTest::mousePress(&view.window, Qt::LeftButton, Qt::NoModifier, from);
        for (int dx = 10; dx <= 400; dx += 10)
            QTest::mouseMove(&view.window, from - QPoint(dx, 0), 5);
        auto *swipe = first->property("swipe").value<QObject *>();
        const QPointer<QObject> uncovered = swipe->property("rightItem").value<QObject *>();
        QVERIFY(uncovered);
        QTest::mouseRelease(&view.window, Qt::LeftButton, Qt::NoModifier, from - QPoint(400, 0), 5);
        QTRY_COMPARE(f.server.requestsTo("DELETE", NotificationCenterFixture::path(u"/n1"_s)).size(), 1);
        QCOMPARE(f.stateIds().first(), u"n2"_s);
        QTRY_VERIFY(!uncovered);
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join(u'\n')));
    }

    // The route as the application shows it, over the container and the
    // demo server's notifications of 1234: the first page of 20 with
    // "모두 읽음", their times on the clock set to now.
    void routeShowsTheDemoNotifications()
    {
        ContentScreenFixture f;
        // Half a minute ahead of the server's clock, which dates the demo
        // list when it is first asked: the times of the page then read as
        // they would a moment after.
        const QDateTime soon = QDateTime::currentDateTimeUtc().addSecs(30);
        f.clock.shiftWallClock(std::chrono::milliseconds(f.clock.now().msecsTo(soon)));
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        QTRY_VERIFY(f.findShown(u"homePage"_s));
        f.router().push(u"/notification-center"_s);
        QTRY_VERIFY(f.findShown(u"notificationCenterPage"_s));
        QQuickItem *page = f.findShown(u"notificationCenterPage"_s);
        QTRY_VERIFY(!f.find(u"rootNavigator"_s)->property("busy").toBool());
        QTRY_VERIFY(f.findShown(u"notificationList"_s, page));
        QQuickItem *list = f.findShown(u"notificationList"_s, page);
        QTRY_COMPARE(list->property("count").toInt(), 20);
        QTRY_VERIFY(f.findShown(u"markAllReadButton"_s, page));
        const QStringList shown = shownTexts(page);
        QVERIFY2(shown.contains(u"3분 전"_s) && shown.contains(u"서비스 점검 안내"_s), qPrintable(shown.join(u',')));
        f.grab(u"notification_center_demo"_s);

        f.click(f.find(u"appScaffoldBack"_s, page));
        QTRY_COMPARE(f.router().location(), u"/home"_s);
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestNotificationCenterPage)
#include "tst_notification_center_page.moc"
