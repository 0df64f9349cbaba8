#include "onboarding_fixture.h"
#include "idle_wait.h"

#include "pages/onboarding/onboarding_step1_controller.h"
#include "pages/onboarding/onboarding_step2_controller.h"
#include "pages/onboarding/onboarding_step3_controller.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Step 3 reached the way the user reaches it: a type on step 1 and a name
// on step 2.
struct Step3Fixture : OnboardingFixture {
    Step3Fixture()
    {
        wait(onboarding().fetchPresets());
        onboarding().selectBusinessType(u"cafe_study"_s, u"카페 (스터디)"_s);
        onboarding().saveStoreInfo(u"별빛 카페"_s, std::nullopt, std::nullopt, std::nullopt, false);
        router().push(u"/onboarding/step2"_s);
        router().push(u"/onboarding/step3"_s);
    }

    std::unique_ptr<OnboardingStep3Controller> screen =
        std::make_unique<OnboardingStep3Controller>(onboarding(), router(), overlay());
};

} // namespace

class TestOnboardingSteps : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The presets are fetched once per screen; a second visit shows the
    // chosen card with "다음" enabled at once and sends nothing.
    void step1ChoosesTheType()
    {
        OnboardingFixture f;
        QCOMPARE(f.router().location(), u"/onboarding/step1");
        auto first = std::make_unique<OnboardingStep1Controller>(f.onboarding(), f.router());
        QVERIFY(!first->canGoBack());
        QVERIFY(!first->canGoNext());
        first->next();
        QCOMPARE(f.router().location(), u"/onboarding/step1");

        first->start();
        first->start();
        QTRY_COMPARE(f.onboarding().state().presets.size(), Onboarding::builtInPresets().size());
        QCOMPARE(f.requests("GET", u"/presets"_s), 1);
        QSignalSpy next(first.get(), &OnboardingStep1Controller::canGoNextChanged);
        first->select(u"bar"_s, u"바/펍"_s);
        QCOMPARE(next.count(), 1);
        QVERIFY(first->canGoNext());
        QCOMPARE(f.onboarding().businessTypeName(), u"바/펍");
        first->next();
        QCOMPARE(f.rootStack(), (QStringList{"/onboarding/step1", "/onboarding/step2"}));
        QVERIFY(first->canGoBack());

        first->back();
        QCOMPARE(f.router().location(), u"/onboarding/step1");
        auto again = std::make_unique<OnboardingStep1Controller>(f.onboarding(), f.router());
        QVERIFY(again->canGoNext());
        QCOMPARE(f.onboarding().businessType(), u"bar");
        again->start();
        idle(f);
        QCOMPARE(f.requests("GET", u"/presets"_s), 1);
    }

    // What step 2 saves: the name and the optional texts trimmed, an optional
    // text of only white space as none; a blank name keeps "다음" disabled.
    void step2SavesTrimmedTexts_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("canGoNext");
        QTest::addColumn<QString>("savedName");       // empty: nothing saved
        QTest::addColumn<QString>("savedAddress");    // empty: none
        QTest::newRow("plain") << "우리동네카페" << "부산" << true << "우리동네카페" << "부산";
        QTest::newRow("spaces around") << "  카페  " << "  부산 진구 \t" << true << "카페" << "부산 진구";
        QTest::newRow("blank address") << "카페" << "   " << true << "카페" << "";
        QTest::newRow("blank name") << "   " << "부산" << false << "" << "";
        QTest::newRow("empty name") << "" << "" << false << "" << "";
    }

    void step2SavesTrimmedTexts()
    {
        QFETCH(QString, name);
        QFETCH(QString, address);
        QFETCH(bool, canGoNext);
        QFETCH(QString, savedName);
        QFETCH(QString, savedAddress);
        OnboardingFixture f;
        // A second visit: the address typed before is emptied now.
        f.onboarding().saveStoreInfo(u"옛 이름"_s, u"옛 주소"_s, u"051-1"_s, std::nullopt, false);
        f.router().push(u"/onboarding/step2"_s);
        OnboardingStep2Controller screen(f.onboarding(), f.router());
        QCOMPARE(screen.storeName(), u"옛 이름");
        QCOMPARE(screen.storeAddress(), u"옛 주소");
        QCOMPARE(screen.phoneNumber(), u"051-1");
        QCOMPARE(screen.operatingHours(), QString());

        QSignalSpy enabled(&screen, &OnboardingStep2Controller::storeNameChanged);
        screen.setStoreName(name);
        screen.setStoreAddress(address);
        screen.setPhoneNumber(u" "_s);
        screen.toggleUnmanned();
        QCOMPARE(enabled.count(), 1);
        QCOMPARE(screen.canGoNext(), canGoNext);
        screen.next();

        const OnboardingState &state = f.onboarding().state();
        if (savedName.isEmpty()) {
            QCOMPARE(f.router().location(), u"/onboarding/step2");
            QCOMPARE(state.storeName, std::optional<QString>(u"옛 이름"_s));
            return;
        }
        QCOMPARE(f.rootStack(), (QStringList{"/onboarding/step1", "/onboarding/step2", "/onboarding/step3"}));
        QCOMPARE(state.storeName, std::optional<QString>(savedName));
        QCOMPARE(state.storeAddress,
                 savedAddress.isEmpty() ? std::nullopt : std::optional<QString>(savedAddress));
        QCOMPARE(state.phoneNumber, std::nullopt);
        QCOMPARE(state.operatingHours, std::nullopt);
        QVERIFY(state.isUnmanned);
    }

    // The name keeps at most 200 characters, as its field does; the state
    // changing later never replaces what was typed.
    void step2NameLimit()
    {
        OnboardingFixture f;
        OnboardingStep2Controller screen(f.onboarding(), f.router());
        const QString full(OnboardingStep2Controller::nameLimit, u'가');
        screen.setStoreName(full);
        QCOMPARE(screen.storeName(), full);
        screen.setStoreName(full + u'나');
        QCOMPARE(screen.storeName(), full);
        QCOMPARE(screen.storeName().size(), 200);

        f.onboarding().saveStoreInfo(u"다른 이름"_s, std::nullopt, std::nullopt, std::nullopt, true);
        QCOMPARE(screen.storeName(), full);
        QVERIFY(!screen.isUnmanned());
    }

    // The type's moods are pre-selected once per screen; at most three are
    // chosen by tapping, and a selected one goes with a tap.
    void step3MoodsAtMostThree()
    {
        Step3Fixture f;
        f.screen->start();
        QCOMPARE(f.onboarding().selectedMoods(), (QStringList{"차분한", "집중"}));
        f.onboarding().toggleMood(u"밝은"_s);
        f.onboarding().toggleMood(u"에너지"_s);
        QCOMPARE(f.onboarding().selectedMoods(), (QStringList{"차분한", "집중", "밝은"}));
        f.onboarding().toggleMood(u"집중"_s);
        QCOMPARE(f.onboarding().selectedMoods(), (QStringList{"차분한", "밝은"}));

        f.onboarding().toggleMood(u"차분한"_s);
        f.onboarding().toggleMood(u"밝은"_s);
        f.screen->start();
        QVERIFY(f.onboarding().selectedMoods().isEmpty());
        OnboardingStep3Controller again(f.onboarding(), f.router(), f.overlay());
        again.start();
        QCOMPARE(f.onboarding().selectedMoods(), (QStringList{"차분한", "집중"}));
        QCOMPARE(again.moods().size(), 13);
    }

    // The vocal section hides for instrumental music and comes back with
    // the choice made before.
    void step3VocalSection()
    {
        Step3Fixture f;
        QVERIFY(f.screen->vocalTypeShown());
        f.onboarding().setPreferredVocalType(u"female"_s);
        f.onboarding().setLyricsPref(u"instrumental"_s);
        QVERIFY(!f.screen->vocalTypeShown());
        f.onboarding().setLyricsPref(u"vocal"_s);
        QVERIFY(f.screen->vocalTypeShown());
        QCOMPARE(f.onboarding().preferredVocalType(), u"female");
    }

    // While the store is being created every control is off: no second
    // submission, no way back. Then the stack is the completion screen alone.
    void step3DisabledWhileSubmitting_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::newRow("완료") << false;
        QTest::newRow("건너뛰기") << true;
    }

    void step3DisabledWhileSubmitting()
    {
        QFETCH(bool, skip);
        Step3Fixture f;
        f.screen->start();
        DevHold *hold = f.server.holdNext("POST", DevServer::api(u"/stores"_s));
        f.screen->submit(skip);
        QVERIFY(f.screen->isSubmitting());
        QTRY_VERIFY(hold->hasArrived());
        f.screen->submit(skip);
        f.screen->submit(!skip);
        f.screen->back();
        QVERIFY(f.screen->isSubmitting());
        QCOMPARE(f.router().location(), u"/onboarding/step3");

        hold->release(DevAnswer::data(QJsonObject{{u"store_id"_s, u"store-new"_s},
                                                  {u"user_id"_s, u"user-2468"_s},
                                                  {u"store_name"_s, u"별빛 카페"_s},
                                                  {u"business_type"_s, u"cafe_study"_s}},
                                      201));
        QTRY_COMPARE(f.rootStack(), QStringList{"/onboarding/complete"});
        QVERIFY(!f.screen->isSubmitting());
        QCOMPARE(f.requests("POST", u"/stores"_s), 1);
        QCOMPARE(f.requests("PUT", u"/stores/store-new/preferences"_s), skip ? 0 : 1);
    }

    // A failure shows its message once in a red snack bar and clears it from
    // the state; the same message of a second failure shows again.
    void step3FailureShowsItsMessage()
    {
        Step3Fixture f;
        for (int i = 0; i < 2; ++i)
            f.server.enqueue("POST", DevServer::api(u"/stores"_s), DevAnswer::error(400, u"BAD_REQUEST"_s));
        QStringList shown;
        connect(&f.overlay(), &OverlayController::snackBarChanged, this, [&] {
            if (f.overlay().hasSnackBar() && f.overlay().snackBarIsError())
                shown << f.overlay().snackBarText();
        });

        f.screen->submit(false);
        QTRY_VERIFY(!f.screen->isSubmitting());
        QCOMPARE(shown.size(), 1);
        const QString message = shown.first();
        QVERIFY(!message.isEmpty());
        QCOMPARE(f.onboarding().state().errorMessage, std::nullopt);
        QCOMPARE(f.router().location(), u"/onboarding/step3");

        f.screen->submit(false);
        QTRY_COMPARE(shown.size(), 2);
        QTRY_VERIFY(!f.screen->isSubmitting());
        QCOMPARE(shown, (QStringList{message, message}));
        QCOMPARE(f.onboarding().storeName(), u"별빛 카페");
    }

    // A submission that ends after the screen has gone leaves the stack alone.
    void step3GoneBeforeTheAnswer()
    {
        Step3Fixture f;
        DevHold *hold = f.server.holdNext("POST", DevServer::api(u"/stores"_s));
        f.screen->submit(true);
        QTRY_VERIFY(hold->hasArrived());
        f.screen.reset();
        hold->release(DevAnswer::error(409, u"STORE_ALREADY_EXISTS"_s));
        QTRY_VERIFY(!f.onboarding().isSubmitting());
        QCOMPARE(f.router().location(), u"/onboarding/step3");
    }
};

QTEST_GUILESS_MAIN(TestOnboardingSteps)
#include "tst_onboarding_steps.moc"
