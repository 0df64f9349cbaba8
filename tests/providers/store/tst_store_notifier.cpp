/*
 * Drives a StoreNotifier against a loopback server and checks the store, presets, error text and
 * loading flag it holds after loads, updates and a reset. NotifierFixture signs a user in before
 * each test begins; after that, requests get the server's own data unless a test scripts an answer
 * with enqueue() or holds one back with holdNext(). Scripts must be in place before the call they
 * are meant for. Tests that need a store to lose or edit load one first, because signing in alone
 * does not give the notifier one.
 */
#include "auth_fixture.h"
#include "task_wait.h"

#include "providers/store_notifier.h"
#include "services/api/api_exception.h"
#include "services/store/store_service.h"

#include <QJsonArray>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The store state of a user signed in on the loopback server.
struct NotifierFixture : AuthFixture {
    // The members below are already built when this body runs, so the notifier exists during the
    // sign-in. Code 1234 belongs to the account whose store is store-1234, the id used in the
    // update paths.
    explicit NotifierFixture(const QString &code = u"1234"_s) { wait(service.verifyDeviceCode(code)); }

    // Declared before the notifier, which is constructed from it and is destroyed first.
    StoreService stores{api, tokens};
    StoreNotifier notifier{stores};

    qsizetype requests(const QByteArray &method, const QString &path) const
    {
        return server.requestsTo(method, DevServer::api(path)).size();
    }
};

const QString myStore = u"/stores/me"_s;

} // namespace

// Lets DevAnswer be a column of a test table, which passes values through Qt's meta type system.
// The macro has to stand outside the unnamed namespace.
Q_DECLARE_METATYPE(DevAnswer)

