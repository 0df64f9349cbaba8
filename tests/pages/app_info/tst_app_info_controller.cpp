/*
 * Checks the data and the update check of the version information controller, with no window and
 * no GUI application. The build facts, the release history and the licence list come from static
 * functions, so those tests build no controller. The update check does build one, over a fake
 * updater and a virtual clock, and reads the outcome from the notifier's toast. Functions ending
 * in _data fill the table that the test of the same name runs through, row by row.
 */
#include "fake_platform.h"
#include "task_wait.h"
#include "virtual_clock.h"

#include "config/app_config.h"
#include "config/timings.h"
#include "pages/app_info/app_info_controller.h"
#include "providers/app_notifier.h"

#include <QTest>

using namespace Qt::StringLiterals;

class TestAppInfoController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void buildFacts()
    {
        QCOMPARE(AppInfoController::version(), u"1.0.0"_s);
        QCOMPARE(AppInfoController::buildNumber(), u"2026032001"_s);
        QVERIFY(!AppInfoController::companyName().isEmpty());
        QVERIFY(AppInfoController::supportEmail().contains(u'@'));
        QVERIFY(AppInfoController::copyrightLine().contains(u"2026"_s));
        QVERIFY(AppInfoController::copyrightLine().contains(AppInfoController::companyName()));
    }

    // The list is put in order by version number, each release whole with
    // its date and changes.
    void releaseHistoryIsNewestFirst_data()
    {
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("oldest first") << QStringList{u"0.8.0"_s, u"0.9.0"_s, u"1.0.0"_s}
                                      << QStringList{u"1.0.0"_s, u"0.9.0"_s, u"0.8.0"_s};
        // As text "0.10.0" would sort below "0.9.0", since '1' comes before '9'. Compared part by
        // part 10 is above 9, and this row fails if the order ever falls back to plain strings.
        QTest::newRow("shuffled, 0.10 above 0.9")
            << QStringList{u"0.9.0"_s, u"1.0.0"_s, u"0.8.1"_s, u"0.10.0"_s}
            << QStringList{u"1.0.0"_s, u"0.10.0"_s, u"0.9.0"_s, u"0.8.1"_s};
        QTest::newRow("already newest first") << QStringList{u"1.1.0"_s, u"1.0.0"_s}
                                              << QStringList{u"1.1.0"_s, u"1.0.0"_s};
    }

    void releaseHistoryIsNewestFirst()
    {
        QFETCH(QStringList, written);
        QFETCH(QStringList, shown);
        QList<AppUpdateHistory> input;
        // Date and change are made from the version, so a release whose fields were mixed up in
        // sorting is caught: 0.9.0 must still carry "date of 0.9.0".
        for (const QString &version : written)
            input.append({version, u"date of "_s + version, {u"change of "_s + version}});
        const QList<AppUpdateHistory> ordered = AppInfoController::newestFirst(input);
        QStringList versions;
        for (const AppUpdateHistory &release : ordered) {
            versions << release.version;
            QCOMPARE(release.date, u"date of "_s + release.version);
            QCOMPARE(release.changes, QStringList{u"change of "_s + release.version});
        }
        QCOMPARE(versions, shown);
    }

    // This build's list: its version first, the dates going back.
    void buildsReleaseHistory()
    {
        const QList<AppUpdateHistory> releases = AppInfoController::releaseHistory();
        QCOMPARE(releases.size(), 3);
        QCOMPARE(releases[0].version, AppInfoController::version());
        QCOMPARE(releases[0].changes.size(), 4);
        QCOMPARE(releases[2].date, u"2026.02.01"_s);
        // The dates are compared as strings, which follows the calendar only while they are
        // written year first with padded months and days, as in "2026.02.01". Two releases with
        // the same date fail too.
        for (qsizetype i = 1; i < releases.size(); ++i)
            QVERIFY(releases[i - 1].date > releases[i].date);
    }

    // The subtitle counts the list, whatever its length.
    void licenceCountFollowsTheList()
    {
        const QList<OpenSourceLicense> libraries = AppInfoController::openSourceLicenses();
        QCOMPARE(AppInfoController::licenseCountText(), u"%1개의 라이브러리 사용"_s.arg(libraries.size()));
        QStringList names;
        for (const OpenSourceLicense &library : libraries) {
            QVERIFY(!library.license.isEmpty());
            QVERIFY(library.url.startsWith(u"https://"_s));
            names << library.name;
        }
        // The order counts as well as the names. The extra parentheses keep the commas inside the
        // braces from being read as further macro arguments.
        QCOMPARE(names, (QStringList{u"Qt 6"_s, u"QCoro"_s, u"GStreamer"_s, u"QtKeychain"_s, u"Lucide"_s,
                                     u"Noto Sans CJK"_s}));
    }

    void updateCheck_data()
    {
        QTest::addColumn<QString>("feed"); // "newer", "same", "down", "none" (no updater)
        QTest::addColumn<QString>("toast");
        QTest::newRow("newer in the feed") << "newer" << "새 버전 1.2.0이(가) 있습니다";
        QTest::newRow("nothing newer") << "same" << "최신 버전을 사용 중입니다";
        QTest::newRow("feed unreachable") << "down" << "업데이트를 확인하지 못했습니다. 잠시 후 다시 시도해주세요.";
        QTest::newRow("no updater") << "none" << "업데이트를 확인할 수 없습니다";
    }

    // The button asks the updater and says "latest" only when it has
    // nothing newer.
    void updateCheck()
    {
        QFETCH(QString, feed);
        QFETCH(QString, toast);
        FakeUpdater updater;
        // "same" sets nothing on the fake, "down" sets only feedDown, and "none" hands the
        // controller a null updater further down.
        if (feed == u"newer")
            updater.newer = u"1.2.0"_s;
        updater.feedDown = feed == u"down";
        VirtualClock clock;
        AppNotifier app{Timings{}, clock};
        AppInfoController screen{app, feed == u"none" ? nullptr : &updater};

        wait(screen.handleCheckForUpdate());

        // Without an updater the fake must stay untouched, hence 0; otherwise one call asks
        // exactly once.
        QCOMPARE(updater.newerVersionChecks, feed == u"none" ? 0 : 1);
        QVERIFY(app.hasToast());
        QCOMPARE(app.toastMessage(), toast);
        // The checking flag has to be cleared after each outcome, the failed ones included.
        QVERIFY(!screen.checking());
    }
};

QTEST_GUILESS_MAIN(TestAppInfoController)
#include "tst_app_info_controller.moc"
