/*
 * Exercises the store service against a loopback server: creating, reading and editing a store,
 * saving preferences and listing presets. A StoreFixture signs in with a device code, where 2468
 * gives a user without a store and 1234 the owner of store-1234. Outcomes are checked through the
 * returned value or error, the requests the server recorded and the store id kept in the token
 * storage. That id steers getMyStore(): without one it asks /stores/me, with one it asks for the
 * store by its id. Tests that need an unusual answer queue it on the server before making the
 * call.
 */
#include "auth_fixture.h"
#include "task_wait.h"

#include "services/store/store_service.h"
#include "utils/format_error.h"

#include <QJsonArray>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// A store service of a user signed in on the loopback server.
struct StoreFixture : AuthFixture {
    // The sign-in runs in the constructor body, when the members are already built, so a test
    // starts with an account in place.
    explicit StoreFixture(const QString &code)
    {
        wait(service.verifyDeviceCode(code));
    }

    // Works on the same token storage that storedId() reads, so an id saved by a service call is
    // visible to the test.
    StoreService stores{api, tokens};

    std::optional<QString> storedId() { return wait(tokens.getStoreId()); }
    // The path is written as the tests use it, such as "/stores/me", and goes through
    // DevServer::api() before it is compared.
    qsizetype requests(const QByteArray &method, const QString &path) const
    {
        return server.requestsTo(method, DevServer::api(path)).size();
    }
};

// Returns the exception by value so that a test can check its fields one by one. A call that
// succeeds ends in a runtime_error, so a missing refusal cannot pass unnoticed; exceptions of
// other types go through untouched.
ApiException apiFailure(const std::function<void()> &call)
{
    try {
        call();
    } catch (const ApiException &failure) {
        return failure;
    }
    throw std::runtime_error("no ApiException");
}

// Builds an equal request at every call, so the body the server received can be compared with a
// fresh newStore().toJson().
CreateStoreRequest newStore()
{
    return {u"새 카페"_s, u"cafe_study"_s, false, u"서울"_s, std::nullopt, std::nullopt};
}

} // namespace

