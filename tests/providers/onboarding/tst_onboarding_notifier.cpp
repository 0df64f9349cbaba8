/*
 * Runs OnboardingNotifier against a local development server and an in-memory preference store, to
 * check what a new user's setup keeps, shows and sends. Each test builds its own
 * OnboardingFixture, which signs in with a device code before the test body begins. A typical test
 * then fetches presets, selects a business type, saves the store details and submits. Results are
 * read back from the notifier's state, the requests the server recorded and the store id in the
 * token storage. Functions ending in _data fill the rows for the slot of the same name, and every
 * row gets a fresh fixture.
 */
#include "auth_fixture.h"
#include "memory_preferences.h"
#include "task_wait.h"

#include "providers/onboarding_notifier.h"
#include "services/store/store_service.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The first run of a new user (no store yet) on the loopback server.
struct OnboardingFixture : AuthFixture {
    // wait() returns only when the task has finished, so no test body starts with the sign-in
    // still under way.
    explicit OnboardingFixture(const QString &code = u"2468"_s) { wait(service.verifyDeviceCode(code)); }

    // The order of these members matters: the notifier takes the address of preferences and uses
    // stores, so it is built after both and destroyed before them.
    MemoryPreferences preferences;
    StoreService stores{api, tokens};
    OnboardingNotifier notifier{&preferences, stores};

    // The steps as a user fills them in.
    void choose(const QString &type = u"cafe_study"_s, const QString &name = u"우리동네카페"_s)
    {
        // The presets come first because initMoodsFromPreset later looks for the chosen type among
        // those in the state.
        wait(notifier.fetchPresets());
        // The label stays the same even if a caller passes another type; no test here compares it.
        notifier.selectBusinessType(type, u"카페 (스터디)"_s);
        notifier.saveStoreInfo(name, std::nullopt, std::nullopt, std::nullopt, false);
    }
    QList<DevRequest> sent(const QByteArray &method, const QString &path) const
    {
        return server.requestsTo(method, DevServer::api(path));
    }
    // An empty object means that no preferences were sent, which is how the rows of
    // submissionBodies_data express it. If there were several requests, the last one counts. The
    // path contains the id the server gives a newly created store, so a request for another store
    // is not found.
    QJsonObject preferencesBody() const
    {
        const auto found = server.requestsTo("PUT", DevServer::api(u"/stores/store-new-1/preferences"_s));
        return found.isEmpty() ? QJsonObject() : found.last().json().toObject();
    }
};

// Keeps order and duplicates, so comparing the result also checks the order in which presets are
// offered.
QStringList presetTypes(const QList<PresetResponse> &presets)
{
    QStringList types;
    for (const auto &preset : presets)
        types << preset.businessType;
    return types;
}

} // namespace

// Lets DevAnswer be a column type for addColumn and QFETCH. The macro specialises a Qt template,
// so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(DevAnswer)