class TestStoreNotifier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each answer to the store's load, over a store already held: what the
    // state holds afterwards. Only "not found" drops the previous store.
    void fetchOutcomes_data()
    {
        QTest::addColumn<DevAnswer>("answer");
        QTest::addColumn<QString>("storeName"); // empty: no store
        QTest::addColumn<QString>("error");     // empty: none

        const QString previous = u"루모 카페 본점"_s;
        QTest::newRow("found") << DevAnswer::data(QJsonObject{{"store_id", "s2"},
                                                              {"user_id", "u"},
                                                              {"store_name", "새 매장"},
                                                              {"business_type", "bar"}})
                               << u"새 매장"_s << QString();
        // Having no store is a normal answer, not a failure: with or without an error code in the
        // body, a 404 empties the store and leaves no message.
        QTest::newRow("not found by code") << DevAnswer::error(404, u"STORE_NOT_FOUND"_s) << QString() << QString();
        QTest::newRow("not found without code") << DevAnswer::empty(404) << QString() << QString();
        // A failed request keeps the old store and shows the text belonging to the exception type.
        QTest::newRow("server error") << DevAnswer::error(500, u"INTERNAL"_s) << previous
                                      << ApiException::_userMessage(ApiExceptionType::serverError, u"INTERNAL"_s);
        // The request succeeds but its data is no store, here because the id is a number. The old
        // store stays, with a fixed text in place of an API error's.
        QTest::newRow("malformed") << DevAnswer::data(QJsonObject{{"store_id", 7}}) << previous
                                   << u"매장 정보를 불러올 수 없습니다."_s;
        QTest::newRow("data null") << DevAnswer::json(200, QJsonObject{{"data", QJsonValue::Null}}) << previous
                                   << u"매장 정보를 불러올 수 없습니다."_s;
    }

    void fetchOutcomes()
    {
        QFETCH(DevAnswer, answer);
        QFETCH(QString, storeName);
        QFETCH(QString, error);
        NotifierFixture f;
        // The first load takes the server's own store, so that there is something for the scripted
        // answer to replace, drop or keep.
        wait(f.notifier.fetchMyStore());
        QCOMPARE(f.notifier.storeName(), u"루모 카페 본점");
        QCOMPARE(f.notifier.storeMood(), u"잔잔한");

        // The stored id would skip /stores/me: forget it so the script answers.
        wait(f.tokens.saveStoreId(QString()));
        f.server.enqueue("GET", DevServer::api(myStore), answer);
        QList<StoreState> published;
        connect(&f.notifier, &StoreNotifier::stateChanged, this,
                [&](const StoreState &, const StoreState &current) { published << current; });
        wait(f.notifier.fetchMyStore());

        const StoreState &state = f.notifier.state();
        QCOMPARE(state.store ? state.store->storeName : QString(), storeName);
        QCOMPARE(state.errorMessage.value_or(QString()), error);
        QVERIFY(!state.isLoading);
        // Loading first, with the error cleared; then the outcome.
        QCOMPARE(published.size(), 2);
        QVERIFY(published.first().isLoading);
    }

    // The presets are loaded once; an empty answer is kept and asked again.
    void presetsLoadOnceAndAgainAfterEmpty()
    {
        NotifierFixture f;
        // A body with no data at all counts as an empty list, like the empty array scripted next;
        // neither settles the question of presets.
        f.server.enqueue("GET", DevServer::api(u"/presets"_s), DevAnswer::json(200, QJsonObject{}));
        wait(f.notifier.fetchPresets());
        QVERIFY(f.notifier.state().presets.isEmpty());
        f.server.enqueue("GET", DevServer::api(u"/presets"_s), DevAnswer::data(QJsonArray()));
        wait(f.notifier.fetchPresets());
        wait(f.notifier.fetchPresets());
        QCOMPARE(f.notifier.state().presets.size(), 12);
        wait(f.notifier.fetchPresets());
        // Four calls, three requests: two got empty answers, the third got the server's 12
        // presets, and the fourth was served from what is held.
        QCOMPARE(f.requests("GET", u"/presets"_s), 3);

        // A failure only logs: neither loading nor an error.
        NotifierFixture failing;
        // Needs a fresh fixture, since the first one already holds presets and would send no
        // request that could fail.
        failing.server.enqueue("GET", DevServer::api(u"/presets"_s), DevAnswer::error(500, u"X"_s));
        QSignalSpy changes(&failing.notifier, &StoreNotifier::stateChanged);
        wait(failing.notifier.fetchPresets());
        QCOMPARE(changes.size(), 0);
    }

    void updateWithoutStoreSendsNothing()
    {
        NotifierFixture f;
        // No load has run, so the notifier holds no store. The update must fail before any PUT
        // goes out and still leave a message, which clearError() then removes.
        QVERIFY(!wait(f.notifier.updateStore({u"새 이름"_s, u"bar"_s, false, {}, {}, {}, {}})));
        QCOMPARE(f.notifier.errorMessageText(), u"매장 정보가 없습니다.");
        QVERIFY(!f.notifier.isLoading());
        QCOMPARE(f.server.requestsTo("PUT", DevServer::api(u"/stores/store-1234"_s)).size(), 0);
        f.notifier.clearError();
        QCOMPARE(f.notifier.state().errorMessage, std::nullopt);
    }

    void updateReplacesTheStoreOrKeepsItWithTheMessage()
    {
        NotifierFixture f;
        wait(f.notifier.fetchMyStore());
        // The inner braces fill the six leading values and the last one is snsUrl, which is read
        // back below.
        const UpdateStoreRequest edit{{u"루모 카페 2호점"_s, u"bar"_s, true, {}, {}, {}}, u"@lumo"_s};
        QVERIFY(wait(f.notifier.updateStore(edit)));
        QCOMPARE(f.notifier.storeName(), u"루모 카페 2호점");
        QCOMPARE(f.notifier.state().store->snsUrl, std::optional<QString>(u"@lumo"_s));

        // From here the PUT answers are scripted. A refusal returns false and keeps the name set
        // by the update above, together with a message.
        f.server.enqueue("PUT", DevServer::api(u"/stores/store-1234"_s), DevAnswer::error(400, u"MISSING_STORE_NAME"_s));
        QVERIFY(!wait(f.notifier.updateStore(edit)));
        QCOMPARE(f.notifier.storeName(), u"루모 카페 2호점");
        QVERIFY(!f.notifier.errorMessageText().isEmpty());

        // The server accepts the request but returns no store; the notifier treats this as a
        // failure with its fixed text.
        f.server.enqueue("PUT", DevServer::api(u"/stores/store-1234"_s), DevAnswer::data(QJsonObject{{"x", 1}}));
        QVERIFY(!wait(f.notifier.updateStore(edit)));
        QCOMPARE(f.notifier.errorMessageText(), u"매장 정보 수정에 실패했습니다.");
        QVERIFY(!f.notifier.isLoading());
    }

    // A load that the account's sign-out overtakes publishes nothing: the
    // next account does not get the previous one's store back.
    void resetDropsALateAnswer()
    {
        NotifierFixture f;
        // Loaded first to show that a reset keeps the presets, which are still 12 afterwards,
        // while it drops what belongs to the account.
        wait(f.notifier.fetchPresets());
        DevHold *hold = f.server.holdNext("GET", DevServer::api(myStore));
        QCoro::Task<> load = f.notifier.fetchMyStore();
        // Waiting for the request to arrive makes sure the load is really under way when reset()
        // runs.
        QTRY_VERIFY(hold->hasArrived());
        f.notifier.reset();
        QCOMPARE(f.notifier.state().presets.size(), 12);
        // Attached after reset(), so changes made by the reset itself are not counted.
        QSignalSpy changes(&f.notifier, &StoreNotifier::stateChanged);
        // The late answer is a complete, valid store, so it can only be missing afterwards because
        // it was dropped.
        hold->release(DevAnswer::data(QJsonObject{{"store_id", "store-1234"},
                                                  {"user_id", "user-1234"},
                                                  {"store_name", "루모 카페"},
                                                  {"business_type", "cafe_general"}}));
        // The load must have run to its end before the counts mean anything. The task is moved in
        // because it cannot be copied.
        wait(std::move(load));
        QCOMPARE(changes.size(), 0);
        QVERIFY(!f.notifier.hasStore());
        QVERIFY(!f.notifier.isLoading());
    }
};

QTEST_GUILESS_MAIN(TestStoreNotifier)
#include "tst_store_notifier.moc"
