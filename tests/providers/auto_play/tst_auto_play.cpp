#include "container_fixture.h"
#include "idle_wait.h"
#include "fake_platform.h"
#include "playback_fixture.h"

#include "main/root_container.h"
#include "providers/app_settings_notifier.h"
#include "providers/auto_play_notifier.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// The auto-play countdown in virtual time, over the real engine: when it
// starts playback, that user input and the background postpone it, that it
// decides once, and how the setting and a new sign-in reach it.

namespace {

// The engine with a countdown made the way the container makes it.
struct Countdown : PlaybackFixture {
    std::unique_ptr<AutoPlayNotifier> autoPlay;

    AutoPlayNotifier &make(bool enabled = true)
    {
        autoPlay = std::make_unique<AutoPlayNotifier>(AutoPlayEnvironment{
            .playback = *engine, .clock = clock, .delay = timings.autoPlayDelay, .enabled = enabled});
        return *autoPlay;
    }

    // The engine idle with the server's queue, so that a start plays at once.
    bool startIdle()
    {
        start();
        return settle([this] { return !state().playlist.isEmpty(); });
    }

    // Moves virtual time to the given point (it starts at 0).
    void advanceTo(qint64 ms) { clock.advance(std::chrono::milliseconds(ms - clock.steadyMs())); }
};

// The player calls since the mark that start a song (preloading aside).
QStringList startsSince(const FakeAudioPlayer &player, qsizetype mark)
{
    QStringList starts;
    for (const QString &call : player.calls.mid(mark)) {
        if (call == u"play" || call.startsWith(u"setSources"))
            starts << call;
    }
    return starts;
}

Qt::ApplicationState lifecycleOf(const QString &name)
{
    if (name == u"active")
        return Qt::ApplicationActive;
    if (name == u"inactive")
        return Qt::ApplicationInactive;
    if (name == u"hidden")
        return Qt::ApplicationHidden;
    return Qt::ApplicationSuspended;
}

// The application's container, signed in to the loopback server, in
// virtual time.
struct ContainerFixture : ServerContainer {
    ContainerFixture()
    {
        const auto [access, refresh] = server.demo().issueTokens();
        wait(tokens().saveTokens(access, refresh));
        wait(tokens().saveDeviceId(u"device-1"_s));
        // The start-up's sign-in restore: the engine loads for a signed-in user.
        wait(container->authProvider().checkAuthStatus());
    }

    // For checks that nothing started (see idle_wait.h).
    void idle() { ::idle(*this); }

    ~ContainerFixture()
    {
        container.reset();
        clock.advance(2h);
        VirtualClock::drain();
    }
};

} // namespace