class TestOnboardingNotifier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Takes the flag through an absent value, a failed write, a successful write and a reload, all
    // on one preference store.
    void welcomeFlag()
    {
        OnboardingFixture f;
        // The spy exists before the first load, so its final count of 1 proves that neither
        // loading an absent value nor the failed write announced a change.
        QSignalSpy flag(&f.notifier, &OnboardingNotifier::hasSeenWelcomeChanged);
        wait(f.notifier.loadWelcomeFlag());
        QVERIFY(!f.notifier.hasSeenWelcome());
        QCOMPARE(flag.size(), 0);

        // A failed write is reported and the flag stays unset.
        f.preferences.failWrites = true;
        // wait() passes on the exception that ended the task, so the failure can be caught here as
        // if the call were synchronous.
        QVERIFY_THROWS_EXCEPTION(WelcomeFlagWriteError, wait(f.notifier.markWelcomeSeen()));
        QVERIFY(!f.notifier.hasSeenWelcome());

        f.preferences.failWrites = false;
        wait(f.notifier.markWelcomeSeen());
        QVERIFY(f.notifier.hasSeenWelcome());
        QCOMPARE(f.preferences.get<bool>(OnboardingNotifier::welcomeKey), std::optional(true));
        QCOMPARE(flag.size(), 1);

        // The next run reads it; a value of another kind counts as unset.
        OnboardingNotifier next(&f.preferences, f.stores);
        wait(next.loadWelcomeFlag());
        QVERIFY(next.hasSeenWelcome());
        f.preferences.setValue(OnboardingNotifier::welcomeKey, u"true"_s);
        // A new notifier is needed, because the one above already holds true and could not show
        // that the string was ignored.
        OnboardingNotifier mistyped(&f.preferences, f.stores);
        wait(mistyped.loadWelcomeFlag());
        QVERIFY(!mistyped.hasSeenWelcome());
    }

    // Without usable presets from the server, exactly the built-in twelve.
    void presetsFallBack_data()
    {
        QTest::addColumn<DevAnswer>("answer");
        QTest::newRow("empty list") << DevAnswer::data(QJsonArray());
        // Status 200 with a body that has no data member at all, unlike the row above, where the
        // list is there but empty.
        QTest::newRow("no data") << DevAnswer::json(200, QJsonObject{});
        QTest::newRow("server error") << DevAnswer::error(500, u"INTERNAL"_s);
        // The list arrives, but its only element is a number where a preset object is expected.
        QTest::newRow("malformed") << DevAnswer::data(QJsonArray{1});
    }

    void presetsFallBack()
    {
        QFETCH(DevAnswer, answer);
        OnboardingFixture f;
        f.server.enqueue("GET", DevServer::api(u"/presets"_s), answer);
        wait(f.notifier.fetchPresets());
        // This comparison follows builtInPresets() if that list changes; the spelled-out types
        // below do not, so an accidental change of content or order still fails.
        QCOMPARE(f.notifier.state().presets, Onboarding::builtInPresets());
        QCOMPARE(presetTypes(f.notifier.state().presets),
                 (QStringList{u"cafe_general"_s, u"cafe_study"_s, u"restaurant_casual"_s, u"restaurant_fine"_s,
                              u"fitness"_s, u"yoga"_s, u"fashion"_s, u"beauty"_s, u"bar"_s, u"medical"_s,
                              u"hotel"_s, u"convenience"_s}));
        // Built-in presets have no server id, which tells them apart from fetched ones such as
        // "p1" in serverPresetsAreKept.
        QVERIFY(f.notifier.state().presets.first().presetId.isEmpty());
        // The second fetch sends nothing, so the count stays at 1: once the fallback has filled
        // the state it counts as loaded, even after a server error.
        wait(f.notifier.fetchPresets());
        QCOMPARE(f.sent("GET", u"/presets"_s).size(), 1);
    }

    void serverPresetsAreKept()
    {
        OnboardingFixture f;
        // Four moods, one more than tapping allows, so the test would notice if the limit were
        // applied to presets too.
        const QJsonObject gym{{"preset_id", "p1"},
                              {"business_type", "fitness"},
                              {"preset_name", "헬스장"},
                              {"default_moods", QJsonArray{"활기찬", "에너지", "밝은", "즐거운"}}};
        f.server.enqueue("GET", DevServer::api(u"/presets"_s), DevAnswer::data(QJsonArray{gym}));
        wait(f.notifier.fetchPresets());
        QCOMPARE(f.notifier.state().presets.size(), 1);
        // A preset's four moods are all taken; the limit is the user's taps'.
        f.notifier.selectBusinessType(u"fitness"_s, u"헬스장"_s);
        f.notifier.initMoodsFromPreset();
        QCOMPARE(f.notifier.selectedMoods().size(), 4);
    }

    // Shows when a preset may fill the moods: only while none is selected. The preset gives two;
    // after one is tapped away the next init leaves the other alone, and after both are gone it
    // brings the two back.
    void moodSelection()
    {
        OnboardingFixture f;
        f.choose(u"cafe_study"_s);
        f.notifier.initMoodsFromPreset();
        QCOMPARE(f.notifier.selectedMoods(), (QStringList{u"차분한"_s, u"집중"_s}));
        f.notifier.toggleMood(u"차분한"_s);
        f.notifier.initMoodsFromPreset();
        QCOMPARE(f.notifier.selectedMoods(), QStringList{u"집중"_s});
        f.notifier.toggleMood(u"집중"_s);
        f.notifier.initMoodsFromPreset();
        QCOMPARE(f.notifier.selectedMoods(), (QStringList{u"차분한"_s, u"집중"_s}));

        f.notifier.toggleMood(u"밝은"_s);
        // Created after the third mood was added, so the count of 0 below concerns the fourth tap
        // alone: it is refused without touching the state or emitting a signal.
        QSignalSpy changes(&f.notifier, &OnboardingNotifier::stateChanged);
        f.notifier.toggleMood(u"에너지"_s);
        QCOMPARE(f.notifier.selectedMoods(), (QStringList{u"차분한"_s, u"집중"_s, u"밝은"_s}));
        QCOMPARE(changes.size(), 0);

        // The languages have no limit and may all go.
        f.notifier.toggleLanguage(u"ko"_s);
        f.notifier.toggleLanguage(u"en"_s);
        // Both languages are selected from the start, so one toggle each removes them, and unlike
        // the moods nothing fills them in again.
        QVERIFY(f.notifier.preferredLangs().isEmpty());
        f.notifier.toggleLanguage(u"jp"_s);
        QCOMPARE(f.notifier.preferredLangs(), QStringList{u"jp"_s});
    }

    // What the submission sends for the choices made: the store always,
    // the preferences only with a mood and without the skip.
    void submissionBodies_data()
    {
        QTest::addColumn<bool>("skip");
        QTest::addColumn<QStringList>("moods");
        QTest::addColumn<QString>("lyrics");
        QTest::addColumn<QString>("vocal");
        QTest::addColumn<bool>("dropLanguages");
        QTest::addColumn<QJsonObject>("preferences"); // empty: none sent

        // The languages selected by default, expected in each body that is sent unless the row
        // drops them.
        const QJsonArray koEn{"ko", "en"};
        QTest::newRow("skip with moods") << true << QStringList{u"세련된"_s} << u"mixed"_s << QString() << false
                                         << QJsonObject();
        // A chosen vocal type alone is not enough: without a mood the preferences request is left
        // out entirely.
        QTest::newRow("no mood") << false << QStringList() << u"vocal"_s << u"male"_s << false << QJsonObject();
        // Both moods stay selected in the notifier, but the body carries just the one tapped
        // first. The empty vocal type leaves its key out.
        QTest::newRow("first mood only")
            << false << QStringList{u"세련된"_s, u"밝은"_s} << u"mixed"_s << QString() << false
            << QJsonObject{{"lyrics_pref", "mixed"}, {"mood", "세련된"}, {"preferred_languages", koEn}};
        // With no language left, the key is missing from the body instead of holding an empty
        // array.
        QTest::newRow("no languages") << false << QStringList{u"밝은"_s} << u"vocal"_s << u"female"_s << true
                                      << QJsonObject{{"lyrics_pref", "vocal"},
                                                     {"mood", "밝은"},
                                                     {"preferred_vocal_type", "female"}};
        QTest::newRow("instrumental keeps the vocal type")
            << false << QStringList{u"집중"_s} << u"instrumental"_s << u"female"_s << false
            << QJsonObject{{"lyrics_pref", "instrumental"},
                           {"mood", "집중"},
                           {"preferred_languages", koEn},
                           {"preferred_vocal_type", "female"}};
    }

    void submissionBodies()
    {
        QFETCH(bool, skip);
        QFETCH(QStringList, moods);
        QFETCH(QString, lyrics);
        QFETCH(QString, vocal);
        QFETCH(bool, dropLanguages);
        QFETCH(QJsonObject, preferences);
        OnboardingFixture f;
        // choose() taps no mood, so the loop below leaves exactly the row's moods, in tap order.
        // The order matters because the first one is sent.
        f.choose();
        // An address once typed and then cleared is not sent.
        f.notifier.saveStoreInfo(u"우리동네카페"_s, u"부산"_s, u"051-123-4567"_s, std::nullopt, true);
        f.notifier.saveStoreInfo(u"우리동네카페"_s, std::nullopt, u"051-123-4567"_s, std::nullopt, true);
        for (const QString &mood : moods)
            f.notifier.toggleMood(mood);
        f.notifier.setLyricsPref(lyrics);
        f.notifier.setPreferredVocalType(vocal);
        if (dropLanguages) {
            f.notifier.toggleLanguage(u"ko"_s);
            f.notifier.toggleLanguage(u"en"_s);
        }

        QVERIFY(wait(f.notifier.submitOnboarding(skip)));
        // Compares the whole body, so a leftover address or an extra key with a null value would
        // fail as well.
        QCOMPARE(f.lastBody("POST", "/stores"), (QJsonObject{{"store_name", "우리동네카페"},
                                                            {"business_type", "cafe_study"},
                                                            {"is_unmanned", true},
                                                            {"phone_number", "051-123-4567"}}));
        QCOMPARE(f.preferencesBody(), preferences);
        // The id from the server's answer is kept in every row, also when the preferences were
        // skipped.
        QCOMPARE(wait(f.tokens.getStoreId()), std::optional<QString>(u"store-new-1"_s));
        QVERIFY(!f.notifier.isSubmitting());
        // Every choice stays for the completion screen.
        QCOMPARE(f.notifier.selectedMoods(), moods);
    }

    // The submission's outcomes: whether it counts as done, the message
    // left in the state, and whether preferences were sent.
    void submissionOutcomes_data()
    {
        QTest::addColumn<DevAnswer>("create");
        QTest::addColumn<DevAnswer>("preferences");
        QTest::addColumn<bool>("done");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("preferencesSent");

        const DevAnswer none = DevAnswer::empty(0); // status 0: leave the route's answer
        // An existing store is recognised in two ways, by the code in a 400 answer and by a bare
        // 409. Both count as done without a message, but no preferences follow and no store id is
        // kept.
        QTest::newRow("store exists by code")
            << DevAnswer::error(400, u"STORE_ALREADY_EXISTS"_s) << none << true << QString() << false;
        QTest::newRow("conflict") << DevAnswer::empty(409) << none << true << QString() << false;
        // The expected text is taken from ApiException, so the row checks that its message is
        // passed on and not how it is worded.
        QTest::newRow("refused") << DevAnswer::error(400, u"INVALID_BUSINESS_TYPE"_s) << none << false
                                 << ApiException::_userMessage(ApiExceptionType::badRequest,
                                                               u"INVALID_BUSINESS_TYPE"_s)
                                 << false;
        // The request succeeds, but store_id is a number, so the answer cannot be used and the
        // notifier shows its own message.
        QTest::newRow("malformed store") << DevAnswer::data(QJsonObject{{"store_id", 1}}) << none << false
                                         << u"매장 등록에 실패했습니다. 다시 시도해주세요."_s << false;
        // Once the store exists, failing preferences neither undo the success nor leave a message.
        QTest::newRow("preferences fail") << none << DevAnswer::error(500, u"INTERNAL"_s) << true << QString()
                                          << true;
    }

    void submissionOutcomes()
    {
        QFETCH(DevAnswer, create);
        QFETCH(DevAnswer, preferences);
        QFETCH(bool, done);
        QFETCH(QString, error);
        QFETCH(bool, preferencesSent);
        OnboardingFixture f;
        f.choose();
        f.notifier.toggleMood(u"밝은"_s);
        if (create.status != 0)
            f.server.enqueue("POST", DevServer::api(u"/stores"_s), create);
        if (preferences.status != 0)
            f.server.enqueue("PUT", DevServer::api(u"/stores/store-new-1/preferences"_s), preferences);
        QCOMPARE(wait(f.notifier.submitOnboarding(false)), done);
        QCOMPARE(f.notifier.errorMessageText(), error);
        QVERIFY(!f.notifier.isSubmitting());
        QCOMPARE(!f.sent("PUT", u"/stores/store-new-1/preferences"_s).isEmpty(), preferencesSent);
        // The choices stay for another attempt.
        QCOMPARE(f.notifier.storeName(), u"우리동네카페");
        QCOMPARE(f.notifier.selectedMoods(), QStringList{u"밝은"_s});
        // Leaves out just the row with failing preferences, the one case here where a store was
        // created and its id is kept.
        if (!done || !preferencesSent)
            QCOMPARE(wait(f.tokens.getStoreId()), std::nullopt);
    }

    // Submits with nothing chosen, then with a type but no name. The signal count rises only for
    // the selection, so a refused submission never even enters the submitting state, and skipping
    // preferences does not get round the check.
    void submissionNeedsATypeAndAName()
    {
        OnboardingFixture f;
        QSignalSpy changes(&f.notifier, &OnboardingNotifier::stateChanged);
        QVERIFY(!wait(f.notifier.submitOnboarding(false)));
        f.notifier.selectBusinessType(u"bar"_s, u"바/펍"_s);
        QCOMPARE(changes.size(), 1);
        QVERIFY(!wait(f.notifier.submitOnboarding(true)));
        QCOMPARE(changes.size(), 1);
        QVERIFY(f.sent("POST", u"/stores"_s).isEmpty());
    }

    // While it runs the state says so; the buttons of the last step follow it.
    void submittingWhileTheRequestRuns()
    {
        OnboardingFixture f;
        f.choose();
        // The hold has to be in place before the submission starts, or the server would answer at
        // once and the running state could not be observed.
        DevHold *hold = f.server.holdNext("POST", DevServer::api(u"/stores"_s));
        // The task begins to run when it is created; keeping it in a variable lets the test look
        // at the state before waiting for the result.
        QCoro::Task<bool> submit = f.notifier.submitOnboarding(true);
        QTRY_VERIFY(hold->hasArrived());
        QVERIFY(f.notifier.isSubmitting());
        hold->release(DevAnswer::empty(409));
        QVERIFY(wait(std::move(submit)));
        QVERIFY(!f.notifier.isSubmitting());
    }

    // A sign-out empties the account's choices; the flag and presets stay.
    void resetChoicesKeepsTheComputersState()
    {
        OnboardingFixture f;
        wait(f.notifier.markWelcomeSeen());
        f.choose();
        f.notifier.toggleMood(u"밝은"_s);
        f.notifier.setLyricsPref(u"vocal"_s);
        // The mood and lyrics choice set above differ from the defaults, so the checks below can
        // tell a reset from doing nothing.
        f.notifier.resetChoices();
        const OnboardingState &state = f.notifier.state();
        QVERIFY(state.hasSeenWelcome);
        QCOMPARE(state.presets.size(), 12);
        QCOMPARE(state.businessType, std::nullopt);
        QCOMPARE(state.storeName, std::nullopt);
        QVERIFY(state.selectedMoods.isEmpty());
        QCOMPARE(state.lyricsPref, u"mixed");
        // Lyrics and languages go back to their default values, while the type, the name and the
        // moods become empty.
        QCOMPARE(state.preferredLangs, (QStringList{u"ko"_s, u"en"_s}));
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The include below brings in the
// meta-object code of the test class, which is defined in this source file.
QTEST_GUILESS_MAIN(TestOnboardingNotifier)
#include "tst_onboarding_notifier.moc"
