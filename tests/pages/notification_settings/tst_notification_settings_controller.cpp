#include "notification_settings_fixture.h"

#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Field = NotificationSettingsController::Field;

QJsonObject switches(bool master, bool notice, bool content, bool subscription, bool marketing, bool night)
{
    return QJsonObject{
        {u"notification_enabled"_s, master},         {u"notice_notification"_s, notice},
        {u"content_notification"_s, content},        {u"subscription_notification"_s, subscription},
        {u"marketing_notification"_s, marketing},    {u"night_notification_enabled"_s, night},
    };
}

const QJsonObject defaults = switches(true, true, true, true, true, false);

} // namespace

class TestNotificationSettingsController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Which rows can change and what their switches show: the type rows
    // under the master, the night row also under marketing.
    void rowRules_data()
    {
        QTest::addColumn<bool>("master");
        QTest::addColumn<bool>("marketing");
        QTest::addColumn<bool>("own");
        QTest::addColumn<Field>("field");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("shown");

        QTest::newRow("master on, type on") << true << true << true << Field::NoticeNotification << true << true;
        QTest::newRow("master on, type off") << true << true << false << Field::ContentNotification << true << false;
        QTest::newRow("master off, type on") << false << true << true << Field::SubscriptionNotification << false << false;
        QTest::newRow("master off, marketing on") << false << true << true << Field::MarketingNotification << false << false;
        QTest::newRow("night, both on") << true << true << true << Field::NightNotificationEnabled << true << true;
        QTest::newRow("night, marketing off") << true << false << true << Field::NightNotificationEnabled << false << false;
        QTest::newRow("night, master off") << false << true << true << Field::NightNotificationEnabled << false << false;
        QTest::newRow("master itself, off") << false << true << false << Field::NotificationEnabled << true << false;
        QTest::newRow("master itself, on") << true << false << true << Field::NotificationEnabled << true << true;
    }

    void rowRules()
    {
        QFETCH(bool, master);
        QFETCH(bool, marketing);
        QFETCH(bool, own);
        QFETCH(Field, field);
        QFETCH(bool, enabled);
        QFETCH(bool, shown);

        NotificationSettings settings;
        settings.notificationEnabled = master;
        settings.marketingNotification = marketing;
        if (field != Field::NotificationEnabled && field != Field::MarketingNotification)
            settings = NotificationSettingsController::withField(settings, field, own);
        QCOMPARE(NotificationSettingsController::isEnabled(settings, field), enabled);
        QCOMPARE(NotificationSettingsController::shownValue(settings, field), shown);
        // The field keeps its own value whatever is shown.
        if (field != Field::NotificationEnabled && field != Field::MarketingNotification)
            QCOMPARE(NotificationSettingsController::fieldValue(settings, field), own);
    }

    // A first visit: the spinner until the server's values arrive, then
    // those values; a save sends all six with the change.
    void firstVisitShowsAndSavesTheServersValues()
    {
        NotificationSettingsFixture f;
        f.serverChanges({{u"marketing_notification"_s, false}});
        NotificationSettingsController &screen = f.openScreen();
        QVERIFY(screen.showSpinner());
        QVERIFY(screen.busy());
        QVERIFY(f.settled());
        QVERIFY(!screen.showSpinner());
        QCOMPARE(screen.shownSwitches().marketingNotification, false);
        QCOMPARE(screen.enabledSwitches().nightNotificationEnabled, false);

        screen.setSwitch(u"contentNotification"_s, false);
        wait(screen.handleSave());
        QCOMPARE(f.puts().size(), 1);
        QCOMPARE(f.lastPut(), switches(true, true, false, true, false, false));
        QCOMPARE(f.toast.toastMessage(), u"알림 설정이 저장되었습니다"_s);
        QCOMPARE(*f.notifications.state().settings, NotificationSettings::fromJson(f.lastPut()));
    }

    // With the master off the type switches show off and cannot change, but
    // keep their own values: those are saved, and show again when the master
    // comes back on.
    void masterOffKeepsTheOwnValues()
    {
        NotificationSettingsFixture f;
        f.serverChanges({{u"content_notification"_s, false}});
        NotificationSettingsController &screen = f.openScreen();
        QVERIFY(f.settled());
        screen.setSwitch(Field::NotificationEnabled, false);
        const NotificationSettings shown = screen.shownSwitches();
        for (Field field : {Field::NoticeNotification, Field::ContentNotification, Field::SubscriptionNotification,
                            Field::MarketingNotification, Field::NightNotificationEnabled}) {
            QCOMPARE(NotificationSettingsController::fieldValue(shown, field), false);
            QCOMPARE(NotificationSettingsController::fieldValue(screen.enabledSwitches(), field), false);
        }
        // An inactive row changes nothing.
        screen.setSwitch(Field::NoticeNotification, false);
        QVERIFY(screen.localCopy()->noticeNotification);

        wait(screen.handleSave());
        QCOMPARE(f.lastPut(), switches(false, true, false, true, true, false));

        screen.setSwitch(Field::NotificationEnabled, true);
        QCOMPARE(screen.shownSwitches().noticeNotification, true);
        QCOMPARE(screen.shownSwitches().contentNotification, false);
    }

    // A later visit starts from its own answer: the earlier visit's values
    // show while it loads, then the newer ones, and a save sends those, not
    // the earlier ones.
    void laterVisitSavesThisVisitsValues()
    {
        NotificationSettingsFixture f;
        f.openScreen();
        QVERIFY(f.settled());
        f.closeScreen();
        // Meanwhile the application settings switched these on the server.
        f.serverChanges({{u"notification_enabled"_s, false}, {u"marketing_notification"_s, false}});

        DevHold *hold = f.server.holdNext("GET", NotificationSettingsFixture::path());
        NotificationSettingsController &screen = f.openScreen();
        QTRY_VERIFY(hold->hasArrived());
        QVERIFY(!screen.showSpinner());
        QCOMPARE(screen.shownSwitches().notificationEnabled, true);
        hold->release(DevAnswer::data(switches(false, true, true, true, false, false)));
        QVERIFY(f.settled());
        QCOMPARE(screen.shownSwitches().notificationEnabled, false);

        screen.setSwitch(Field::NotificationEnabled, true);
        wait(screen.handleSave());
        QCOMPARE(f.lastPut(), switches(true, true, true, true, false, false));
    }

    // The same without any change: a save writes back exactly what the
    // server answered this visit.
    void laterVisitWithoutAChangeSavesTheAnswer()
    {
        NotificationSettingsFixture f;
        f.openScreen();
        QVERIFY(f.settled());
        f.closeScreen();
        f.serverChanges({{u"subscription_notification"_s, false}});

        NotificationSettingsController &screen = f.openScreen();
        QVERIFY(f.settled());
        wait(screen.handleSave());
        QCOMPARE(f.lastPut(), switches(true, true, true, false, true, false));
    }

    // A switch changed before this visit's answer arrives stays: the copy
    // was made from what was shown, and the answer does not replace it.
    void aChangeBeforeTheAnswerStays()
    {
        NotificationSettingsFixture f;
        f.openScreen();
        QVERIFY(f.settled());
        f.closeScreen();

        DevHold *hold = f.server.holdNext("GET", NotificationSettingsFixture::path());
        NotificationSettingsController &screen = f.openScreen();
        QTRY_VERIFY(hold->hasArrived());
        screen.setSwitch(Field::NightNotificationEnabled, true);
        hold->release(DevAnswer::data(switches(true, false, false, false, true, false)));
        QVERIFY(f.settled());
        QCOMPARE(*screen.localCopy(), NotificationSettings::fromJson(switches(true, true, true, true, true, true)));
    }

    // A failed first fetch: the defaults show, a save sends nothing until a
    // switch changes, then the defaults with that change.
    void failedFetchShowsTheDefaults()
    {
        NotificationSettingsFixture f;
        f.server.enqueue("GET", NotificationSettingsFixture::path(), DevAnswer::error(500, u"INTERNAL"_s));
        NotificationSettingsController &screen = f.openScreen();
        QVERIFY(f.settled());
        QVERIFY(!screen.localCopy());
        QCOMPARE(screen.shownSettings(), NotificationSettings{});

        wait(screen.handleSave());
        QVERIFY(f.puts().isEmpty());
        QVERIFY(!f.toast.hasToast());

        screen.setSwitch(Field::MarketingNotification, false);
        wait(screen.handleSave());
        QCOMPARE(f.lastPut(), switches(true, true, true, true, false, false));
    }

    // A failed save: the failure toast, and the copy stays for another try.
    void failedSaveKeepsTheCopy()
    {
        NotificationSettingsFixture f;
        NotificationSettingsController &screen = f.openScreen();
        QVERIFY(f.settled());
        screen.setSwitch(Field::SubscriptionNotification, false);
        f.server.enqueue("PUT", NotificationSettingsFixture::path(), DevAnswer::error(500, u"INTERNAL"_s));
        wait(screen.handleSave());
        QCOMPARE(f.toast.toastMessage(), u"설정 저장에 실패했습니다"_s);
        QVERIFY(!screen.localCopy()->subscriptionNotification);

        wait(screen.handleSave());
        QCOMPARE(f.puts().size(), 2);
        QCOMPARE(f.lastPut(), switches(true, true, true, false, true, false));
        QCOMPARE(f.toast.toastMessage(), u"알림 설정이 저장되었습니다"_s);
    }

    // A save that ends after the screen has gone shows no toast.
    void saveAfterTheScreenWentShowsNothing()
    {
        NotificationSettingsFixture f;
        NotificationSettingsController &screen = f.openScreen();
        QVERIFY(f.settled());
        screen.setSwitch(Field::ContentNotification, false);
        DevHold *hold = f.server.holdNext("PUT", NotificationSettingsFixture::path());
        screen.save();
        QTRY_VERIFY(hold->hasArrived());
        f.closeScreen();
        hold->release(DevAnswer::data(QJsonObject()));
        QVERIFY(f.settled());
        QVERIFY(!f.toast.hasToast());
        QCOMPARE(f.notifications.state().settings->contentNotification, false);
    }
};

QTEST_MAIN(TestNotificationSettingsController)
#include "tst_notification_settings_controller.moc"
