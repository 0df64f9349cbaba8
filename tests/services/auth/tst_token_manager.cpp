/*
 * Checks how TokenManager keeps the sign-in record, a single JSON object under one key, with a
 * copy cached after the first read. A MemoryKeyStore plays the keychain: tests seed its items,
 * make chosen reads, writes or removes fail, delay operations, and compare its ordered call log.
 * Many checks rest on that log, because it shows whether an answer came from the cache or from the
 * store. The later tests start several tasks before waiting for one, to pin down how reads, saves
 * and sign-outs behave when they overlap.
 */
#include "task_wait.h"
#include "memory_key_store.h"

#include "models/user.h"
#include "services/auth/token_manager.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {


const QString blobKey = QString::fromLatin1(TokenManager::blobKey);
// The order matters: the clearing tests build their expected call log from this list and compare
// it entry by entry.
const QStringList legacyKeys = {"lumo_access_token", "lumo_refresh_token", "lumo_user_id",
                                "lumo_user_info",    "lumo_store_id",      "lumo_device_id"};

// Reads the store directly, past the manager and its cache, to show what was really written. A
// missing item or text that isn't a JSON object gives an empty object.
QJsonObject storedRecord(const MemoryKeyStore &store)
{
    return QJsonDocument::fromJson(store.items.value(blobKey).toUtf8()).object();
}

const User someone{"u-1", "a@b.kr", "가게", std::nullopt, "kakao"};

} // namespace

