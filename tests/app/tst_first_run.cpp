/*
 * Runs the application's start twice against a local server and checks which page each start
 * opens. The first run skips the slides with a real click, its stored preferences are copied out,
 * and a second, separate fixture starts on them. Only those values link the two runs.
 */
#include "dev_server.h"
#include "root_view_fixture.h"
#include "task_wait.h"

#include "config/app_router.h"
#include "providers/onboarding_notifier.h"

#include <QQuickWindow>
#include <QSGRendererInterface>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The start-up's restores, then the root view, as the application starts.
bool start(RootViewFixture &f)
{
    // Each restore is waited for before the next one runs, and all of them before the root view
    // appears, so that the first page is chosen from restored state.
    for (auto &restore : f.container.startupRestores())
        wait(restore.run());
    return f.showRootView();
}

} // namespace

class TestFirstRun : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The graphics API has to be chosen before the first Quick window is created; this function
    // runs ahead of the tests. Software rendering needs no GPU.
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    // A first start shows the slides; "건너뛰기" opens the login screen, and
    // the next start on the same preferences goes there directly.
    void skippedSlidesStayBehindAtTheNextStart()
    {
        DevServer server;
        QVERIFY(server.start());
        QHash<QString, PreferenceValue> stored;
        {
            // The block ends the first run completely before the second begins.
            RootViewFixture first(server.baseUrl(), server.rootUrl());
            QVERIFY2(start(first), qPrintable(first.warnings.join(u'\n')));
            QVERIFY(QTest::qWaitForWindowExposed(&first.window));
            QCOMPARE(first.container.routerProvider().location(), u"/welcome");
            QTRY_VERIFY(first.find(u"welcomePage"_s));

            QQuickItem *skip = first.find(u"welcomeSkip"_s);
            QVERIFY(skip);
            QTest::mouseClick(&first.window, Qt::LeftButton, Qt::NoModifier,
                              skip->mapToScene(QPointF(skip->width() / 2, skip->height() / 2)).toPoint());
            QTRY_VERIFY(first.find(u"loginPage"_s));
            QTRY_VERIFY(!first.find(u"welcomePage"_s));
            QCOMPARE(first.container.routerProvider().location(), u"/login");
            // Copied while the first fixture still owns its preferences.
            stored = first.preferences->values;
        }

        RootViewFixture second(server.baseUrl(), server.rootUrl());
        // Has to come before start(), whose restores read the preferences.
        second.preferences->values = stored;
        QVERIFY2(start(second), qPrintable(second.warnings.join(u'\n')));
        QCOMPARE(second.container.routerProvider().location(), u"/login");
        QTRY_VERIFY(second.find(u"loginPage"_s));
        QVERIFY(!second.find(u"welcomePage"_s));
    }
};

QTEST_MAIN(TestFirstRun)
#include "tst_first_run.moc"
