/*
 * Loads the settings page in QML over a real controller and clicks it as a user would. The view
 * puts the page and the overlay host in one window, so that time pickers and toasts opened by the
 * controller can be seen and clicked. A test first opens the screen on the fixture and then builds
 * the view, which takes the controller as it is at that moment. Results are checked on both sides,
 * in the items' properties and in the stored settings, and the tests end by checking that QML gave
 * no warnings.
 */
#include "app_settings_fixture.h"
#include "idle_wait.h"
#include "qml_fixture.h"

#include "overlay/overlay_controller.h"

#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The page with the overlay host above it, as the root view lays them out.
struct PageView {
    QmlFixture qml;
    QQuickItem *page = nullptr;
    QQuickItem *host = nullptr;
    // An item with nothing to draw; its function is the way for C++ to set the QML side's Theme.
    QQuickItem *themeProbe = nullptr;

    // Needs openScreen() to have run, since the controller's pointer is read here and would
    // otherwise be null. Declare the view after the fixture: it is then destroyed first and the
    // page never outlives its controller.
    explicit PageView(AppSettingsFixture &f)
    {
        page = qml.create("AppSettingsPage { width: 450; height: 800 }",
                          {{u"controller"_s, QVariant::fromValue(f.controller.get())}});
        host = qml.create("OverlayHost { width: 450; height: 800 }",
                          {{u"controller"_s, QVariant::fromValue(&f.overlay())},
                           {u"appNotifier"_s, QVariant::fromValue(&f.app())}});
        themeProbe = qml.create("Item { function setDark(dark) { Theme.dark = dark } }");
    }

    QQuickItem *item(const QString &name) const { return qml.find(name); }
    // The switches share one object name, so the search has to start from the tile.
    QQuickItem *switchOf(const QString &tile) const { return QmlFixture::find(item(tile), u"settingSwitch"_s); }
    void setDark(bool dark) { QMetaObject::invokeMethod(themeProbe, "setDark", Q_ARG(QVariant, dark)); }
    void scrollToEnd()
    {
        QQuickItem *flick = item(u"settingsSections"_s);
        // The furthest scroll is the content height less the visible height, and 0 when everything
        // fits.
        flick->setProperty("contentY", qMax(0.0, flick->property("contentHeight").toReal() - flick->height()));
    }
};

} // namespace

class TestAppSettingsPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareScreenTests(); }

    // The sections in order with their rows, the dimmed dependent rows and
    // schedule block, the information box and the reset button at the
    // bottom; taps on the shut block do nothing.
    void pageShowsTheSections()
    {
        AppSettingsFixture f;
        f.openScreen();
        PageView v(f);
        QVERIFY2(v.page && v.host, qPrintable(v.qml.warnings.join(u'\n')));
        QVERIFY(v.qml.ready());

        const QStringList shown = shownTexts(v.page);
        const QStringList headers{u"음악 재생"_s, u"음질 및 데이터"_s, u"알림"_s, u"백그라운드 재생"_s,
                                  u"재생 스케줄"_s, u"데스크탑"_s};
        // Each search starts just after the previous header, so the loop checks order as well as
        // presence. A missing header gives -1, which is not above at even in the first round.
        qsizetype at = -1;
        for (const QString &header : headers) {
            const qsizetype next = shown.indexOf(header, at + 1);
            QVERIFY2(next > at, qPrintable(header));
            at = next;
        }
        for (const QString &text : {u"앱기능 설정"_s, u"앱 실행 시 자동 재생"_s, u"Wi-Fi 전용 스트리밍"_s,
                                    u"신규 플레이리스트"_s, u"화면 꺼짐 시 재생"_s, u"예약 재생"_s,
                                    u"재생 시작 시간"_s, u"09:00"_s, u"22:00"_s, u"계속 재생"_s,
                                    u"배경화면 모드"_s, u"배경 이미지 선택"_s, u"기본값으로 초기화"_s})
            QVERIFY2(shown.contains(text), qPrintable(text));
        QCOMPARE(v.item(u"settingsInfoText"_s)->property("text").toString(),
                 u"설정은 변경 즉시 자동 저장됩니다.\n일부 설정은 앱을 재시작해야 적용될 수 있습니다."_s);
        QQuickItem *reset = v.item(u"resetButton"_s);
        // 16 on either side leaves 418 of the 450, and the button's lower edge lies at 784, 16
        // above the bottom.
        QCOMPARE(reset->width(), 450.0 - 32);
        QCOMPARE(reset->mapToScene(QPointF(0, reset->height())).y(), 800.0 - 16);

        // The schedule is off: its block is dimmed and takes no tap.
        QQuickItem *block = v.item(u"scheduleBlock"_s);
        QCOMPARE(block->opacity(), 0.4);
        QVERIFY(!block->isEnabled());
        QCOMPARE(v.item(u"newSongsTile"_s)->opacity(), 1.0);
        saveScreenshot(v.qml.window, u"app_settings_top"_s);

        // Brings the schedule rows into view, so that the clicks below land on them and it is the
        // shut block that ignores them.
        v.scrollToEnd();
        saveScreenshot(v.qml.window, u"app_settings_bottom"_s);
        v.qml.click(v.item(u"startTimeRow"_s));
        v.qml.click(v.switchOf(u"continuousTile"_s));
        // Gives a dialog opened by mistake the time to appear before the count is taken.
        idle(f);
        QCOMPARE(f.overlay().openCount(), 0);
        QVERIFY(!f.settings().state().continuousPlay);

        // Push off dims the two rows under it and shows them off.
        f.settings().setNotificationsEnabled(false);
        QCOMPARE(v.item(u"newSongsTile"_s)->opacity(), 0.4);
        QVERIFY(!v.item(u"newSongsTile"_s)->isEnabled());
        // The switch shows off because push is off; the stored choice for new songs is not what it
        // shows here.
        QVERIFY(!v.switchOf(u"newSongsTile"_s)->property("checked").toBool());

        // Schedule on, continuous on: the block opens, the end row stays shut.
        v.qml.click(v.switchOf(u"scheduleTile"_s));
        QVERIFY(f.settings().state().scheduleEnabled);
        QCOMPARE(block->opacity(), 1.0);
        v.qml.click(v.switchOf(u"continuousTile"_s));
        QVERIFY(f.settings().state().continuousPlay);
        QCOMPARE(v.item(u"endTimeRow"_s)->opacity(), 0.4);
        v.qml.click(v.item(u"endTimeRow"_s));
        idle(f);
        QCOMPARE(f.overlay().openCount(), 0);
        // Light only for this one picture; it is set back so that the later ones are dark again.
        v.setDark(false);
        saveScreenshot(v.qml.window, u"app_settings_bottom_light"_s);
        v.setDark(true);

        // The reset button: the toast at once, the defaults back.
        v.qml.click(v.item(u"resetButton"_s));
        QCOMPARE(f.app().toastMessage(), u"설정이 초기화되었습니다"_s);
        // The toast is drawn by the overlay host, so its item is waited for, while the message was
        // there at once.
        QTRY_VERIFY(v.item(u"toastLoader"_s)->property("item").value<QObject *>());
        // The reset has switched the schedule off again, which dims the block.
        QCOMPARE(block->opacity(), 0.4);
        saveScreenshot(v.qml.window, u"app_settings_reset_toast"_s);

        // An outside change of the background mode flips its switch.
        f.mode.enableBackgroundMode();
        QVERIFY(v.switchOf(u"backgroundModeTile"_s)->property("checked").toBool());
        QVERIFY2(v.qml.warnings.isEmpty(), qPrintable(v.qml.warnings.join(u'\n')));
    }

    // The start row opens the time picker at its time; 확인 sets the time
    // on the wheels, 취소 nothing.
    void timePickerAnswers()
    {
        AppSettingsFixture f;
        f.openScreen();
        f.settings().setScheduleEnabled(true);
        // Set before the view is built: 495, which the wheels must show as 8 and 15.
        f.settings().setPlayStartTime(8 * 60 + 15);
        PageView v(f);
        QVERIFY(v.qml.ready());
        v.scrollToEnd();

        v.qml.click(v.item(u"startTimeRow"_s));
        QTRY_COMPARE(f.overlay().openCount(), 1);
        QTRY_VERIFY2(v.item(u"timePickerDialog"_s), qPrintable(v.qml.warnings.join(u'\n')));
        QQuickItem *hours = v.item(u"timePickerHours"_s);
        QQuickItem *minutes = v.item(u"timePickerMinutes"_s);
        // A wheel's index is the hour or the minute itself, which is also why the test can set an
        // index as a time further down.
        QCOMPARE(hours->property("currentIndex").toInt(), 8);
        QCOMPARE(minutes->property("currentIndex").toInt(), 15);
        saveScreenshot(v.qml.window, u"app_settings_time_picker"_s);
        v.qml.click(v.item(u"timePickerCancel"_s));
        QTRY_VERIFY(!v.item(u"timePickerDialog"_s));
        // The dialog is gone by now, but its answer may still be on the way; draining first makes
        // the unchanged 495 mean something.
        VirtualClock::drain();
        QCOMPARE(f.settings().state().playStartTimeMinutes, 495);

        v.qml.click(v.item(u"endTimeRow"_s));
        QTRY_VERIFY(v.item(u"timePickerDialog"_s));
        QCOMPARE(v.item(u"timePickerHours"_s)->property("currentIndex").toInt(), 22);
        // The wheels are moved by property in place of a drag. Confirming must then give 6 * 60 +
        // 30, which is 390.
        v.item(u"timePickerHours"_s)->setProperty("currentIndex", 6);
        v.item(u"timePickerMinutes"_s)->setProperty("currentIndex", 30);
        v.qml.click(v.item(u"timePickerConfirm"_s));
        QTRY_COMPARE(f.settings().state().playEndTimeMinutes, 390);
        QTRY_VERIFY(!v.item(u"timePickerDialog"_s));
        // 390 is earlier than the start at 495, so the row marks the end as the next day.
        QCOMPARE(QmlFixture::find(v.item(u"endTimeRow"_s), u"linkRowValue"_s)->property("text").toString(),
                 u"06:30 (익일)"_s);
        QVERIFY2(v.qml.warnings.isEmpty(), qPrintable(v.qml.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestAppSettingsPage)
#include "tst_app_settings_page.moc"