class TestTokenManager : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Damaged records must cost as little as possible: a bad member reads as nothing while its
    // neighbours still load, and a record that can't be parsed at all reads as empty instead of
    // raising an error.
    void readsStoredRecord_data()
    {
        QTest::addColumn<QString>("stored"); // a null text: no keychain item
        QTest::addColumn<bool>("readFails");
        QTest::addColumn<QString>("accessToken"); // empty: nothing
        QTest::addColumn<QString>("refreshToken");
        QTest::addColumn<QString>("storeId");
        QTest::addColumn<bool>("hasUser");

        // The user is JSON text stored as a string member, so it is encoded twice: once by
        // toJsonText and again as part of the outer record.
        const QString user = QString::fromUtf8(QJsonDocument(QJsonObject{{"userInfo", someone.toJsonText()}}).toJson());
        QTest::newRow("no item") << QString() << false << "" << "" << "" << false;
        // Unlike the null text above, this inserts an item whose value is empty; both must read as
        // nothing.
        QTest::newRow("empty text") << "" << false << "" << "" << "" << false;
        // An empty token counts as no token, yet the refresh token beside it is still returned.
        QTest::newRow("empty access token") << R"({"accessToken": "", "refreshToken": "r"})" << false << "" << "r"
                                            << "" << false;
        QTest::newRow("userInfo not JSON")
            << R"({"accessToken": "a", "refreshToken": "r", "userInfo": "not json"})" << false << "a" << "r" << "" << false;
        // The inner text parses, but its user_id is a number, so the user is rejected while the
        // access token survives.
        QTest::newRow("userInfo not a valid user")
            << "{\"accessToken\": \"a\", \"userInfo\": \"{\\\"user_id\\\": 7}\"}" << false << "a" << "" << "" << false;
        QTest::newRow("userInfo valid") << user << false << "" << "" << "" << true;
        // Numbers are accepted where text is expected and come back as their text: 42 as "42" and,
        // in the next row, 2.5 as "2.5".
        QTest::newRow("number member") << R"({"accessToken": "a", "storeId": 42})" << false << "a" << "" << "42" << false;
        QTest::newRow("fraction member") << R"({"storeId": 2.5})" << false << "" << "" << "2.5" << false;
        QTest::newRow("null member") << R"({"accessToken": null, "storeId": "s"})" << false << "" << "" << "s" << false;
        QTest::newRow("not JSON") << "accessToken=a" << false << "" << "" << "" << false;
        QTest::newRow("not an object") << R"(["a"])" << false << "" << "" << "" << false;
        // The item is there but can't be read. The getters answer with nothing and let no error
        // through.
        QTest::newRow("keychain read fails") << R"({"accessToken": "a"})" << true << "" << "" << "" << false;
    }

    void readsStoredRecord()
    {
        QFETCH(QString, stored);
        QFETCH(bool, readFails);
        QFETCH(QString, accessToken);
        QFETCH(QString, refreshToken);
        QFETCH(QString, storeId);
        QFETCH(bool, hasUser);

        MemoryKeyStore store;
        if (!stored.isNull())
            store.items.insert(blobKey, stored);
        if (readFails)
            store.failingReads << blobKey;
        TokenManager tokens(store);

        // The table writes "nothing" as an empty text, while the getters return an empty optional;
        // this converts one to the other.
        const auto orNothing = [](const QString &text) { return text.isEmpty() ? std::nullopt : std::optional(text); };
        QCOMPARE(wait(tokens.getAccessToken()), orNothing(accessToken));
        QCOMPARE(wait(tokens.getRefreshToken()), orNothing(refreshToken));
        QCOMPARE(wait(tokens.getStoreId()), orNothing(storeId));
        QCOMPARE(wait(tokens.getDeviceId()), std::nullopt);
        // Only the access token decides this: the row with an empty access token and the refresh
        // token "r" expects false.
        QCOMPARE(wait(tokens.hasTokens()), !accessToken.isEmpty());
        const auto user = wait(tokens.getUserInfo());
        QCOMPARE(user.has_value(), hasUser);
        if (hasUser)
            QCOMPARE(*user, someone);
        // The first read fills the cache, whatever it found.
        QCOMPARE(store.calls, QStringList{"read " + blobKey});
    }

    void saveKeepsOtherMembers_data()
    {
        QTest::addColumn<bool>("tokensFirst");
        QTest::newRow("store id after tokens") << true;
        QTest::newRow("tokens after store id") << false;
    }

    // Each save must merge into the stored record instead of replacing it, in either order. The
    // seeded device id is touched by neither save, so it shows whether unrelated members survive.
    void saveKeepsOtherMembers()
    {
        QFETCH(bool, tokensFirst);
        MemoryKeyStore store;
        store.items.insert(blobKey, R"({"deviceId": "d-1"})");
        {
            TokenManager tokens(store);
            if (tokensFirst) {
                wait(tokens.saveTokens("a", "r"));
                wait(tokens.saveStoreId("s"));
            } else {
                wait(tokens.saveStoreId("s"));
                wait(tokens.saveTokens("a", "r"));
            }
        }
        // A fresh manager sees what the keychain holds, not an old cache.
        TokenManager restarted(store);
        QCOMPARE(wait(restarted.getAccessToken()), std::optional<QString>("a"));
        QCOMPARE(wait(restarted.getRefreshToken()), std::optional<QString>("r"));
        QCOMPARE(wait(restarted.getStoreId()), std::optional<QString>("s"));
        QCOMPARE(wait(restarted.getDeviceId()), std::optional<QString>("d-1"));
    }

    void userInfoRoundTrip()
    {
        MemoryKeyStore store;
        TokenManager tokens(store);
        User user = someone;
        // Fills a field that the shared user leaves empty, so the round trip covers it as well.
        user.profileImage = "https://img/1.png";
        wait(tokens.saveUserInfo(user));
        QCOMPARE(storedRecord(store).value("userInfo").toString(), user.toJsonText());
        // A new manager has no cache, so the user must come from the store. The temporary lives
        // until the end of the full expression, which is long enough for the wait to finish.
        QCOMPARE(wait(TokenManager(store).getUserInfo()), std::optional(user));
    }

    // Two saves started together: the keychain must end with both, even when
    // the first write is the slower one.
    void overlappingSavesBothLand_data()
    {
        QTest::addColumn<bool>("cacheLoaded");
        QTest::newRow("cache loaded") << true;
        QTest::newRow("first use") << false;
    }

    void overlappingSavesBothLand()
    {
        QFETCH(bool, cacheLoaded);
        MemoryKeyStore store;
        store.items.insert(blobKey, R"({"userId": "u-1"})");
        TokenManager tokens(store);
        // Fills the cache up front, so the saves below need no read of their own. In the other row
        // they start while the record is still unread.
        if (cacheLoaded)
            wait(tokens.getAccessToken());
        // Set after the optional load, so that the load doesn't use up a delay. With the cache
        // loaded, the first write is the slow one; if the two writes could overlap, it would land
        // last and wipe out the store id.
        store.delaysMs = {40, 0, 40, 0};

        // QCoro tasks start running when they are created, so both saves are under way before
        // either is waited for.
        auto first = tokens.saveTokens("a", "r");
        auto second = tokens.saveStoreId("s");
        wait(std::move(first));
        wait(std::move(second));

        const auto record = storedRecord(store);
        QCOMPARE(record.value("accessToken").toString(), "a");
        QCOMPARE(record.value("refreshToken").toString(), "r");
        QCOMPARE(record.value("storeId").toString(), "s");
        // This member was there before both saves, so a save that wrote before the record was read
        // would lose it.
        QCOMPARE(record.value("userId").toString(), "u-1");
    }

    void failedWriteReachesCallerButCacheKeepsChange()
    {
        MemoryKeyStore store;
        store.failingWrites << blobKey;
        TokenManager tokens(store);
        // The error surfaces when the task is waited for, so a caller who drops the task would not
        // see it.
        QVERIFY_THROWS_EXCEPTION(SecureKeyStoreError, wait(tokens.saveTokens("a", "r")));
        // The change stays in memory after the failed write, so the running session can go on
        // using the new token.
        QCOMPARE(wait(tokens.getAccessToken()), std::optional<QString>("a"));
    }

    void clearDeletesMainKeyThenOlderKeys_data()
    {
        QTest::addColumn<QString>("failingOlderKey");
        QTest::newRow("all succeed") << QString();
        QTest::newRow("one older key fails") << "lumo_user_id";
        QTest::newRow("first older key fails") << "lumo_access_token";
    }

    // One older key that can't be deleted must neither stop the remaining deletions nor fail the
    // sign-out.
    void clearDeletesMainKeyThenOlderKeys()
    {
        QFETCH(QString, failingOlderKey);
        MemoryKeyStore store;
        store.items.insert(blobKey, R"({"accessToken": "a"})");
        for (const auto &key : legacyKeys)
            store.items.insert(key, "old");
        if (!failingOlderKey.isNull())
            store.failingRemoves << failingOlderKey;
        TokenManager tokens(store);
        // Loads the cache first, so that clearing has something to forget. The log is emptied
        // afterwards and then holds only the calls made by the clearing.
        QVERIFY(wait(tokens.hasTokens()));
        store.calls.clear();

        wait(tokens.clearTokens());

        QStringList expected{"remove " + blobKey};
        for (const auto &key : legacyKeys)
            expected << "remove " + key;
        QCOMPARE(store.calls, expected);
        // Only the key whose removal failed may be left; with no failure the store ends up empty.
        QCOMPARE(store.items.keys(), failingOlderKey.isNull() ? QStringList() : QStringList{failingOlderKey});

        // The cache is gone: the next read asks the keychain again.
        QCOMPARE(wait(tokens.getAccessToken()), std::nullopt);
        QCOMPARE(store.calls.last(), "read " + blobKey);
    }

    // The keychain refuses to delete the record: sign-out still succeeds and
    // the rest of the run behaves as signed out, without reading the old
    // record back.
    void failedMainDeleteStillSignsOut()
    {
        MemoryKeyStore store;
        store.items.insert(blobKey, R"({"accessToken": "a", "refreshToken": "r", "storeId": "s"})");
        store.failingRemoves << blobKey;
        TokenManager tokens(store);
        // Puts the record into the cache, so the later checks prove that it was dropped from
        // memory too.
        QVERIFY(wait(tokens.hasTokens()));
        store.calls.clear();

        wait(tokens.clearTokens());

        QStringList expected{"remove " + blobKey};
        for (const auto &key : legacyKeys)
            expected << "remove " + key;
        QCOMPARE(store.calls, expected);
        QVERIFY(store.items.contains(blobKey));
        QVERIFY(!wait(tokens.hasTokens()));
        QCOMPARE(wait(tokens.getRefreshToken()), std::nullopt);
        QCOMPARE(wait(tokens.getStoreId()), std::nullopt);
        // The log hasn't grown since the clearing: the three questions above were answered without
        // a read, which would have found the old record still in the store.
        QCOMPARE(store.calls, expected);

        // The next sign-in replaces the stale item with only its own members.
        wait(tokens.saveTokens("a2", "r2"));
        const auto record = storedRecord(store);
        QCOMPARE(record.value("accessToken").toString(), "a2");
        // The stale item still held the store id "s". Merging the new tokens into it would carry
        // that over to the next sign-in.
        QVERIFY(!record.contains("storeId"));
    }

    // A read racing a sign-out must not bring the old record back into the
    // cache, whether it was asked for just before or just after clearTokens.
    void readRacingClearFindsNothing_data()
    {
        QTest::addColumn<bool>("readFirst");
        QTest::addColumn<bool>("removeFails");
        QTest::newRow("read, then clear") << true << false;
        QTest::newRow("clear, then read") << false << false;
        QTest::newRow("read, then clear that fails") << true << true;
        QTest::newRow("clear that fails, then read") << false << true;
    }

    void readRacingClearFindsNothing()
    {
        QFETCH(bool, readFirst);
        QFETCH(bool, removeFails);
        MemoryKeyStore store;
        store.items.insert(blobKey, R"({"accessToken": "a"})");
        if (removeFails)
            store.failingRemoves << blobKey;
        TokenManager tokens(store);
        // Whatever reaches the keychain first is slow.
        store.delaysMs = {40};

        // The read starts either before or after the clearing, so the optional leaves room to
        // create its task at the right moment.
        std::optional<QCoro::Task<std::optional<QString>>> read;
        if (readFirst)
            read.emplace(tokens.getAccessToken());
        auto clear = tokens.clearTokens();
        if (!readFirst)
            read.emplace(tokens.getAccessToken());
        wait(std::move(clear));
        const auto racing = wait(std::move(*read));

        // A read asked for after the clearing must find nothing. One asked for before it may
        // answer either way, so its result isn't checked; the calls below check what remains once
        // both are done.
        if (!readFirst)
            QCOMPARE(racing, std::nullopt);
        QCOMPARE(wait(tokens.getAccessToken()), std::nullopt);
        QVERIFY(!wait(tokens.hasTokens()));
    }

    // A save asked for before a sign-out whose first read is still under way
    // is overtaken by the sign-out: nothing is left behind in the keychain.
    void saveBeforeClearDoesNotOutliveIt()
    {
        MemoryKeyStore store;
        TokenManager tokens(store);
        // Slows the read that the save needs before it can write, so the sign-out arrives while
        // the save is still waiting.
        store.delaysMs = {40};
        auto save = tokens.saveTokens("a", "r");
        auto clear = tokens.clearTokens();
        // The save has to finish without an error even though the sign-out overtook it.
        wait(std::move(save));
        wait(std::move(clear));
        QVERIFY(!store.items.contains(blobKey));
        QVERIFY(!wait(tokens.hasTokens()));
    }

    // The start-up's preload is the one keychain read: the restores that ask
    // while it is under way wait for it instead of reading again.
    void preloadServesReadersBehindIt()
    {
        MemoryKeyStore store;
        store.items.insert(blobKey, R"({"accessToken": "a", "storeId": "s-1"})");
        TokenManager tokens(store);
        store.delaysMs = {40};
        // Nothing is waited for here, so the read is still pending when the next two questions are
        // asked.
        tokens.preload();
        auto hasTokens = tokens.hasTokens();
        auto storeId = tokens.getStoreId();
        QVERIFY(wait(std::move(hasTokens)));
        QCOMPARE(wait(std::move(storeId)), std::optional<QString>("s-1"));
        // A single entry in the log proves that both questions shared the preload's read.
        QCOMPARE(store.calls, QStringList{"read " + blobKey});
    }

    // Each run's store, and each test's, reads its own keychain only.
    void eachStoreReadsItsOwnKeychain()
    {
        MemoryKeyStore first;
        MemoryKeyStore second;
        second.items.insert(blobKey, R"({"accessToken": "b"})");
        TokenManager firstTokens(first);
        // Read first and found empty. If managers shared a cache, this empty result would hide the
        // "b" that the second one must find.
        QCOMPARE(wait(firstTokens.getAccessToken()), std::nullopt);
        TokenManager secondTokens(second);
        QCOMPARE(wait(secondTokens.getAccessToken()), std::optional<QString>("b"));
    }
};

// The core application's event loop is enough for the delayed tasks; no GUI is needed.
QTEST_GUILESS_MAIN(TestTokenManager)
#include "tst_token_manager.moc"
