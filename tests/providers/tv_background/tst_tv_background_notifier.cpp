#include "auth_fixture.h"
#include "container_fixture.h"
#include "log_capture.h"
#include "memory_preferences.h"
#include "task_wait.h"

#include "providers/tv_background_notifier.h"
#include "services/api/api_exception.h"
#include "services/background/tv_background_api.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString firstDemoId = u"bg-forest-morning"_s;

// Preferences that note every change in order, and what the notifier showed
// at the moment of each.
class RecordingPreferences : public MemoryPreferences {
public:
    std::function<QString()> shown;
    QStringList changes;

    void setValue(const QString &key, const PreferenceValue &value) override
    {
        changes << u"set "_s + key + u" ["_s + (shown ? shown() : QString()) + u']';
        MemoryPreferences::setValue(key, value);
    }
    void remove(const QString &key) override
    {
        changes << u"remove "_s + key + u" ["_s + (shown ? shown() : QString()) + u']';
        MemoryPreferences::remove(key);
    }
    bool flush() override
    {
        changes << u"flush"_s;
        return MemoryPreferences::flush();
    }
};

// The notifier over the loopback server's catalogue and preferences in
// memory, built when the test says (after it stored what a start finds).
struct BackgroundFixture : AuthFixture {
    explicit BackgroundFixture(bool signIn = true)
    {
        if (signIn)
            wait(service.verifyDeviceCode(u"1234"_s));
        preferences.shown = [this] { return notifier ? notifier->selectedBackgroundId() : QString(); };
    }

    TvBackgroundApi backgrounds{api};
    RecordingPreferences preferences;
    std::unique_ptr<TvBackgroundNotifier> notifier;
    QList<TvBackgroundState> published;

    TvBackgroundNotifier &create(bool signedIn = true)
    {
        notifier = std::make_unique<TvBackgroundNotifier>(backgrounds, &preferences, signedIn);
        QObject::connect(notifier.get(), &TvBackgroundNotifier::stateChanged, notifier.get(),
                         [this](const TvBackgroundState &, const TvBackgroundState &current) { published << current; });
        return *notifier;
    }
    const TvBackgroundState &state() const { return notifier->state(); }

    void store(const QString &id, const QString &url, std::optional<QString> mediaType = std::nullopt)
    {
        preferences.values.insert(TvBackgroundNotifier::idKey, id);
        preferences.values.insert(TvBackgroundNotifier::urlKey, url);
        if (mediaType)
            preferences.values.insert(TvBackgroundNotifier::mediaTypeKey, *mediaType);
    }
    std::optional<QString> stored(const QString &key) const { return preferences.get<QString>(key); }

    static QString path() { return DevServer::api(u"/tv/backgrounds"_s); }
    int catalogueRequests() const { return int(server.requestsTo("GET", path()).size()); }
    void answerNext(const QJsonArray &list) { server.enqueue("GET", path(), DevAnswer::data(list)); }
    // Before a check that nothing changed: a round trip of the test's own
    // through the notifier's client, so that every request sent so far has
    // been answered and what the answers set off has run.
    void settle() { roundTrip(api); }
};

QJsonObject row(const QString &id, const QString &url, const QString &mediaType = u"image"_s)
{
    return {{u"background_id"_s, id}, {u"title"_s, id}, {u"image_url"_s, url}, {u"media_type"_s, mediaType}};
}

} // namespace

