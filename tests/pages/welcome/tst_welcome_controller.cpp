#include "container_fixture.h"
#include "log_capture.h"
#include "task_wait.h"

#include "config/app_router.h"
#include "pages/welcome/welcome_controller.h"
#include "providers/onboarding_notifier.h"

#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The slides' controller over the application's container, signed out and
// before the welcome flag was ever stored: the router shows /welcome.
struct WelcomeFixture : ServerContainer {
    WelcomeFixture()
    {
        for (auto &restore : container->startupRestores())
            wait(restore.run());
    }

    OnboardingNotifier &onboarding() { return container->onboardingProvider(); }
    AppRouter &router() { return container->routerProvider(); }
    std::unique_ptr<WelcomeController> controller =
        std::make_unique<WelcomeController>(container->onboardingProvider(), container->routerProvider());
};

} // namespace

class TestWelcomeController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The button's text follows the shown slide, whoever changed it: the
    // button itself ("next") or a swipe (a number, the pager's new index).
    void buttonTextFollowsTheShownSlide_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::newRow("first slide") << QStringList{} << 0 << u"다음"_s;
        QTest::newRow("next once") << QStringList{u"next"_s} << 1 << u"다음"_s;
        QTest::newRow("next twice") << QStringList{u"next"_s, u"next"_s} << 2 << u"시작하기"_s;
        QTest::newRow("swiped to the last") << QStringList{u"2"_s} << 2 << u"시작하기"_s;
        QTest::newRow("swiped back from the last") << QStringList{u"next"_s, u"next"_s, u"1"_s} << 1 << u"다음"_s;
        QTest::newRow("beyond the slides") << QStringList{u"7"_s} << 2 << u"시작하기"_s;
        QTest::newRow("before the slides") << QStringList{u"next"_s, u"-1"_s} << 0 << u"다음"_s;
    }

    void buttonTextFollowsTheShownSlide()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, index);
        QFETCH(QString, text);
        WelcomeFixture f;
        QSignalSpy changes(f.controller.get(), &WelcomeController::currentIndexChanged);
        for (const QString &step : steps) {
            if (step == u"next")
                f.controller->next();
            else
                f.controller->setCurrentIndex(step.toInt());
        }
        QCOMPARE(f.controller->currentIndex(), index);
        QCOMPARE(f.controller->buttonText(), text);
        QCOMPARE(f.controller->lastSlide(), index == 2);
        // Only a real change of slide redraws.
        QVERIFY(changes.count() <= steps.size());
        // Nothing of this leaves the slides.
        QCOMPARE(f.router().location(), u"/welcome");
        QVERIFY(!f.onboarding().hasSeenWelcome());
    }

    void slidesAreTheThreeInOrder()
    {
        WelcomeFixture f;
        const QList<WelcomeSlide> slides = f.controller->slides();
        QCOMPARE(slides.size(), 3);
        const QStringList animations{u"music_notes"_s, u"music_box"_s, u"equalizer"_s};
        for (int i = 0; i < 3; ++i) {
            const WelcomeSlide &slide = slides[i];
            QCOMPARE(slide.animation, u"qrc:/assets/lottie/%1.json"_s.arg(animations[i]));
            QCOMPARE(slide.fullScreen, i == 0);
        }
        QCOMPARE(slides[0].title, u"당신의 매장을 위한\n음악이 여기 있어요"_s);
        QCOMPARE(slides[2].subtitle, u"업종 선택하고 매장 이름만 입력하면\n바로 음악이 시작됩니다."_s);
    }

    // "건너뛰기" and "시작하기" (next on the last slide), each clicked twice:
    // one write of the flag, one navigation.
    void leavingStoresTheFlagAndOpensTheLoginScreenOnce_data()
    {
        QTest::addColumn<bool>("fromLastSlide");
        QTest::newRow("skip") << false;
        QTest::newRow("start on the last slide") << true;
    }

    void leavingStoresTheFlagAndOpensTheLoginScreenOnce()
    {
        QFETCH(bool, fromLastSlide);
        WelcomeFixture f;
        QSignalSpy navigations(&f.router(), &AppRouter::changed);
        const int flushesBefore = f.preferences->flushes;
        if (fromLastSlide) {
            f.controller->setCurrentIndex(2);
            f.controller->next();
            f.controller->next();
        } else {
            f.controller->goToLogin();
            f.controller->goToLogin();
        }
        QTRY_COMPARE(f.router().location(), u"/login");
        QCoreApplication::processEvents();
        QCOMPARE(navigations.count(), 1);
        QCOMPARE(f.router().navigator(NavigatorKey::Root).locations(), QStringList{u"/login"_s});
        QCOMPARE(f.preferences->flushes, flushesBefore + 1);
        QCOMPARE(f.preferences->values.value(OnboardingNotifier::welcomeKey), PreferenceValue(true));
        QVERIFY(f.onboarding().hasSeenWelcome());
        QVERIFY(f.controller->leaving());
    }

    // A flag that cannot be written keeps nobody on the slides; it stays
    // unset, so they come again at the next start.
    void aFailedFlagWriteStillOpensTheLoginScreen()
    {
        WelcomeFixture f;
        f.preferences->failWrites = true;
        LogCapture log;
        f.controller->goToLogin();
        QTRY_COMPARE(f.router().location(), u"/login");
        QVERIFY(!f.onboarding().hasSeenWelcome());
        QVERIFY(log.contains(u"Welcome 플래그 저장 실패 (무시): "_s));
    }
};

QTEST_MAIN(TestWelcomeController)
#include "tst_welcome_controller.moc"
