#include "fake_platform.h"
#include "log_capture.h"

#include "main/bootstrap_app.h"
#include "providers/app_container.h"
#include "services/api/api_client.h"
#include "services/audio/lumo_audio_handler.h"
#include "services/auth/token_manager.h"

#include <QCoroTimer>
#include <QTcpServer>
#include <QTcpSocket>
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
        TokenManager::install(*platform.keyStore);
        platform.push->fail = failing == u"push";
        platform.audioSession->fail = failing == u"audioSession";
        platform.mediaSession->fail = failing == u"mediaSession";
        platform.updater->fail = failing == u"updater";

        BootstrapApp::RestoreSource restores;
        if (failing == u"restore") {
            restores = [](AppContainer &container) {
                auto list = container.startupRestores();
                list.front().run = []() -> QCoro::Task<> {
                    throw std::runtime_error("restore broke");
                    co_return;
                };
                return list;
            };
        }

        LogCapture log;
        BootstrapApp bootstrap(platform.registry, config(), shortTimings(), restores);
        bootstrap.start();
        QTRY_VERIFY_WITH_TIMEOUT(bootstrap.ready(), 2000);

        QVERIFY2(log.contains(logged), qPrintable(log.lines.join(u'\n')));
        QVERIFY(bootstrap.container());
        // Without the system's controls the application still has its handler.
        auto *handler = &bootstrap.container()->audioHandlerProvider();
        QCOMPARE(platform.mediaSession->attached == handler, failing != u"mediaSession");
        QCOMPARE(platform.mediaSession->config.androidNotificationChannelId, u"com.dalwen.lumomusic.playback");
    }

    void updateFeedIsSetAndCheckedOnce()
    {
        FakePlatform platform;
        TokenManager::install(*platform.keyStore);
        BootstrapApp bootstrap(platform.registry, config(), shortTimings());
        bootstrap.start();
        QTRY_VERIFY_WITH_TIMEOUT(bootstrap.ready(), 2000);
        QCOMPARE(platform.updater->feedUrl, QUrl(QStringLiteral("http://127.0.0.1:9/desktop/appcast.xml")));
        QCOMPARE(platform.updater->interval, 3600s);
        QCOMPARE(platform.updater->backgroundChecks, 1);
    }

    void restoresRunConcurrently()
    {
        FakePlatform platform;
        TokenManager::install(*platform.keyStore);
        QStringList events;
        auto restores = [&events](AppContainer &) {
            std::vector<StartupRestore> list;
            for (const QString &name : {QStringLiteral("auth"), QStringLiteral("welcome"), QStringLiteral("settings")}) {
                list.push_back({name + QStringLiteral(": "), [&events, name]() -> QCoro::Task<> {
                                    events << QStringLiteral("start ") + name;
                                    co_await QCoro::sleepFor(50ms);
                                    events << QStringLiteral("end ") + name;
                                }});
            }
            return list;
        };
        Timings timings = shortTimings();
        timings.restoreTimeout = 10s;
        BootstrapApp bootstrap(platform.registry, config(), timings, restores);
        bootstrap.start();
        QTRY_VERIFY_WITH_TIMEOUT(bootstrap.ready(), 5000);
        QCOMPARE(events.mid(0, 3), (QStringList{QStringLiteral("start auth"), QStringLiteral("start welcome"), QStringLiteral("start settings")}));
        QCOMPARE(events.size(), 6);
    }

    // A server that accepts the connection and never answers: the root view
    // comes after the restore time-out, the restore keeps running, and
    // dropping the start-up view while it runs harms nothing.
    void silentServerDelaysStartOnlyUntilTimeout()
    {
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        QList<QTcpSocket *> held;
        connect(&silent, &QTcpServer::newConnection, this, [&] {
            while (auto *socket = silent.nextPendingConnection())
                held << socket;
        });

        FakePlatform platform;
        TokenManager::install(*platform.keyStore);
        bool restoreFinished = false;
        auto restores = [&restoreFinished](AppContainer &container) {
            auto list = container.startupRestores();
            list.front().run = [&container, &restoreFinished]() -> QCoro::Task<> {
                co_await container.apiClientProvider().get(QStringLiteral("/stores/me"));
                restoreFinished = true;
            };
            return list;
        };
        const QUrl api(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(silent.serverPort()));
        LogCapture log;
        auto *bootstrap = new BootstrapApp(platform.registry, config(api), shortTimings(), restores);
        bootstrap->start();
        QTRY_VERIFY_WITH_TIMEOUT(bootstrap->ready(), 3000);
        QVERIFY(log.contains(QStringLiteral("앱 초기화 타임아웃 (5초 초과, 무시하고 진행)")));
        QVERIFY(!restoreFinished);
        QTRY_COMPARE(held.size(), 1);

        delete bootstrap;
        QTest::qWait(50);
        QVERIFY(!restoreFinished);
    }
};

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