class TestAutoPlay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsAfterTheFirstQuietSpell_data()
    {
        // Each event is "<ms since the countdown was made> <what>".
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("expectedStartMs"); // -1: not within two minutes

        QTest::newRow("no input") << QStringList() << 10000;
        QTest::newRow("input at 5 s and 9 s") << QStringList{u"5000 input"_s, u"9000 input"_s} << 19000;
        QTest::newRow("focus elsewhere, back later") << QStringList{u"3000 inactive"_s, u"60000 active"_s} << 70000;
        QTest::newRow("focus elsewhere, never back") << QStringList{u"3000 inactive"_s} << -1;
        QTest::newRow("hidden, back later") << QStringList{u"3000 hidden"_s, u"60000 active"_s} << 70000;
        QTest::newRow("suspended, back later") << QStringList{u"3000 suspended"_s, u"60000 active"_s} << 70000;
        QTest::newRow("suspended, never back") << QStringList{u"3000 suspended"_s} << -1;
    }

    void startsAfterTheFirstQuietSpell()
    {
        QFETCH(QStringList, events);
        QFETCH(int, expectedStartMs);
        Countdown f;
        QVERIFY(f.startIdle());
        AutoPlayNotifier &autoPlay = f.make();
        QSignalSpy completions(&autoPlay, &AutoPlayNotifier::completedChanged);

        for (const QString &event : events) {
            f.advanceTo(event.section(u' ', 0, 0).toInt());
            QVERIFY(!autoPlay.completed());
            const QString what = event.section(u' ', 1);
            if (what == u"input")
                autoPlay.resetTimer();
            else
                autoPlay.onApplicationStateChanged(lifecycleOf(what));
        }

        if (expectedStartMs < 0) {
            f.advanceTo(120000);
            f.idle();
            QVERIFY(!autoPlay.completed());
            QVERIFY(!f.state().isPlaying);
            QVERIFY(!f.player.calls.contains(u"play"_s));
            return;
        }
        f.advanceTo(expectedStartMs - 1);
        QVERIFY(!autoPlay.completed());
        f.advanceTo(expectedStartMs);
        QVERIFY(autoPlay.completed());
        QCOMPARE(completions.count(), 1);
        QVERIFY(f.settle([&] { return f.state().isPlaying; }));
        QCOMPARE(f.state().songIndex, 0);
        QCOMPARE(f.player.sources().value(0), PlaybackFixture::streamUrl(f.state().playlist.first().id));

        // Decided once: a pause, input and a return never start it again.
        f.engine->pause();
        const qsizetype mark = f.player.calls.size();
        autoPlay.resetTimer();
        autoPlay.onApplicationStateChanged(Qt::ApplicationInactive);
        autoPlay.onApplicationStateChanged(Qt::ApplicationActive);
        f.advanceTo(expectedStartMs + 60000);
        f.idle();
        QVERIFY(!f.state().isPlaying);
        QCOMPARE(startsSince(f.player, mark), QStringList());
        QCOMPARE(completions.count(), 1);
    }

    void alreadyPlayingOnlyCompletes()
    {
        Countdown f;
        f.cacheQueue(testSongs(3), 1);
        f.start();
        QVERIFY(f.settle([&] { return f.state().isPlaying; }));
        AutoPlayNotifier &autoPlay = f.make();
        const qsizetype mark = f.player.calls.size();

        f.clock.advance(f.timings.autoPlayDelay);
        f.idle();

        QVERIFY(autoPlay.completed());
        QVERIFY(f.state().isPlaying);
        QCOMPARE(f.state().songIndex, 1);
        QCOMPARE(startsSince(f.player, mark), QStringList());
    }

    void settingOffNeverStartsTheEngine()
    {
        Countdown f;
        QVERIFY(f.startIdle());
        AutoPlayNotifier &autoPlay = f.make(false);
        QVERIFY(autoPlay.completed());

        autoPlay.resetTimer();
        autoPlay.onApplicationStateChanged(Qt::ApplicationActive);
        f.clock.advance(2min);
        f.idle();

        QVERIFY(autoPlay.completed());
        QVERIFY(!f.state().isPlaying);
        QVERIFY(!f.player.calls.contains(u"play"_s));
    }

    void settingIsReadOnceAndANewSignInCountsAfresh()
    {
        ContainerFixture f;
        AppSettingsNotifier &settings = f.container->appSettingsProvider();
        settings.setAutoPlay(false);
        std::shared_ptr<AutoPlayNotifier> first = f.container->autoPlayProvider();
        PlaybackNotifier &engine = f.container->playbackProvider();
        QVERIFY(first->completed());
        QVERIFY(QTest::qWaitFor([&] { return !engine.state().playlist.isEmpty(); }));

        // Turned on while the countdown exists: that countdown stays decided.
        settings.setAutoPlay(true);
        f.clock.advance(2min);
        f.idle();
        QVERIFY(first->completed());
        QVERIFY(!engine.isPlaying());
        QCOMPARE(f.container->autoPlayProvider().get(), first.get());

        // The layout went with the sign-out; the next sign-in gets a new one.
        std::weak_ptr<AutoPlayNotifier> gone = first;
        first.reset();
        QVERIFY(gone.expired());
        std::shared_ptr<AutoPlayNotifier> second = f.container->autoPlayProvider();
        QVERIFY(!second->completed());
        f.clock.advance(f.container->timings().autoPlayDelay - 1ms);
        QVERIFY(!second->completed());
        f.clock.advance(1ms);
        QVERIFY(second->completed());
        QVERIFY(QTest::qWaitFor([&] { return engine.isPlaying(); }));
    }

    // A session that ends while the layout still holds the countdown: the
    // held countdown never starts the music for the ending session, and the
    // next sign-in counts afresh.
    void sessionEndDiscardsTheCountdown()
    {
        ContainerFixture f;
        f.container->authProvider(); // wires the session's end
        std::shared_ptr<AutoPlayNotifier> held = f.container->autoPlayProvider();
        PlaybackNotifier &engine = f.container->playbackProvider();
        f.clock.advance(f.container->timings().autoPlayDelay / 2);

        f.container->apiClientProvider().onSessionExpired();
        held->resetTimer();
        f.clock.advance(2min);
        f.idle();
        QVERIFY(held->discarded());
        QVERIFY(!held->completed());
        QVERIFY(!engine.isPlaying());

        std::shared_ptr<AutoPlayNotifier> next = f.container->autoPlayProvider();
        QVERIFY(next.get() != held.get());
        QVERIFY(!next->completed());
        f.clock.advance(f.container->timings().autoPlayDelay);
        QVERIFY(next->completed());
    }
};

QTEST_GUILESS_MAIN(TestAutoPlay)
#include "tst_auto_play.moc"
