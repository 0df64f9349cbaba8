/*
 * Drives the notification settings page with clicks and checks both what it draws and what it
 * sends to the server. One test gives a page of its own a controller from the fixture, so it can
 * compare the drawn rows with the controller's copy and hold the save halfway. The other reaches
 * the page through the application's router and judges it by the toast and the PUT body. Each test
 * is one sequence: later checks rely on the switches as earlier clicks left them.
 */
#include "content_screen_fixture.h"
#include "notification_settings_fixture.h"
#include "qml_fixture.h"

#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

} // namespace

class TestNotificationSettingsPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareScreenTests(); }

    // The page as it opens: the server's values in three sections of
    // cards, inactive rows dimmed to 40 %, the information box; switching
    // the master off dims the type rows, and the save shows "저장 중..."
    // while it runs.
    void pageShowsTheSectionsAndSaves()
    {
        // Declared before the view, so it is destroyed after it: the page holds a plain pointer to
        // the controller that this fixture owns.
        NotificationSettingsFixture f;
        f.serverChanges({{u"marketing_notification"_s, false}});
        // Built but not opened, since the page opens the controller itself.
        NotificationSettingsController &screen = f.makeScreen();
        QmlFixture view;
        QQuickItem *page = view.create("NotificationSettingsPage { width: 450; height: 800 }",
                                       {{u"controller"_s, QVariant::fromValue(&screen)}});
        QVERIFY2(page, qPrintable(view.warnings.join(u'\n')));
        QVERIFY(view.ready());
        QVERIFY(f.settled());
        QTRY_VERIFY(view.find(u"settingsSections"_s)->isVisible());
        QVERIFY(!view.find(u"settingsSpinner"_s)->isVisible());

        const QStringList shown = shownTexts(page);
        for (const QString &text :
             {u"알림 설정"_s, u"전체 알림"_s, u"유형별 알림"_s, u"야간 알림"_s, u"알림 수신"_s,
              u"모든 푸시 알림의 마스터 스위치"_s, u"공지/서비스 알림"_s, u"콘텐츠 업데이트"_s, u"구독/결제 알림"_s,
              u"마케팅/프로모션"_s, u"야간 알림 허용 (21시~08시)"_s, u"마케팅/프로모션 알림만 해당"_s,
              u"정보통신망법 안내"_s, u"설정 저장"_s})
            QVERIFY2(shown.contains(text), qPrintable(text));
        QVERIFY(view.find(u"lawInfoText"_s)->property("text").toString().contains(u"\n\n공지, 콘텐츠 업데이트"_s));

        QQuickItem *night = view.find(u"nightNotificationEnabledTile"_s);
        QQuickItem *marketing = view.find(u"marketingNotificationTile"_s);
        // Marketing is off on the server, so the night row is inactive. The marketing row stays at
        // full opacity although its switch is off: dimming follows whether a row can change, not
        // its value.
        QCOMPARE(night->opacity(), 0.4);
        QVERIFY(!night->isEnabled());
        QCOMPARE(marketing->opacity(), 1.0);
        QCOMPARE(QmlFixture::find(marketing, u"settingSwitch"_s)->property("checked").toBool(), false);
        QQuickItem *card = view.find(u"settingsSectionCard"_s);
        QCOMPARE(card->property("radius").toReal(), 16.0);

        view.click(QmlFixture::find(view.find(u"notificationEnabledTile"_s), u"settingSwitch"_s));
        QTRY_COMPARE(view.find(u"noticeNotificationTile"_s)->opacity(), 0.4);
        QCOMPARE(QmlFixture::find(view.find(u"noticeNotificationTile"_s), u"settingSwitch"_s)->property("checked").toBool(),
                 false);
        // A tap on an inactive row changes nothing.
        view.click(QmlFixture::find(view.find(u"noticeNotificationTile"_s), u"settingSwitch"_s));
        // The drawn switch is off either way while the master is off, so only the copy can tell
        // that the tap did nothing.
        QVERIFY(screen.localCopy()->noticeNotification);
        view.click(QmlFixture::find(view.find(u"notificationEnabledTile"_s), u"settingSwitch"_s));
        QTRY_COMPARE(view.find(u"noticeNotificationTile"_s)->opacity(), 1.0);
        saveScreenshot(view.window, u"notification_settings"_s);

        // The hold has to be in place before the click; the unanswered PUT keeps the page in its
        // saving state for the checks below.
        DevHold *hold = f.server.holdNext("PUT", NotificationSettingsFixture::path());
        view.click(view.find(u"saveButton"_s));
        QTRY_VERIFY(hold->hasArrived());
        QCOMPARE(view.find(u"saveLabel"_s)->property("text").toString(), u"저장 중..."_s);
        QVERIFY(view.find(u"saveSpinner"_s)->isVisible());
        QVERIFY(!view.find(u"saveButton"_s)->isEnabled());
        hold->release(DevAnswer::data(QJsonObject()));
        QTRY_COMPARE(view.find(u"saveLabel"_s)->property("text").toString(), u"설정 저장"_s);
        QCOMPARE(f.toast.toastMessage(), u"알림 설정이 저장되었습니다"_s);
        // Still the server's value after the master went off and on. A missing key, or no PUT at
        // all, would give an undefined value, which does not equal false.
        QCOMPARE(f.lastPut().value(u"marketing_notification"_s), QJsonValue(false));
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join(u'\n')));
    }

    // The route as the application shows it: the demo server's switches,
    // and a save that toasts over the screen.
    void routeShowsAndSavesTheSwitches()
    {
        ContentScreenFixture f;
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        QTRY_VERIFY(f.findShown(u"homePage"_s));
        f.router().push(u"/notification-settings"_s);
        QTRY_VERIFY(f.findShown(u"notificationSettingsPage"_s));
        QQuickItem *page = f.findShown(u"notificationSettingsPage"_s);
        QTRY_VERIFY(!f.find(u"rootNavigator"_s)->property("busy").toBool());
        QTRY_VERIFY(f.findShown(u"settingsSections"_s, page));
        // The lookup may give null at first, so each retry checks the pointer before using it.
        QTRY_VERIFY(f.find(u"saveButton"_s, page) && f.find(u"saveButton"_s, page)->isEnabled());
        QVERIFY(f.find(u"saveButton"_s, page)->isVisible());
        f.click(QmlFixture::find(f.find(u"marketingNotificationTile"_s, page), u"settingSwitch"_s));
        // Waiting for the night row to dim makes sure the marketing change has taken effect before
        // the save is clicked.
        QTRY_COMPARE(f.find(u"nightNotificationEnabledTile"_s, page)->opacity(), 0.4);
        f.click(f.find(u"saveButton"_s, page));
        QTRY_COMPARE(f.container->appProvider().toastMessage(), u"알림 설정이 저장되었습니다"_s);
        const QList<DevRequest> puts = f.server.requestsTo("PUT", NotificationSettingsFixture::path());
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts[0].json().toObject().value(u"marketing_notification"_s), QJsonValue(false));
        // One switch was changed, yet the body carries all six.
        QCOMPARE(puts[0].json().toObject().size(), 6);
        f.grab(u"notification_settings_demo"_s);
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join(u'\n')));
    }
};

// Quick items need a GUI application, which the guiless main would not create.
QTEST_MAIN(TestNotificationSettingsPage)
#include "tst_notification_settings_page.moc"
