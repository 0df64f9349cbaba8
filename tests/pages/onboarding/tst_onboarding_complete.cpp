#include "onboarding_fixture.h"

#include "pages/onboarding/onboarding_complete_controller.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// The completion screen as the router's view holds it: the controller goes
// with its page, at once, as soon as the router leaves the screen.
struct CompleteFixture : OnboardingFixture {
    CompleteFixture()
    {
        router().go(u"/onboarding/complete"_s);
        screen = new OnboardingCompleteController(auth(), router(), onboarding(), clock, container->timings());
        QObject::connect(&router(), &AppRouter::changed, screen.data(), [this] {
            if (router().location() != u"/onboarding/complete")
                delete screen.data();
        });
        QObject::connect(&auth(), &AuthNotifier::stateChanged, &router(), [this](const AuthState &previous, const AuthState &current) {
            if (previous.isNewUser && !current.isNewUser)
                ++flagClears;
        });
    }
    ~CompleteFixture() { delete screen.data(); }

    QPointer<OnboardingCompleteController> screen;
    int flagClears = 0;
};

} // namespace

class TestOnboardingComplete : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Home by the timer or by the button: the flag is cleared once, the
    // router moves once (its redirect; the screen's own go finds /home
    // shown), one home page, and nothing is left to fire.
    void goesHomeOnce_data()
    {
        QTest::addColumn<int>("pressAtMs"); // -1: never pressed
        QTest::newRow("by itself after 5 s") << -1;
        QTest::newRow("button at 2 s") << 2000;
        QTest::newRow("button at once") << 0;
    }

    void goesHomeOnce()
    {
        QFETCH(int, pressAtMs);
        CompleteFixture f;
        QSignalSpy moved(&f.router(), &AppRouter::changed);

        if (pressAtMs >= 0) {
            f.clock.advance(std::chrono::milliseconds(pressAtMs));
            QCOMPARE(moved.count(), 0);
            f.screen->goHome();
        } else {
            f.clock.advance(std::chrono::milliseconds(4999));
            QCOMPARE(moved.count(), 0);
            QVERIFY(f.auth().isNewUser());
            f.clock.advance(std::chrono::milliseconds(1));
        }
        QVERIFY(!f.screen);
        QCOMPARE(f.flagClears, 1);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(f.router().location(), u"/home");
        QCOMPARE(f.router().navigator(homeNavigatorKey).depth(), 1);
        const quint64 home = f.router().navigator(homeNavigatorKey).top().key;

        f.clock.advance(std::chrono::seconds(10));
        QCOMPARE(f.flagClears, 1);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(f.router().navigator(homeNavigatorKey).top().key, home);
        QCOMPARE(f.clock.activeTimers(), 0);
        // Registered from now on: the onboarding is closed to the user.
        f.router().go(u"/onboarding/step1"_s);
        QCOMPARE(f.router().location(), u"/home");
    }

    // A screen that survives the redirect (not yet taken down by its view)
    // still goes home once, and a second press does nothing.
    void survivingScreenGoesHomeOnce()
    {
        OnboardingFixture f;
        f.router().go(u"/onboarding/complete"_s);
        OnboardingCompleteController screen(f.auth(), f.router(), f.onboarding(), f.clock, f.container->timings());
        QSignalSpy moved(&f.router(), &AppRouter::changed);
        QSignalSpy auth(&f.auth(), &AuthNotifier::stateChanged);
        screen.goHome();
        screen.goHome();
        f.clock.advance(std::chrono::seconds(6));
        QCOMPARE(auth.count(), 1);
        QCOMPARE(moved.count(), 1);
        QCOMPARE(f.router().location(), u"/home");
    }

    // A screen gone before the five seconds does nothing.
    void goneScreenDoesNothing()
    {
        CompleteFixture f;
        f.clock.advance(std::chrono::seconds(2));
        delete f.screen.data();
        f.clock.advance(std::chrono::seconds(5));
        QCOMPARE(f.flagClears, 0);
        QCOMPARE(f.router().location(), u"/onboarding/complete");
    }

    // The summary's rows follow the state, also what the server never got.
    void summaryRows_data()
    {
        QTest::addColumn<QStringList>("moods");
        QTest::addColumn<QString>("lyrics");
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("lyricsLabel");
        QTest::addColumn<QStringList>("languageNames");
        QTest::newRow("mixed, no languages") << QStringList{"잔잔한"} << "mixed" << QStringList{} << "" << QStringList{};
        QTest::newRow("nothing but the store") << QStringList{} << "mixed" << QStringList{} << "" << QStringList{};
        QTest::newRow("vocal") << QStringList{"밝은", "집중"} << "vocal" << QStringList{"jp"} << "보컬 있는 곡"
                               << QStringList{"일본어"};
        QTest::newRow("instrumental, any code") << QStringList{} << "instrumental" << QStringList{"ko", "xx", "en"}
                                                << "연주곡만" << QStringList{"한국어", "xx", "영어"};
    }

    void summaryRows()
    {
        QFETCH(QStringList, moods);
        QFETCH(QString, lyrics);
        QFETCH(QStringList, languages);
        QFETCH(QString, lyricsLabel);
        QFETCH(QStringList, languageNames);
        CompleteFixture f;
        f.onboarding().selectBusinessType(u"cafe_general"_s, u"카페 (일반)"_s);
        f.onboarding().saveStoreInfo(u"별빛"_s, std::nullopt, std::nullopt, std::nullopt, false);
        for (const QString &mood : moods)
            f.onboarding().toggleMood(mood);
        f.onboarding().setLyricsPref(lyrics);
        for (const QString &code : f.onboarding().preferredLangs())
            f.onboarding().toggleLanguage(code);
        for (const QString &code : languages)
            f.onboarding().toggleLanguage(code);

        QCOMPARE(f.screen->storeName(), u"별빛");
        QCOMPARE(f.screen->businessTypeName(), u"카페 (일반)");
        QCOMPARE(f.screen->moods(), moods);
        QCOMPARE(f.screen->lyricsLabel(), lyricsLabel);
        QCOMPARE(f.screen->languageNames(), languageNames);
    }
};

QTEST_GUILESS_MAIN(TestOnboardingComplete)
#include "tst_onboarding_complete.moc"