class TestStoreService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A new user has no store until the onboarding creates one; a second
    // create is refused, and from then on the stored id is asked for.
    void newUserCreatesOneStore()
    {
        StoreFixture f(u"2468"_s);
        // No id is stored yet, so this read goes to /stores/me and is counted there at the end of
        // the test.
        const ApiException none = apiFailure([&] { wait(f.stores.getMyStore()); });
        QCOMPARE(none.code, std::optional<QString>(u"STORE_NOT_FOUND"_s));
        QVERIFY(none.type == ApiExceptionType::notFound);
        QCOMPARE(f.storedId(), std::nullopt);

        const StoreResponse created = wait(f.stores.createStore(newStore()));
        QCOMPARE(f.lastBody("POST", "/stores"), newStore().toJson());
        QCOMPARE(created.storeName, u"새 카페");
        QCOMPARE(created.businessType, u"cafe_study");
        QCOMPARE(created.storeAddress, std::optional<QString>(u"서울"_s));
        // Creating a store saves the id from the answer; the last read of this test depends on it.
        QCOMPARE(f.storedId(), std::optional<QString>(created.storeId));

        const ApiException again = apiFailure([&] { wait(f.stores.createStore(newStore())); });
        QCOMPARE(again.code, std::optional<QString>(u"STORE_ALREADY_EXISTS"_s));
        QVERIFY(again.type == ApiExceptionType::conflict);
        QCOMPARE(again.statusCode, std::optional<int>(409));

        QCOMPARE(wait(f.stores.getMyStore()), created);
        // The one request to /stores/me is the failed read at the start. The later read found a
        // stored id and went to the store's own path.
        QCOMPARE(f.requests("GET", "/stores/me"), 1);
        QCOMPARE(f.requests("GET", "/stores/" + created.storeId), 1);
    }

    // Once the store exists the user is no longer new at the next sign-in.
    void createdStoreEndsTheNewUser()
    {
        StoreFixture f(u"2468"_s);
        // The fixture has signed in once already, so this second sign-in shows that signing in
        // does not by itself end the new-user state.
        QVERIFY(wait(f.service.verifyDeviceCode(u"2468"_s)).authResponse->isNewUser);
        wait(f.stores.createStore(newStore()));
        QVERIFY(!wait(f.service.verifyDeviceCode(u"2468"_s)).authResponse->isNewUser);
    }

    // The server's refusals of bodies without what it needs. For the
    // preferences, "type" is the lyrics choice.
    void refusedBodies_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("code");
        // A row breaks one value and keeps the others it sends valid, so the expected code can be
        // traced to that value. The preferences row leaves the name unused.
        QTest::newRow("create, blank name") << "create" << " " << "bar" << "MISSING_STORE_NAME";
        QTest::newRow("create, no type") << "create" << "가게" << "" << "MISSING_BUSINESS_TYPE";
        QTest::newRow("create, unknown type") << "create" << "가게" << "x" << "INVALID_BUSINESS_TYPE";
        // An empty name here and a single space in the create row lead to the same code.
        QTest::newRow("update, blank name") << "update" << "" << "bar" << "MISSING_STORE_NAME";
        QTest::newRow("preferences, unknown lyrics") << "preferences" << "" << "loud" << "INVALID_LYRICS_PREF";
    }

    void refusedBodies()
    {
        QFETCH(QString, call);
        QFETCH(QString, name);
        QFETCH(QString, type);
        QFETCH(QString, code);
        // Creating needs a user without a store, since an existing one is a reason for refusal of
        // its own; the edits need the owner of store-1234.
        StoreFixture f(call == u"create" ? u"2468"_s : u"1234"_s);
        const ApiException failure = apiFailure([&] {
            if (call == u"create")
                wait(f.stores.createStore({name, type, false, {}, {}, {}}));
            else if (call == u"update")
                wait(f.stores.updateStore(u"store-1234"_s, {name, type, false, {}, {}, {}, {}}));
            else
                wait(f.stores.updatePreferences(u"store-1234"_s, {type, {}, u"밝은"_s, {}}));
        });
        QCOMPARE(failure.code, std::optional<QString>(code));
        // A refused call saves no id, not even when it named a store that exists.
        QCOMPARE(f.storedId(), std::nullopt);
    }

    void returningUserEditsTheStore()
    {
        StoreFixture f(u"1234"_s);
        const StoreResponse store = wait(f.stores.getMyStore());
        QCOMPARE(store.storeId, u"store-1234");
        QCOMPARE(store.storePreferences->mood, u"잔잔한");
        // Reading the user's own store saves its id, just as creating one does.
        QCOMPARE(f.storedId(), std::optional<QString>(u"store-1234"_s));

        const UpdateStoreRequest edit{u"루모 카페 2호점"_s, u"bar"_s, true, {}, {}, {}, u"@lumo"_s};
        const StoreResponse edited = wait(f.stores.updateStore(store.storeId, edit));
        QCOMPARE(f.lastBody("PUT", "/stores/store-1234"), edit.toJson());
        QCOMPARE(edited.storeName, u"루모 카페 2호점");
        // The request carries just the code "bar"; the display name comes back with the answer.
        QCOMPARE(edited.businessTypeName, std::optional<QString>(u"바/펍"_s));
        QCOMPARE(edited.snsUrl, std::optional<QString>(u"@lumo"_s));
        QVERIFY(edited.isUnmanned);
        // Reads the store again to show that the server kept the edit and did not merely echo it.
        QCOMPARE(wait(f.stores.getStore(store.storeId)), edited);

        const UpdatePreferencesRequest preferences{u"instrumental"_s, QStringList{u"jp"_s}, u"집중"_s, u"female"_s};
        const StorePreferences saved = wait(f.stores.updatePreferences(store.storeId, preferences));
        QCOMPARE(f.lastBody("PUT", "/stores/store-1234/preferences"), preferences.toJson());
        QCOMPARE(saved.lyricsPref, u"instrumental");
        QCOMPARE(saved.preferredLanguages, QStringList{u"jp"_s});
        QCOMPARE(saved.mood, u"집중");
        QCOMPARE(saved.preferredVocalType, u"female");
        // The preferences call returns that part alone, so the store is fetched once more to see
        // the saved values in place.
        QCOMPARE(wait(f.stores.getStore(store.storeId)).storePreferences, std::optional(saved));
    }

    void anotherUsersStoreIsNotFound()
    {
        StoreFixture f(u"2468"_s);
        const ApiException failure = apiFailure([&] {
            wait(f.stores.updateStore(u"store-1234"_s, {u"남의 가게"_s, u"bar"_s, false, {}, {}, {}, {}}));
        });
        // The refusal has the same code that a user without any store gets from getMyStore().
        QCOMPARE(failure.code, std::optional<QString>(u"STORE_NOT_FOUND"_s));
        QCOMPARE(f.storedId(), std::nullopt);
    }

    void storeIdIsPercentEncoded()
    {
        StoreFixture f(u"1234"_s);
        // Unencoded, the "?" would start a query and the "#" a fragment.
        const QString id = u"가게 1?x=1#a"_s;
        // These four fields are enough for a store to parse; myStoreMalformed() shows that the
        // name cannot be left out.
        QJsonObject store{{"store_id", id}, {"user_id", "user-1234"}, {"store_name", "n"}, {"business_type", "bar"}};
        f.server.enqueue("GET", DevServer::api("/stores/" + id), DevAnswer::data(store));
        QCOMPARE(wait(f.stores.getStore(id)).storeId, id);
        // The lookup uses the plain id, so finding the request shows that the encoded characters
        // came back as part of the path.
        const auto sent = f.server.requestsTo("GET", DevServer::api("/stores/" + id));
        QCOMPARE(sent.size(), 1);
        QVERIFY(sent.first().query.isEmpty());
        // A plain slash would split the id into two path segments, so it becomes %2F, and the
        // space becomes %20.
        QCOMPARE(StoreService::storePath(u"a/b c"_s), u"/stores/a%2Fb%20c");
    }

    void presetsInServerOrder()
    {
        StoreFixture f(u"2468"_s);
        const QList<PresetResponse> presets = wait(f.stores.getPresets());
        QCOMPARE(presets.size(), 12);
        QCOMPARE(presets.first().businessType, u"cafe_general");
        QCOMPARE(presets.first().defaultMoods, (QStringList{u"잔잔한"_s, u"따뜻한"_s}));
        QCOMPARE(presets.last().businessType, u"convenience");

        // One entry that is no object fails the whole call; it is not skipped.
        f.server.enqueue("GET", DevServer::api("/presets"), DevAnswer::data(QJsonArray{"cafe"}));
        QVERIFY_THROWS_EXCEPTION(FormatError, wait(f.stores.getPresets()));
    }

    // Answers whose envelope is empty: each call's own outcome.
    void emptyEnvelopes_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<QString>("message"); // empty: no ApiException

        // Two forms of emptiness, "data" present but null and "data" absent, which must lead to
        // the same outcome for a call.
        const QJsonValue dataNull = QJsonObject{{"data", QJsonValue::Null}};
        const QJsonValue noData = QJsonObject{};
        const QString store = u"매장 정보를 받을 수 없습니다."_s;
        const QString preferences = u"선호 설정 정보를 받을 수 없습니다."_s;
        QTest::newRow("store, data null") << "getStore" << dataNull << store;
        QTest::newRow("store, no data") << "getStore" << noData << store;
        QTest::newRow("create, data null") << "createStore" << dataNull << store;
        QTest::newRow("update, data null") << "updateStore" << dataNull << store;
        QTest::newRow("preferences, data null") << "updatePreferences" << dataNull << preferences;
        // The envelope is filled here but holds no preferences. That counts as missing data too,
        // with the same message as an empty envelope.
        QTest::newRow("preferences, none in data")
            << "updatePreferences" << QJsonValue(QJsonObject{{"data", QJsonObject{{"store_id", "store-1234"}}}})
            << preferences;
        QTest::newRow("preferences null in data")
            << "updatePreferences"
            << QJsonValue(QJsonObject{{"data", QJsonObject{{"store_preferences", QJsonValue::Null}}}}) << preferences;
        // A list can be empty without being wrong, so these rows expect an empty list, marked by
        // the empty message.
        QTest::newRow("presets, data null") << "getPresets" << dataNull << QString();
        QTest::newRow("presets, data empty") << "getPresets" << QJsonValue(QJsonObject{{"data", QJsonArray()}})
                                             << QString();
        QTest::newRow("presets, no data") << "getPresets" << noData << QString();
    }

    void emptyEnvelopes()
    {
        QFETCH(QString, call);
        QFETCH(QJsonValue, body);
        QFETCH(QString, message);
        StoreFixture f(u"1234"_s);
        // Method and path of the request that a call will make, so that the queued answer meets
        // it. The method matters: reading and updating a store share one path.
        const QHash<QString, std::pair<QByteArray, QString>> routes{
            {u"getStore"_s, {"GET", u"/stores/store-1234"_s}},
            {u"createStore"_s, {"POST", u"/stores"_s}},
            {u"updateStore"_s, {"PUT", u"/stores/store-1234"_s}},
            {u"updatePreferences"_s, {"PUT", u"/stores/store-1234/preferences"_s}},
            {u"getPresets"_s, {"GET", u"/presets"_s}},
        };
        const auto [method, path] = routes.value(call);
        f.server.enqueue(method, DevServer::api(path), DevAnswer::json(200, body));

        // The QVERIFY inside returns from the lambda alone, which is harmless because nothing
        // follows it there and the test returns right after run().
        const auto run = [&] {
            if (call == u"getStore")
                wait(f.stores.getStore(u"store-1234"_s));
            else if (call == u"createStore")
                wait(f.stores.createStore(newStore()));
            else if (call == u"updateStore")
                wait(f.stores.updateStore(u"store-1234"_s, {u"n"_s, u"bar"_s, false, {}, {}, {}, {}}));
            else if (call == u"updatePreferences")
                wait(f.stores.updatePreferences(u"store-1234"_s, {u"mixed"_s, {}, u"밝은"_s, {}}));
            else
                QVERIFY(wait(f.stores.getPresets()).isEmpty());
        };
        if (message.isEmpty()) {
            run();
            return;
        }
        const ApiException failure = apiFailure(run);
        QCOMPARE(failure.message, message);
        // The server answered 200, so there is neither an error code nor a failing status to
        // report; the failure arises while the answer is read.
        QVERIFY(failure.type == ApiExceptionType::unknown);
        QCOMPARE(failure.code, std::nullopt);
        QCOMPARE(failure.statusCode, std::nullopt);
        // Even a create that was answered with 200 saves no id when the answer holds no store.
        QCOMPARE(f.storedId(), std::nullopt);
    }

    // The user's own store read directly from the envelope: an empty or
    // malformed one is a format failure, and nothing is stored.
    void myStoreMalformed_data()
    {
        QTest::addColumn<QJsonValue>("body");
        QTest::newRow("data null") << QJsonValue(QJsonObject{{"data", QJsonValue::Null}});
        QTest::newRow("no data") << QJsonValue(QJsonObject{});
        QTest::newRow("data a list") << QJsonValue(QJsonObject{{"data", QJsonArray()}});
        QTest::newRow("body a list") << QJsonValue(QJsonArray());
        // The ids and the type are there and the name alone is missing, which is enough to reject
        // the record.
        QTest::newRow("store without name")
            << QJsonValue(QJsonObject{{"data", QJsonObject{{"store_id", "s"}, {"user_id", "u"}, {"business_type", "bar"}}}});
    }

    void myStoreMalformed()
    {
        QFETCH(QJsonValue, body);
        StoreFixture f(u"1234"_s);
        f.server.enqueue("GET", DevServer::api("/stores/me"), DevAnswer::json(200, body));
        // This differs from getStore(), which turns an empty envelope into an ApiException with a
        // message of its own.
        QVERIFY_THROWS_EXCEPTION(FormatError, wait(f.stores.getMyStore()));
        QCOMPARE(f.storedId(), std::nullopt);
    }

    // An empty stored id counts as none.
    void emptyStoredIdAsksForMyStore()
    {
        StoreFixture f(u"1234"_s);
        // Saved as an empty string, the id must not be used to build a store path. The call asks
        // /stores/me instead, and the id from that answer replaces the empty one.
        wait(f.tokens.saveStoreId(QString()));
        QCOMPARE(wait(f.stores.getMyStore()).storeId, u"store-1234");
        QCOMPARE(f.requests("GET", "/stores/me"), 1);
        QCOMPARE(f.storedId(), std::optional<QString>(u"store-1234"_s));
    }
};

QTEST_GUILESS_MAIN(TestStoreService)
#include "tst_store_service.moc"
