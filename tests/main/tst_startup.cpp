/*
 * Runs the start-up sequence of BootstrapApp on a fake platform and checks what it does when a
 * step fails, hangs or is slow: the application still becomes ready, and the log tells what went
 * wrong. A case sets up the platform and the root services, may swap the restores through a
 * RestoreSource, calls start() and waits for ready() before it reads the container, the fakes or
 * the log. Two cases use a loopback server whose answer to one request is held back, so that the
 * restore time-out passes while the request is out.
 */
#include "fake_platform.h"
#include "log_capture.h"
#include "root_services_fixture.h"
#include "task_wait.h"
#include "virtual_clock.h"

#include "dev_server.h"

#include "main/bootstrap_app.h"
#include "main/root_container.h"
#include "providers/auth_notifier.h"
#include "services/api/api_client.h"
#include "services/audio/lumo_audio_handler.h"
#include "services/auth/token_manager.h"

#include <QCoroTimer>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

class TestStartup : public QObject {
    Q_OBJECT

private:
    static Timings shortTimings()
    {
        Timings timings;
        timings.restoreTimeout = 300ms;
        // A request that hangs must outlast the restore time-out.
        timings.apiConnectTimeout = 60s;
        timings.apiReceiveTimeout = 60s;
        return timings;
    }