class TestTvBackgroundNotifier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // With no complete selection stored, creation fetches the catalogue once
    // and makes its first entry the selection, stored whole.
    void createdWithNothingStored_data()
    {
        QTest::addColumn<QString>("storedId"); // empty: not stored
        QTest::addColumn<QString>("storedUrl");
        QTest::newRow("nothing") << QString() << QString();
        QTest::newRow("only the id") << u"bg-old"_s << QString();
        QTest::newRow("only the address") << QString() << u"http://127.0.0.1/old.jpg"_s;
    }
    void createdWithNothingStored()
    {
        QFETCH(QString, storedId);
        QFETCH(QString, storedUrl);
        BackgroundFixture f;
        if (!storedId.isEmpty())
            f.preferences.values.insert(TvBackgroundNotifier::idKey, storedId);
        if (!storedUrl.isEmpty())
            f.preferences.values.insert(TvBackgroundNotifier::urlKey, storedUrl);
        f.create();

        QTRY_VERIFY(f.state().hasSelection());
        QCOMPARE(f.catalogueRequests(), 1);
        QCOMPARE(f.state().backgrounds.size(), 8);
        const TvBackground first = f.state().backgrounds.first();
        QCOMPARE(first.backgroundId, firstDemoId);
        QCOMPARE(f.state().selectedBackgroundId, first.backgroundId);
        QCOMPARE(f.state().selectedBackgroundUrl, first.imageUrl);
        QCOMPARE(f.state().selectedMediaType, first.mediaType);
        // The list arrived first, then the selection; the flags untouched.
        QCOMPARE(f.published.size(), 2);
        QVERIFY(!f.published.first().hasSelection() && f.published.first().backgrounds.size() == 8);
        QVERIFY(!f.state().isLoading && !f.state().errorMessage);
        QCOMPARE(f.preferences.changes,
                 (QStringList{u"set tv_bg_id ["_s + firstDemoId + u']', u"set tv_bg_url ["_s + firstDemoId + u']',
                              u"set tv_bg_media_type ["_s + firstDemoId + u']', u"flush"_s}));
        QCOMPARE(f.stored(TvBackgroundNotifier::urlKey), first.imageUrl);
        QCOMPARE(f.stored(TvBackgroundNotifier::mediaTypeKey), u"image"_s);
    }

    // An empty catalogue or a failure selects nothing and changes nothing.
    void defaultSelectionWithoutEntries_data()
    {
        QTest::addColumn<bool>("fails");
        QTest::newRow("empty catalogue") << false;
        QTest::newRow("server failure") << true;
    }
    void defaultSelectionWithoutEntries()
    {
        QFETCH(bool, fails);
        BackgroundFixture f;
        QSignalSpy answered(&f.server, &DevServer::answered);
        if (fails)
            f.server.enqueue("GET", BackgroundFixture::path(), DevAnswer::error(500, u"INTERNAL"_s));
        else
            f.answerNext({});
        LogCapture log;
        f.create();

        QTRY_COMPARE(answered.count(), 1);
        if (fails)
            QTRY_VERIFY(log.contains(u"TV 기본 배경 설정 실패: "_s));
        f.settle();
        QVERIFY(f.published.isEmpty());
        QCOMPARE(f.state(), TvBackgroundState());
        QVERIFY(f.preferences.changes.isEmpty());
    }

    // A stored selection comes back at once without any server call, even
    // one the catalogue no longer lists.
    void createdWithStoredSelection_data()
    {
        QTest::addColumn<QString>("mediaType"); // empty: not stored
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("isVideo");
        QTest::newRow("a video") << u"video"_s << u"video"_s << true;
        QTest::newRow("an image") << u"image"_s << u"image"_s << false;
        QTest::newRow("no media type is an image") << QString() << u"image"_s << false;
    }
    void createdWithStoredSelection()
    {
        QFETCH(QString, mediaType);
        QFETCH(QString, shown);
        QFETCH(bool, isVideo);
        BackgroundFixture f;
        f.store(u"bg-gone"_s, u"http://127.0.0.1/gone.mp4"_s,
                mediaType.isEmpty() ? std::nullopt : std::optional<QString>(mediaType));
        TvBackgroundNotifier &notifier = f.create();

        QCOMPARE(f.state().selectedBackgroundId, u"bg-gone"_s);
        QCOMPARE(f.state().selectedBackgroundUrl, u"http://127.0.0.1/gone.mp4"_s);
        QCOMPARE(f.state().selectedMediaType, shown);
        QCOMPARE(notifier.isVideo(), isVideo);
        QVERIFY(notifier.hasSelection());
        QVERIFY(f.state().backgrounds.isEmpty());
        f.settle();
        QCOMPARE(f.catalogueRequests(), 0);
        QVERIFY(f.preferences.changes.isEmpty());
    }

    // The first fetch after a restore compares the stored id with the
    // catalogue: listed keeps what was stored (even when the catalogue now
    // gives another address), not listed clears it, and an empty catalogue
    // lists nothing.
    void fetchAfterRestore_data()
    {
        QTest::addColumn<QString>("storedId");
        QTest::addColumn<QJsonArray>("catalogue");
        QTest::addColumn<bool>("kept");

        const QJsonArray list{row(u"bg-a"_s, u"http://127.0.0.1/a-new.jpg"_s),
                              row(u"bg-b"_s, u"http://127.0.0.1/b.mp4"_s, u"video"_s)};
        QTest::newRow("listed, another address") << u"bg-a"_s << list << true;
        QTest::newRow("listed second") << u"bg-b"_s << list << true;
        QTest::newRow("not listed") << u"bg-gone"_s << list << false;
        QTest::newRow("empty refresh") << u"bg-a"_s << QJsonArray() << false;
    }
    void fetchAfterRestore()
    {
        QFETCH(QString, storedId);
        QFETCH(QJsonArray, catalogue);
        QFETCH(bool, kept);
        BackgroundFixture f;
        f.store(storedId, u"http://127.0.0.1/stored.mp4"_s, u"video"_s);
        TvBackgroundNotifier &notifier = f.create();
        f.answerNext(catalogue);

        wait(notifier.fetchBackgrounds());
        QCOMPARE(f.catalogueRequests(), 1);
        QCOMPARE(f.state().backgrounds.size(), catalogue.size());
        QVERIFY(!f.state().isLoading && !f.state().errorMessage);
        // The media type stays stored either way.
        QCOMPARE(f.stored(TvBackgroundNotifier::mediaTypeKey), u"video"_s);
        if (kept) {
            QCOMPARE(f.state().selectedBackgroundId, storedId);
            QCOMPARE(f.state().selectedBackgroundUrl, u"http://127.0.0.1/stored.mp4"_s);
            QVERIFY(notifier.isVideo());
            QVERIFY(f.preferences.changes.isEmpty());
            QCOMPARE(f.stored(TvBackgroundNotifier::urlKey), u"http://127.0.0.1/stored.mp4"_s);
            return;
        }
        QVERIFY(!notifier.hasSelection());
        QVERIFY(!notifier.isVideo());
        QCOMPARE(f.state().selectedMediaType, u"image"_s);
        // The state was cleared before the keys went.
        QCOMPARE(f.preferences.changes,
                 (QStringList{u"remove tv_bg_id []"_s, u"remove tv_bg_url []"_s, u"flush"_s}));
        QCOMPARE(f.stored(TvBackgroundNotifier::idKey), std::nullopt);
        QCOMPARE(f.stored(TvBackgroundNotifier::urlKey), std::nullopt);
    }

    // A failed fetch ends the loading; it says why only while there is no
    // list to show: an ApiException's own text, anything else the fixed one
    // (and only that is logged). The loading flag rises only without a list.
    void fetchFailure_data()
    {
        QTest::addColumn<bool>("withList");
        QTest::addColumn<bool>("apiFailure");
        QTest::newRow("without a list, server failure") << false << true;
        QTest::newRow("without a list, bad entry") << false << false;
        QTest::newRow("with a list, server failure") << true << true;
        QTest::newRow("with a list, bad entry") << true << false;
    }
    void fetchFailure()
    {
        QFETCH(bool, withList);
        QFETCH(bool, apiFailure);
        BackgroundFixture f;
        f.store(firstDemoId, u"http://127.0.0.1/stored.jpg"_s);
        TvBackgroundNotifier &notifier = f.create();
        if (withList) {
            wait(notifier.fetchBackgrounds());
        } else {
            // An earlier failure's text goes when the next fetch starts.
            f.server.enqueue("GET", BackgroundFixture::path(), DevAnswer::error(503, u"MAINTENANCE"_s));
            wait(notifier.fetchBackgrounds());
            QVERIFY(f.state().errorMessage.has_value());
        }
        const TvBackgroundState before = f.state();
        f.published.clear();

        DevHold *hold = f.server.holdNext("GET", BackgroundFixture::path());
        LogCapture log;
        QCoro::Task<> fetch = notifier.fetchBackgrounds();
        QTRY_VERIFY(hold->hasArrived());
        QCOMPARE(notifier.isLoading(), !withList);
        QCOMPARE(f.state().errorMessage, withList ? before.errorMessage : std::nullopt);
        QCOMPARE(f.state().backgrounds, before.backgrounds);

        QJsonObject untitled = row(u"bg-x"_s, u"http://127.0.0.1/x.jpg"_s);
        untitled.remove(u"title"_s);
        hold->release(apiFailure ? DevAnswer::error(500, u"INTERNAL"_s)
                                 : DevAnswer::data(QJsonArray{row(u"bg-a"_s, u"http://127.0.0.1/a.jpg"_s), untitled}));
        wait(std::move(fetch));

        QVERIFY(!notifier.isLoading());
        QCOMPARE(f.state().backgrounds, before.backgrounds);
        const QString expected = apiFailure ? ApiException::_userMessage(ApiExceptionType::serverError, u"INTERNAL"_s)
                                            : u"배경 이미지를 불러올 수 없습니다."_s;
        QCOMPARE(f.state().errorMessage, withList ? std::nullopt : std::optional<QString>(expected));
        QCOMPARE(log.contains(u"TV 배경 이미지 조회 에러: "_s), !apiFailure);
        // A failure never touches the selection.
        QCOMPARE(f.state().selectedBackgroundId, before.selectedBackgroundId);
        QVERIFY(f.preferences.changes.isEmpty());
    }

    // Select and clear change the state first, then the keys in order;
    // a failed write leaves the new state and is logged.
    void selectAndClear_data()
    {
        QTest::addColumn<bool>("writesFail");
        QTest::newRow("written") << false;
        QTest::newRow("the disk refuses") << true;
    }
    void selectAndClear()
    {
        QFETCH(bool, writesFail);
        BackgroundFixture f;
        f.store(u"bg-old"_s, u"http://127.0.0.1/old.jpg"_s, u"image"_s);
        TvBackgroundNotifier &notifier = f.create();
        f.preferences.failWrites = writesFail;

        TvBackground video;
        video.backgroundId = u"bg-v"_s;
        video.title = u"비"_s;
        video.imageUrl = u"http://127.0.0.1/v.mp4"_s;
        video.mediaType = u"video"_s;
        LogCapture log;
        wait(notifier.selectBackground(video));
        QCOMPARE(f.preferences.changes, (QStringList{u"set tv_bg_id [bg-v]"_s, u"set tv_bg_url [bg-v]"_s,
                                                     u"set tv_bg_media_type [bg-v]"_s, u"flush"_s}));
        QCOMPARE(notifier.selectedBackgroundUrl(), video.imageUrl);
        QVERIFY(notifier.isVideo());
        QCOMPARE(f.published.size(), 1);
        QCOMPARE(log.contains(u"TV 배경 설정 저장 실패: "_s), writesFail);

        f.preferences.changes.clear();
        wait(notifier.clearSelection());
        QCOMPARE(f.preferences.changes, (QStringList{u"remove tv_bg_id []"_s, u"remove tv_bg_url []"_s, u"flush"_s}));
        QVERIFY(!notifier.hasSelection());
        QVERIFY(!notifier.isVideo());
        QCOMPARE(f.stored(TvBackgroundNotifier::mediaTypeKey), u"video"_s);
        QCOMPARE(log.contains(u"TV 배경 설정 삭제 실패: "_s), writesFail);
        QCOMPARE(f.catalogueRequests(), 0);
    }

    // The notifier may go while its catalogue request waits: the answer
    // then finds nothing to write to.
    void destroyedWhileFetchWaits_data()
    {
        QTest::addColumn<bool>("atCreation");
        QTest::newRow("default selection") << true;
        QTest::newRow("picker's fetch") << false;
    }
    void destroyedWhileFetchWaits()
    {
        QFETCH(bool, atCreation);
        BackgroundFixture f;
        if (!atCreation)
            f.store(firstDemoId, u"http://127.0.0.1/stored.jpg"_s);
        DevHold *hold = f.server.holdNext("GET", BackgroundFixture::path());
        QSignalSpy answered(&f.server, &DevServer::answered);
        LogCapture log;
        TvBackgroundNotifier &notifier = f.create();
        std::optional<QCoro::Task<>> fetch;
        if (!atCreation)
            fetch.emplace(notifier.fetchBackgrounds());
        QTRY_VERIFY(hold->hasArrived());

        f.notifier.reset();
        f.preferences.changes.clear();
        hold->release(DevAnswer::data(QJsonArray{row(u"bg-a"_s, u"http://127.0.0.1/a.jpg"_s)}));
        if (fetch)
            wait(std::move(*fetch));
        QTRY_COMPARE(answered.count(), 1);
        f.settle();
        QVERIFY(f.preferences.changes.isEmpty());
        QVERIFY(!log.contains(u"TV "_s));
    }

    // The default selection needs an account: signed out, creation asks
    // nothing, and the next sign-in fetches once; signed in, at once. A
    // stored selection never asks.
    void defaultSelectionWaitsForSignIn_data()
    {
        QTest::addColumn<bool>("signedInFirst");
        QTest::addColumn<bool>("stored");
        QTest::newRow("signed out, nothing stored") << false << false;
        QTest::newRow("signed in, nothing stored") << true << false;
        QTest::newRow("signed out, a selection stored") << false << true;
    }
    void defaultSelectionWaitsForSignIn()
    {
        QFETCH(bool, signedInFirst);
        QFETCH(bool, stored);
        ServerContainer f;
        if (stored) {
            f.preferences->values.insert(TvBackgroundNotifier::idKey, u"bg-kept"_s);
            f.preferences->values.insert(TvBackgroundNotifier::urlKey, u"http://127.0.0.1/kept.jpg"_s);
        }
        const auto requests = [&f] { return f.server.requestsTo("GET", DevServer::api(u"/tv/backgrounds"_s)).size(); };
        if (signedInFirst)
            wait(f.auth().deviceCodeLogin(u"1234"_s));

        TvBackgroundNotifier &notifier = f.container->tvBackgroundProvider();
        if (signedInFirst) {
            QTRY_COMPARE(notifier.selectedBackgroundId(), firstDemoId);
            QCOMPARE(requests(), 1);
            return;
        }
        ApiClient &client = f.container->apiClientProvider();
        f.roundTrip(client); // a request would have come before it
        QCOMPARE(requests(), 0);
        QCOMPARE(f.auth().sessionExpiredMessageText(), QString());

        wait(f.auth().deviceCodeLogin(u"1234"_s));
        QVERIFY(f.auth().isAuthenticated());
        if (stored) {
            f.roundTrip(client); // a request would have come before it
            QCOMPARE(requests(), 0);
            QCOMPARE(notifier.selectedBackgroundId(), u"bg-kept"_s);
            return;
        }
        QTRY_COMPARE(notifier.selectedBackgroundId(), firstDemoId);
        QCOMPARE(requests(), 1);
        QCOMPARE(f.preferences->get<QString>(TvBackgroundNotifier::idKey), firstDemoId);

        // Once: a later sign-in asks nothing more.
        wait(f.auth().logout());
        wait(f.auth().deviceCodeLogin(u"1234"_s));
        f.roundTrip(client); // a request would have come before it
        QCOMPARE(requests(), 1);
    }

    // A choice made while the default selection waits for the sign-in wins.
    void choiceBeforeSignInWins()
    {
        BackgroundFixture f(false);
        TvBackgroundNotifier &notifier = f.create(false);
        TvBackground chosen;
        chosen.backgroundId = u"bg-chosen"_s;
        chosen.title = u"선택"_s;
        chosen.imageUrl = u"http://127.0.0.1/chosen.jpg"_s;
        wait(notifier.selectBackground(chosen));

        wait(f.service.verifyDeviceCode(u"1234"_s));
        notifier.setSignedIn(true);
        f.settle();
        QCOMPARE(f.catalogueRequests(), 0);
        QCOMPARE(notifier.selectedBackgroundId(), u"bg-chosen"_s);
    }
};

QTEST_GUILESS_MAIN(TestTvBackgroundNotifier)
#include "tst_tv_background_notifier.moc"
