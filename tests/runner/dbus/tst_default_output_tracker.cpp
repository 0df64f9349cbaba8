#include "task_wait.h"
#include "plugins/default_output_tracker.h"
#include "plugins/linux_audio_session.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

// Events as the device monitor reports them: "+A" added, "+A*" added as the
// default, "-A" removed, "~A>B*" A replaced by B (B flagged default).
class TestDefaultOutputTracker : public QObject {
    Q_OBJECT

private:
    static void apply(DefaultOutputTracker &tracker, const QString &event)
    {
        const bool isDefault = event.endsWith(u'*');
        const QString body = event.mid(1, event.size() - 1 - (isDefault ? 1 : 0));
        switch (event.front().unicode()) {
        case u'+':
            tracker.deviceAdded(body, isDefault);
            break;
        case u'-':
            tracker.deviceRemoved(body);
            break;
        case u'~':
            tracker.deviceChanged(body.section(u'>', 0, 0), body.section(u'>', 1, 1), isDefault);
            break;
        default:
            QFAIL("unknown event");
        }
    }

private Q_SLOTS:
    void noisyWhenTheDefaultGoes_data()
    {
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<int>("noisy");
        QTest::newRow("default removed") << QStringList{u"+A*"_s, u"+B"_s, u"-A"_s} << 1;
        QTest::newRow("other output removed") << QStringList{u"+A*"_s, u"+B"_s, u"-B"_s} << 0;
        QTest::newRow("default moved, old one removed")
            << QStringList{u"+A*"_s, u"+B"_s, u"~B>B*"_s, u"-A"_s} << 0;
        QTest::newRow("default moved, new one removed")
            << QStringList{u"+A*"_s, u"+B"_s, u"~B>B*"_s, u"-B"_s} << 1;
        QTest::newRow("default lost its flag, then removed") << QStringList{u"+A*"_s, u"~A>A"_s, u"-A"_s} << 0;
        QTest::newRow("default replaced under a new id") << QStringList{u"+A*"_s, u"~A>A2*"_s, u"-A2"_s} << 1;
        QTest::newRow("removal repeated") << QStringList{u"+A*"_s, u"-A"_s, u"-A"_s} << 1;
        QTest::newRow("no flags: last added removed") << QStringList{u"+A"_s, u"+B"_s, u"-B"_s} << 1;
        QTest::newRow("no flags: earlier one removed") << QStringList{u"+A"_s, u"+B"_s, u"-A"_s} << 0;
        QTest::newRow("a flag outranks later outputs") << QStringList{u"+A"_s, u"+B*"_s, u"+C"_s, u"-C"_s} << 0;
    }

    void noisyWhenTheDefaultGoes()
    {
        QFETCH(QStringList, events);
        QFETCH(int, noisy);
        DefaultOutputTracker tracker;
        QSignalSpy removed(&tracker, &DefaultOutputTracker::defaultOutputRemoved);
        for (const QString &event : events)
            apply(tracker, event);
        QCOMPARE(removed.size(), noisy);
    }

    // The GStreamer side starts and stops cleanly whatever sound server the
    // machine has (none under the test session), configuring succeeds, and
    // the session reports its tracker's removal of the default output as
    // becoming noisy, once, and nothing else.
    void sessionStartsAndStops()
    {
        auto session = std::make_unique<LinuxAudioSession>();
        QSignalSpy noisy(session.get(), &AudioSession::becomingNoisy);
        bool configured = false;
        try {
            wait(session->configureForMusic());
            configured = true;
        } catch (...) {
        }
        QVERIFY(configured);
        QCoreApplication::processEvents();
        QCOMPARE(noisy.size(), 0);

        auto *tracker = session->findChild<DefaultOutputTracker *>();
        QVERIFY(tracker);
        apply(*tracker, u"+test-output-A*"_s);
        apply(*tracker, u"+test-output-B"_s);
        apply(*tracker, u"-test-output-B"_s);
        QCOMPARE(noisy.size(), 0);
        apply(*tracker, u"-test-output-A"_s);
        QCOMPARE(noisy.size(), 1);

        QPointer<DefaultOutputTracker> gone(tracker);
        session.reset();
        QVERIFY(gone.isNull());
    }

    // The monitor starts on a thread of its own: a session gone before that
    // start is over waits for it, and what the start found does not reach
    // the tracker that went with it.
    void sessionGoesWhileItsMonitorStarts()
    {
        for (int round = 0; round < 3; ++round) {
            auto session = std::make_unique<LinuxAudioSession>();
            session.reset();
            QCoreApplication::processEvents();
        }
    }
};

QTEST_GUILESS_MAIN(TestDefaultOutputTracker)
#include "tst_default_output_tracker.moc"