    static AppConfig config(QUrl api = QUrl(QStringLiteral("http://127.0.0.1:9/api/v1")))
    {
        return AppConfig{api, QUrl(QStringLiteral("http://127.0.0.1:9")), QUrl(QStringLiteral("http://127.0.0.1:9"))};
    }

private Q_SLOTS:
    void failingStepsOnlyLog_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("logged");
        QTest::newRow("push core") << "push" << "푸시 초기화 실패 (무시): ";
        QTest::newRow("audio session") << "audioSession" << "오디오 세션 초기화 실패: ";
        QTest::newRow("media session") << "mediaSession" << "미디어 세션 초기화 실패";
        QTest::newRow("a restore") << "restore" << "인증 상태 복원 실패 (무시): ";
        QTest::newRow("update feed") << "updater" << "업데이트 확인 설정 실패 (무시): ";
    }

    void failingStepsOnlyLog()
    {
        QFETCH(QString, failing);
        QFETCH(QString, logged);
        FakePlatform platform;
        RootServicesFixture root(*platform.keyStore);
        platform.push->fail = failing == u"push";
        platform.audioSession->fail = failing == u"audioSession";
        platform.mediaSession->fail = failing == u"mediaSession";
        platform.updater->fail = failing == u"updater";

        BootstrapApp::RestoreSource restores;
        if (failing == u"restore") {
            restores = [](RootContainer &container) {
                auto list = container.startupRestores();
                // Only the first entry's callable is replaced; the entry's text and the other
                // restores stay as the container made them.
                list.front().run = []() -> QCoro::Task<> {
                    throw std::runtime_error("restore broke");
                    // Never reached, but it makes the lambda a coroutine: the exception is stored
                    // in the task and comes out where that is awaited. Without it run() itself
                    // would throw.
                    co_return;
                };
                return list;
            };
        }

        LogCapture log;
        BootstrapApp bootstrap(platform.registry, config(), shortTimings(), root.services(), restores);
        bootstrap.start();
        QTRY_VERIFY_WITH_TIMEOUT(bootstrap.ready(), 2000);

        QVERIFY2(log.contains(logged), qPrintable(log.lines.join(u'\n')));
        QVERIFY(bootstrap.container());
        // Without the system's controls the application still has its handler.
        auto *handler = &bootstrap.container()->audioHandlerProvider();
        // Checked both ways: the handler is attached in the other four rows and not attached when
        // the media session fails, while the container has one in each.
        QCOMPARE(platform.mediaSession->attached == handler, failing != u"mediaSession");
        QCOMPARE(platform.mediaSession->config.fastForwardInterval, 10s);
    }

    void updateFeedIsSetAndCheckedOnce()
    {
        FakePlatform platform;
        RootServicesFixture root(*platform.keyStore);
        BootstrapApp bootstrap(platform.registry, config(), shortTimings(), root.services());
        bootstrap.start();
        QTRY_VERIFY_WITH_TIMEOUT(bootstrap.ready(), 2000);
        // Read without further waiting: the feed, the interval and the first check are in place by
        // the time the start is ready.
        QCOMPARE(platform.updater->feedUrl, QUrl(QStringLiteral("http://127.0.0.1:9/desktop/appcast.xml")));
        QCOMPARE(platform.updater->interval, 3600s);
        QCOMPARE(platform.updater->backgroundChecks, 1);
    }

    void restoresRunConcurrently()
    {
        FakePlatform platform;
        RootServicesFixture root(*platform.keyStore);
        QStringList events;
        auto restores = [&events](RootContainer &) {
            std::vector<StartupRestore> list;
            for (const QString &name : {QStringLiteral("auth"), QStringLiteral("welcome"), QStringLiteral("settings")}) {
                // name is captured by copy because the loop's string is gone when the restore
                // runs. It is read again after the sleep, through the lambda's captures, so the
                // entry has to live until its coroutine ends.
                list.push_back({name + QStringLiteral(": "), [&events, name]() -> QCoro::Task<> {
                                    events << QStringLiteral("start ") + name;
                                    co_await QCoro::sleepFor(50ms);
                                    events << QStringLiteral("end ") + name;
                                }});
            }
            return list;
        };
        Timings timings = shortTimings();
        // Far above the 50 ms of a restore, so ready() comes from the restores ending and not from
        // the bound.
        timings.restoreTimeout = 10s;
        BootstrapApp bootstrap(platform.registry, config(), timings, root.services(), restores);
        bootstrap.start();
        QTRY_VERIFY_WITH_TIMEOUT(bootstrap.ready(), 5000);
        // Run one after another, the restores would log start auth, end auth, start welcome; three
        // starts in front show that none waited for another. Six entries mean all of them had
        // ended by the time the start was ready.
        QCOMPARE(events.mid(0, 3), (QStringList{QStringLiteral("start auth"), QStringLiteral("start welcome"), QStringLiteral("start settings")}));
        QCOMPARE(events.size(), 6);
    }

    // The one bound on the three restores, at its own length and on the
    // container's clock: a sign-in restore whose store lookup is never
    // answered holds the root view until 5 s have passed, not a moment
    // longer, and signs in when the answer comes after all.
    void aRestoreThatNeverAnswersHoldsTheStartFiveSeconds()
    {
        DevServer server;
        QVERIFY(server.start());
        const DemoAccount account = server.demo().accounts().first();
        const auto [access, refresh] = server.demo().issueTokens(account.userId);
        DevHold *hold = server.holdNext("GET", DevServer::api(QStringLiteral("/stores/me")));

        FakePlatform platform;
        RootServicesFixture root(*platform.keyStore);
        // No store id is saved with the tokens, so the sign-in still has to look it up, and that
        // is the request held above.
        wait(root.tokens.saveTokens(access, refresh));
        VirtualClock clock;
        LogCapture log;
        // The start's own durations, the bound among them.
        BootstrapApp bootstrap(platform.registry, config(server.baseUrl()), Timings(), root.services());
        // Set before start(), so the bound is counted on this clock from its beginning; the case
        // moves it only through advance().
        bootstrap.setClock(clock);
        bootstrap.start();
        QTRY_VERIFY_WITH_TIMEOUT(hold->hasArrived(), 3000);

        // The request has arrived, so the bound is already running with the clock at 0: 4999 ms
        // leaves it 1 ms short, and the next millisecond reaches 5000.
        clock.advance(4999ms);
        QVERIFY(!bootstrap.ready());
        QVERIFY(!log.contains(QStringLiteral("앱 초기화 타임아웃")));
        clock.advance(1ms);
        QTRY_VERIFY(bootstrap.ready());
        QVERIFY(log.contains(QStringLiteral("앱 초기화 타임아웃 (5초 초과, 무시하고 진행)")));
        AuthNotifier &auth = bootstrap.container()->authProvider();
        QVERIFY(!auth.state().isAuthenticated);

        hold->release(DevAnswer::data(account.storeJson()));
        QTRY_VERIFY(auth.state().isAuthenticated);
        // 4999 + 1: the late sign-in needed no further time on the clock.
        QCOMPARE(clock.steadyMs(), 5000);
    }

    // The restore's request is answered only after the restore time-out:
    // the root view comes at the time-out, while the request is still out,
    // and the restore then goes on to its end. Dropping the start-up while
    // the request is out ends the restore with the client's cancel, and the
    // late answer finds nothing to harm.
    void slowServerDelaysStartOnlyUntilTimeout_data()
    {
        QTest::addColumn<bool>("dropped");
        QTest::newRow("answered after the time-out") << false;
        QTest::newRow("start-up dropped meanwhile") << true;
    }

    void slowServerDelaysStartOnlyUntilTimeout()
    {
        QFETCH(bool, dropped);
        DevServer server;
        QVERIFY(server.start());
        DevHold *hold = server.holdNext("GET", DevServer::api(QStringLiteral("/stores/me")));
        QSignalSpy answered(&server, &DevServer::answered);

        FakePlatform platform;
        RootServicesFixture root(*platform.keyStore);
        // Written by the coroutine even while the start-up is being dropped, so it is declared
        // before bootstrap and outlives it.
        QString restoreEnd; // "answered", or the failure's text
        auto restores = [&restoreEnd](RootContainer &container) {
            auto list = container.startupRestores();
            list.front().run = [&container, &restoreEnd]() -> QCoro::Task<> {
                ApiClient &api = container.apiClientProvider();
                try {
                    co_await api.get(QStringLiteral("/stores/me"));
                    restoreEnd = QStringLiteral("answered");
                } catch (const ApiException &error) {
                    restoreEnd = error.message;
                }
            };
            return list;
        };
        LogCapture log;
        auto bootstrap = std::make_unique<BootstrapApp>(platform.registry, config(server.baseUrl()), shortTimings(),
                                                        root.services(), restores);
        bootstrap->start();
        QTRY_VERIFY_WITH_TIMEOUT(hold->hasArrived(), 3000);
        QTRY_VERIFY_WITH_TIMEOUT(bootstrap->ready(), 3000);
        QVERIFY(log.contains(QStringLiteral("앱 초기화 타임아웃 (5초 초과, 무시하고 진행)")));
        // Empty: neither branch of the restore has run yet, so the start became ready with the
        // request still out.
        QCOMPARE(restoreEnd, QString());

        if (dropped) {
            bootstrap.reset();
            QTRY_COMPARE(restoreEnd, QStringLiteral("요청이 취소되었습니다."));
        }
        hold->release(DevAnswer::data(QJsonObject{}));
        QTRY_COMPARE(answered.size(), 1);
        // With the start-up dropped, the cancel's text is still there after the server has
        // answered, so the late answer has not run the restore on.
        QTRY_COMPARE(restoreEnd, dropped ? QStringLiteral("요청이 취소되었습니다.") : QStringLiteral("answered"));
        if (!dropped)
            QVERIFY(bootstrap->ready());
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
