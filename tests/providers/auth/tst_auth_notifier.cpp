/*
 * Runs AuthNotifier through sign-in, take-over from another device, restore at start, logout,
 * account deletion and forced logout, and checks what each leaves behind. The tests queue the
 * development server's unusual answers first, run a notifier coroutine to its end with wait(), and
 * then compare the notifier's state, the requests the server received and the record in the fake
 * keychain. The order matters: a queued answer goes to the next matching request, and without one
 * the server answers by its own rules, for which codes such as 1234 or 5678 pick the case.
 * clearErrorKeepsItsRules works on plain AuthState values; the other tests build a NotifierFixture
 * of their own, so no sign-in carries over between rows.
 */
#include "auth_fixture.h"
#include "log_capture.h"
#include "task_wait.h"

#include "providers/auth_notifier.h"
#include "services/auth/device_api.h"
#include "services/push/push_service.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Counts the push set-up's calls and what the sign-in looked like at each.
class FakePushService : public PushService {
public:
    using PushService::PushService;
    // Runs inside cleanup(), before a failure is thrown, so a test can look at the keychain and
    // the server's requests at that very moment of a sign-out.
    std::function<void()> onCleanup;
    // The failure comes after the count and the hook, so both still tell that the clean-up was
    // tried.
    bool failCleanup = false;
    int initializeCalls = 0;
    int cleanupCalls = 0;
    // Overwritten by each initialize(), so it tells about the latest call. It starts as false, so
    // a set-up that was never run cannot pass for one that found the user signed in.
    bool signedInAtInitialize = false;
    // Not owned. The fixture sets it after construction, because the notifier is built later than
    // this object; while it is null, initialize() records "not signed in".
    AuthNotifier *notifier = nullptr;

    QCoro::Task<> initialize() override
    {
        ++initializeCalls;
        signedInAtInitialize = notifier && notifier->isAuthenticated();
        // Nothing is awaited here, but the co_return is what makes the body a coroutine that
        // yields a finished task.
        co_return;
    }
    QCoro::Task<> cleanup() override
    {
        ++cleanupCalls;
        if (onCleanup)
            onCleanup();
        // Thrown inside a coroutine, so it reaches whoever awaits the task, as a failing network
        // call would, and not the place that merely called cleanup().
        if (failCleanup)
            throw std::runtime_error("push down");
        co_return;
    }
};

// Joins the notifier under test to the counting push service on top of AuthFixture's server,
// keychain and client. The members are built in the order they are declared and destroyed in
// reverse: the notifier goes first, while the push service it points to still exists. Keep that
// order when adding one.
struct NotifierFixture : AuthFixture {
    explicit NotifierFixture(QString reviewerCode = {})
        : AuthFixture(std::move(reviewerCode))
    {
        // The two objects point at each other, so the links are made here, once both exist.
        push.notifier = &notifier;
        notifier.setPushService(&push);
        // As the state container wires it.
        api.onSessionExpired = [this] { notifier.onSessionExpired(); };
    }

    DeviceApi devices{api};
    // The overrides use none of the base's collaborators, which is why two of them can be null.
    FakePushService push{devices, nullptr, nullptr};
    AuthNotifier notifier{service};

    const AuthState &state() const { return notifier.state(); }
    // Counts the requests that reached the server over the whole test, refused ones included. A
    // test that signs in first must reckon with what the sign-in itself sent.
    int requests(const QByteArray &method, const QString &path) const
    {
        return int(server.requestsTo(method, DevServer::api(path)).size());
    }
    // Returns once the sign-in has ended, either way. A refused code does not throw here; it shows
    // in the notifier's state. The default code belongs to a returning user with the store
    // "store-1234".
    void signIn(const QString &code = "1234") { wait(notifier.deviceCodeLogin(code)); }
};

const QString sessionExpiredText = u"세션이 만료되었습니다. 다시 로그인해주세요."_s;

} // namespace

// Slots ending in _data fill the table for the slot of the same name, which then runs once per
// row. A failed check leaves the slot at once, and the fixture goes with it.
class TestAuthNotifier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void clearErrorKeepsItsRules()
    {
        // Every field that clearError() might touch is filled, so both a field wrongly kept and
        // one wrongly dropped are noticed.
        AuthState state;
        state.isAuthenticated = true;
        state.user = User{"u", "e", "n", std::nullopt, "p"};
        state.errorMessage = "old";
        state.errorCode = "OLD";
        state.forceLogoutMessage = "forced";
        state.sessionExpiredMessage = "expired";
        state.pendingDeviceCodeResult = DeviceCodeLoginResult::devicePlaying({}, "1");

        // clearError() runs last in the change, so it removes the "new" error set just before it
        // as well as the old expiry message.
        const AuthState cleared = with(state, [](AuthState &next) {
            next.errorMessage = u"new"_s;
            next.errorCode = u"NEW"_s;
            next.clearError();
        });
        QVERIFY(!cleared.errorMessage && !cleared.errorCode && !cleared.sessionExpiredMessage);
        // A forced logout has to stay readable after an error is dismissed, so its message is
        // outside what clearError() drops.
        QCOMPARE(cleared.forceLogoutMessage, u"forced");
        QVERIFY(cleared.isAuthenticated && cleared.user && cleared.pendingDeviceCodeResult);

        // Fields change one by one: dropping the message leaves the code, here "NEW", and the
        // expiry message where they are. It takes clearError() to drop them together.
        const AuthState replaced = with(state, [](AuthState &next) {
            next.errorMessage.reset();
            next.errorCode = u"NEW"_s;
        });
        QVERIFY(!replaced.errorMessage);
        QCOMPARE(replaced.errorCode, u"NEW");
        QCOMPARE(replaced.sessionExpiredMessage, u"expired");

        // Within one change the last step counts: the pending result becomes "2" and is then
        // reset, so nothing is pending afterwards, neither "2" nor the "1" from before.
        const AuthState other = with(state, [](AuthState &next) {
            next.pendingDeviceCodeResult = DeviceCodeLoginResult::devicePlaying({}, "2");
            next.forceLogoutMessage.reset();
            next.pendingDeviceCodeResult.reset();
        });
        QVERIFY(!other.forceLogoutMessage && !other.pendingDeviceCodeResult);
        // A change that does nothing yields an equal state.
        QCOMPARE(with(state, [](AuthState &) {}), state);
        // After four calls of with() the source still has its old message: the changes were made
        // to a copy.
        QCOMPARE(state.errorMessage, u"old");
    }

    void signInOfAReturningAndANewUser_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("isNewUser");
        QTest::addColumn<QString>("storeId");
        QTest::newRow("returning") << "1234" << false << "store-1234";
        // A new user has no store yet. The null string matches what toString() gives for a key
        // missing from the record, so this row expects no store id to be kept.
        QTest::newRow("new") << "2468" << true << QString();
    }

    void signInOfAReturningAndANewUser()
    {
        QFETCH(QString, code);
        QFETCH(bool, isNewUser);
        QFETCH(QString, storeId);
        NotifierFixture f;
        // Leaves the client in the state an ended session leaves behind. The sign-in has to lift
        // the mark, which the isSessionExpired() check below proves.
        f.api.markSessionExpired(); // from an earlier session
        f.signIn(code);

        QVERIFY(f.state().isAuthenticated && !f.state().isLoading);
        QCOMPARE(f.state().isNewUser, isNewUser);
        QCOMPARE(f.state().user->userId, u"user-"_s + code);
        QVERIFY(!f.api.isSessionExpired());
        QCOMPARE(f.keys.blob().value("storeId").toString(), storeId);
        // A new user has no store to look up.
        QCOMPARE(f.requests("GET", "/stores/me"), isNewUser ? 0 : 1);
        QCOMPARE(f.push.initializeCalls, 1);
        // Push is set up after the state has become signed in, not before. A set-up moved ahead of
        // the state change would still be counted once but would fail here.
        QVERIFY(f.push.signedInAtInitialize);
    }

    void failedStoreLookupStillSignsIn()
    {
        NotifierFixture f;
        // Fails the one lookup that follows an accepted code. The tokens are good by then, so the
        // sign-in stands and just the store id is missing from the record; a later start looks it
        // up again, as restoreAtStart shows.
        f.server.enqueue("GET", DevServer::api("/stores/me"), DevAnswer::error(500, "INTERNAL"));
        // Has to exist before the sign-in, since the line it is asked for is logged during it.
        LogCapture log;
        f.signIn("1234");
        QVERIFY(f.state().isAuthenticated && !f.state().isNewUser);
        QVERIFY(!f.keys.blob().contains("storeId"));
        QVERIFY(log.contains(u"매장 정보 조회 실패 (무시): "_s));
    }

    void rejectedCodesShowTheirText_data()
    {
        // The server refuses 9999, 0000 and 1111 by itself. TOO_MANY and MALFORMED are no codes a
        // user would type: they tell the test which answer to queue, and they do reach the server,
        // or the queued answer could not show.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("errorCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown") << "9999" << "DEVICE_CODE_INVALID" << "잘못된 코드입니다. 다시 확인해주세요.";
        QTest::newRow("expired") << "0000" << "DEVICE_CODE_EXPIRED" << "코드가 만료되었습니다. 웹에서 다시 발급해주세요.";
        QTest::newRow("used") << "1111" << "DEVICE_CODE_USED" << "이미 사용된 코드입니다. 새 코드를 발급해주세요.";
        QTest::newRow("not digits") << "12a4" << "INVALID_DEVICE_CODE_FORMAT" << "4자리 숫자를 입력해주세요.";
        QTest::newRow("too short") << "123" << "INVALID_DEVICE_CODE_FORMAT" << "4자리 숫자를 입력해주세요.";
        // An empty reviewer code must not make the empty input a reviewer sign-in.
        QTest::newRow("empty") << "" << "INVALID_DEVICE_CODE_FORMAT" << "4자리 숫자를 입력해주세요.";
        QTest::newRow("too many") << "TOO_MANY" << "DEVICE_CODE_TOO_MANY_ATTEMPTS"
                                  << "입력 횟수를 초과했습니다. 잠시 후 다시 시도해주세요.";
        // The answer reports success but lacks most of a sign-in. There is no server error to take
        // a code from, so the code stays blank and the general text is shown.
        QTest::newRow("malformed answer") << "MALFORMED" << "" << "로그인에 실패했습니다. 다시 시도해주세요.";
    }

    void rejectedCodesShowTheirText()
    {
        QFETCH(QString, code);
        QFETCH(QString, errorCode);
        QFETCH(QString, message);
        NotifierFixture f;
        const QString verify = DevServer::api("/auth/device-code/verify");
        if (code == u"TOO_MANY")
            f.server.enqueue("POST", verify, DevAnswer::error(429, "DEVICE_CODE_TOO_MANY_ATTEMPTS"));
        // An access token alone, without a refresh token or a user, must not count as half a
        // sign-in.
        if (code == u"MALFORMED")
            f.server.enqueue("POST", verify, DevAnswer::data(QJsonObject{{"access_token", "a"}}));

        f.signIn(code);

        QVERIFY(!f.state().isAuthenticated && !f.state().isLoading && !f.state().pendingDeviceCodeResult);
        QCOMPARE(f.notifier.errorMessageText(), message);
        QCOMPARE(f.notifier.errorCodeText(), errorCode);
        // Looks at the history of writes and not just at the present record, so a record written
        // and then removed again would be noticed too.
        QVERIFY(f.keys.written.isEmpty());
        // A refused code is no expired session.
        QCOMPARE(f.requests("POST", "/auth/refresh"), 0);
        QVERIFY(!f.api.isSessionExpired());
    }

    void playingElsewhereThenConfirmed_data()
    {
        QTest::addColumn<QJsonValue>("serverCode"); // undefined: the answer has none
        // The code the confirmation has to send. The server's own code wins: with 5678 typed and
        // 1234 in the answer, 1234 is posted and user-1234 is signed in. Without one in the
        // answer, the typed 5678 is used.
        QTest::addColumn<QString>("posted");
        QTest::newRow("demo answer") << QJsonValue(QJsonValue::Undefined) << "5678";
        QTest::newRow("server's code") << QJsonValue("1234") << "1234";
        QTest::newRow("no server code") << QJsonValue(QJsonValue::Null) << "5678";
    }

    void playingElsewhereThenConfirmed()
    {
        QFETCH(QJsonValue, serverCode);
        QFETCH(QString, posted);
        NotifierFixture f;
        // An undefined value queues nothing and leaves the answer to the server's own rule for
        // 5678. A null value queues an answer with active_device but no device_code key, and a
        // string adds that key.
        if (!serverCode.isUndefined()) {
            QJsonObject data{{"active_device", QJsonObject{{"was_playing", true}}}};
            if (serverCode.isString())
                data.insert("device_code", serverCode);
            f.server.enqueue("POST", DevServer::api("/auth/device-code/verify"), DevAnswer::data(data));
        }

        f.signIn("5678");
        QVERIFY(!f.state().isAuthenticated && !f.state().isLoading);
        // The sign-in stops halfway: the server has answered, but until the user confirms there is
        // no record in the keychain, no push set-up and no signed-in state.
        QVERIFY(f.notifier.hasPendingDeviceCodeResult());
        QVERIFY(f.keys.written.isEmpty());
        QCOMPARE(f.push.initializeCalls, 0);

        wait(f.notifier.confirmDeviceCodeLogin());
        // Compares the whole body, so an extra or missing field fails as well. The force flag asks
        // the server to take over from the device that is playing.
        QCOMPARE(f.lastBody("POST", "/auth/device-code/verify/confirm"), (QJsonObject{{"code", posted}, {"force", true}}));
        QVERIFY(f.state().isAuthenticated && !f.state().pendingDeviceCodeResult);
        QCOMPARE(f.state().user->userId, u"user-"_s + posted);
        QCOMPARE(f.push.initializeCalls, 1);
    }

    void pendingSignInCancelledOrWithoutCode()
    {
        NotifierFixture f;
        f.signIn("5678");
        // Cancelling returns the entire state to its defaults, not just the pending result.
        f.notifier.cancelPendingLogin();
        QCOMPARE(f.state(), AuthState{});
        wait(f.notifier.confirmDeviceCodeLogin()); // nothing pending: nothing happens
        QCOMPARE(f.requests("POST", "/auth/device-code/verify/confirm"), 0);

        // This time a result is pending but brings no usable code to confirm with. The
        // confirmation then ends in an error text, drops the pending result and sends nothing.
        f.server.enqueue("POST", DevServer::api("/auth/device-code/verify"),
                         DevAnswer::data(QJsonObject{{"active_device", QJsonObject{}}, {"device_code", ""}}));
        f.signIn("5678");
        wait(f.notifier.confirmDeviceCodeLogin());
        QCOMPARE(f.notifier.errorMessageText(), u"로그인 정보가 만료되었습니다. 다시 시도해주세요.");
        QVERIFY(!f.notifier.hasPendingDeviceCodeResult() && !f.state().isLoading);
        // The count covers the whole test, so it speaks for both confirmations above.
        QCOMPARE(f.requests("POST", "/auth/device-code/verify/confirm"), 0);
    }

    void reviewerCode_data()
    {
        QTest::addColumn<bool>("activeDevice");
        // The reviewer's code goes the normal way when the server answers with tokens. An answer
        // about an active device is a failure for it: no take-over is offered and nothing stays
        // pending.
        QTest::newRow("tokens") << false;
        QTest::newRow("active device") << true;
    }

    void reviewerCode()
    {
        QFETCH(bool, activeDevice);
        // The fixture's code equals the one typed below, and that is what makes this a reviewer
        // sign-in.
        NotifierFixture f("4627");
        if (activeDevice)
            f.server.enqueue("POST", DevServer::api("/auth/device-code/verify"),
                             DevAnswer::data(QJsonObject{{"active_device", QJsonObject{}}, {"device_code", "4627"}}));
        f.signIn("4627");
        QCOMPARE(f.state().isAuthenticated, !activeDevice);
        QVERIFY(!f.state().isLoading && !f.state().pendingDeviceCodeResult);
        QCOMPARE(f.notifier.errorMessageText(), activeDevice ? u"검수자 로그인에 실패했습니다."_s : QString());
    }

    void keychainThatCannotKeepTheSignIn_data()
    {
        QTest::addColumn<QString>("code");
        // The keychain is first written at the confirmation in the "taken over" row, so its
        // failure has to be handled there as well as in the direct sign-in.
        QTest::addColumn<bool>("confirmed"); // another device played: taken over
        QTest::newRow("code") << u"1234"_s << false;
        QTest::newRow("taken over") << u"5678"_s << true;
        QTest::newRow("reviewer") << u"4627"_s << false;
    }

    // The server accepts the code, but the keychain refuses the record (no
    // Secret Service, a locked keyring, a cancelled prompt): the login
    // screen says what is missing, and nothing of that sign-in stays to be
    // sent with the next request. Once the keychain works, a sign-in does.
    void keychainThatCannotKeepTheSignIn()
    {
        QFETCH(QString, code);
        QFETCH(bool, confirmed);
        NotifierFixture f(u"4627"_s);
        // Refuses writes of the sign-in record until the set is cleared further down. The server
        // knows nothing of it and accepts the code as usual.
        f.keys.failingWrites.insert(QLatin1String(TokenManager::blobKey));

        f.signIn(code);
        if (confirmed) {
            QVERIFY(f.notifier.hasPendingDeviceCodeResult());
            wait(f.notifier.confirmDeviceCodeLogin());
        }

        QVERIFY(!f.state().isAuthenticated && !f.state().isLoading);
        QCOMPARE(f.notifier.errorMessageText(),
                 u"이 컴퓨터의 키링(Secret Service)에 로그인 정보를 저장할 수 없습니다. "
                 u"키링이 설치되어 있고 잠금이 해제되어 있는지 확인한 뒤 다시 시도해주세요."_s);
        QVERIFY(!f.keys.items.contains(TokenManager::blobKey));
        // An empty keychain is not proof enough, as the client could still hold the tokens in
        // memory. A request of the same client shows it: exactly one arrives, and without an
        // Authorization header.
        f.roundTrip(f.api);
        const QList<DevRequest> next = f.server.requestsTo("GET", DevServer::api(StartedServer::roundTripPath));
        QCOMPARE(next.size(), 1);
        QVERIFY2(!next.first().hasHeader("Authorization"), next.first().header("Authorization").constData());
        QVERIFY(!wait(f.tokens.hasTokens()));

        // The same notifier and client go on, so this also shows that the failure left nothing
        // behind that blocks a later sign-in.
        f.keys.failingWrites.clear();
        f.signIn(u"1234"_s);
        QVERIFY(f.state().isAuthenticated);
        QVERIFY(!f.notifier.hasError());
        QVERIFY(f.keys.blob().contains(u"accessToken"_s));
        // The new access token is accepted at the first try: a stale one would have cost a
        // renewal, and the count below stays at 0.
        wait(f.api.get(u"/stores/me"_s));
        QCOMPARE(f.requests("POST", "/auth/refresh"), 0);
    }

    void restoreAtStart_data()
    {
        QTest::addColumn<bool>("tokens");
        QTest::addColumn<QString>("owner"); // whose tokens: decides what GET /stores/me answers
        QTest::addColumn<bool>("storedUser");
        QTest::addColumn<QString>("storedStoreId");
        QTest::addColumn<QString>("lookup"); // "", "down" (500), "session ends", "re-sent fails"
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<bool>("isNewUser");
        // Counts GET /stores/me alone, while the next column counts requests of every kind. With
        // "re-sent fails" the lookup gets 401, the refresh succeeds and the second lookup gets
        // 500: 2 lookups, 3 requests. With "session ends" the refresh is refused and nothing is
        // sent again: 1 lookup, 2 requests.
        QTest::addColumn<int>("lookups");
        QTest::addColumn<int>("requests");
        // A failed lookup keeps the sign-in either way, but the rows differ here: with a stored
        // user no push set-up is expected, without one it runs once.
        QTest::addColumn<int>("pushInits");
        QTest::addColumn<QString>("storeIdAfter");

        // A stored user without tokens is no sign-in, and nothing is asked of the server.
        QTest::newRow("no token") << false << "" << true << "" << "" << false << false << 0 << 0 << 0 << "";
        // A known store id spares the lookup, so this start needs no request at all to be signed
        // in.
        QTest::newRow("store id stored") << true << "user-1234" << true << "store-9" << "" << true << false << 0 << 0 << 1
                                         << "store-9";
        QTest::newRow("lookup finds the store") << true << "user-1234" << false << "" << "" << true << false << 1 << 1 << 1
                                                << "store-1234";
        // A user whose onboarding was left before the store was made goes
        // through it again; a lookup that fails otherwise keeps a known
        // user a returning one.
        QTest::newRow("no store yet, user stored") << true << "user-2468" << true << "" << "" << true << true << 1 << 1 << 1 << "";
        QTest::newRow("no store yet, no user") << true << "user-2468" << false << "" << "" << true << true << 1 << 1 << 1 << "";
        QTest::newRow("lookup fails, user stored") << true << "user-1234" << true << "" << "down" << true << false << 1 << 1
                                                   << 0 << "";
        QTest::newRow("lookup fails, no user") << true << "user-1234" << false << "" << "down" << true << true << 1 << 1 << 1
                                               << "";
        // The lookup's renewal is refused: the session ended, and stays so.
        QTest::newRow("lookup ends the session") << true << "user-1234" << true << "" << "session ends" << false << false
                                                 << 1 << 2 << 0 << "";
        // The renewal holds and the re-sent lookup fails: a failed lookup.
        QTest::newRow("re-sent lookup fails, user stored") << true << "user-1234" << true << "" << "re-sent fails" << true
                                                           << false << 2 << 3 << 0 << "";
        QTest::newRow("re-sent lookup fails, no user") << true << "user-1234" << false << "" << "re-sent fails" << true
                                                       << true << 2 << 3 << 1 << "";
    }

    void restoreAtStart()
    {
        QFETCH(bool, tokens);
        QFETCH(QString, owner);
        QFETCH(bool, storedUser);
        QFETCH(QString, storedStoreId);
        QFETCH(QString, lookup);
        QFETCH(bool, signedIn);
        QFETCH(bool, isNewUser);
        QFETCH(int, lookups);
        QFETCH(int, requests);
        QFETCH(int, pushInits);
        QFETCH(QString, storeIdAfter);
        NotifierFixture f;
        const QString storePath = DevServer::api("/stores/me");
        if (lookup == u"down")
            f.server.enqueue("GET", storePath, DevAnswer::error(500, "INTERNAL"));
        if (lookup == u"session ends") {
            // One 401 for the lookup and one for the renewal it causes: the client has no way left
            // to mend the request, and the session ends.
            f.server.enqueue("GET", storePath, DevAnswer::error(401, "TOKEN_EXPIRED"));
            f.server.enqueue("POST", DevServer::api("/auth/refresh"), DevAnswer::error(401, "TOKEN_INVALID"));
        }
        if (lookup == u"re-sent fails") {
            // The two answers are used in the order queued. No answer is queued for the refresh
            // between them, so the server renews the tokens by its own rules and the 500 meets the
            // re-sent lookup.
            f.server.enqueue("GET", storePath, DevAnswer::error(401, "TOKEN_EXPIRED"));
            f.server.enqueue("GET", storePath, DevAnswer::error(500, "INTERNAL"));
        }
        const User user{owner, "e", "n", std::nullopt, "kakao"};
        if (tokens) {
            // Issued by the server itself, so they are valid there, and without a request that
            // would upset the count of requests below.
            const auto [access, refresh] = f.server.demo().issueTokens(owner);
            wait(f.tokens.saveTokens(access, refresh));
        }
        if (storedUser)
            wait(f.tokens.saveUserInfo(user));
        if (!storedStoreId.isEmpty())
            wait(f.tokens.saveStoreId(storedStoreId));

        wait(f.notifier.checkAuthStatus());

        QCOMPARE(f.state().isAuthenticated, signedIn);
        QCOMPARE(f.state().isNewUser, isNewUser);
        // The user comes from the stored record alone. A start with tokens but no stored user is
        // signed in without one, so code that reads the user must allow for that.
        QCOMPARE(f.state().user.has_value(), signedIn && storedUser);
        QCOMPARE(f.notifier.sessionExpiredMessageText(), lookup == u"session ends" ? sessionExpiredText : QString());
        QCOMPARE(f.requests("GET", "/stores/me"), lookups);
        // Storing the tokens, user and store id above went to the keychain and not to the server,
        // so what is counted here is the restore's own traffic.
        QCOMPARE(int(f.server.requests().size()), requests);
        QCOMPARE(f.push.initializeCalls, pushInits);
        QCOMPARE(f.keys.blob().value("storeId").toString(), storeIdAfter);
    }

    void logoutAlwaysSignsOut_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::newRow("none") << "";
        QTest::newRow("server down") << "server";
        QTest::newRow("push clean-up fails") << "push";
    }

    void logoutAlwaysSignsOut()
    {
        QFETCH(QString, trouble);
        NotifierFixture f;
        f.signIn("1234");
        // Both start with values the checks below refuse, so a clean-up that never ran the hook
        // fails the test instead of passing unnoticed.
        bool tokensAtCleanup = false;
        int logoutsBeforeCleanup = -1;
        // The push token's removal needs the bearer: the clean-up comes first.
        f.push.onCleanup = [&] {
            tokensAtCleanup = f.keys.blob().contains("accessToken");
            logoutsBeforeCleanup = f.requests("POST", "/auth/logout");
        };
        f.push.failCleanup = trouble == u"push";
        // Routed and not queued: the connection is dropped for each logout request, however often
        // one is sent, where a queued answer would cover the first alone. The check on the count
        // below therefore asks for at least one.
        if (trouble == u"server")
            f.server.route("POST", DevServer::api("/auth/logout"), [](const DevRequest &) { return DevAnswer::drop(); });
        LogCapture log;

        wait(f.notifier.logout());

        // Whatever went wrong on the way, the user ends up signed out with a default state,
        // without an error left on the login screen.
        QCOMPARE(f.state(), AuthState{});
        QVERIFY(!f.keys.items.contains(TokenManager::blobKey));
        QVERIFY(tokensAtCleanup);
        QCOMPARE(logoutsBeforeCleanup, 0);
        QVERIFY(f.requests("POST", "/auth/logout") >= 1);
        // The line belongs to the failed server call; a push clean-up that fails must not be
        // reported as one.
        QCOMPARE(log.contains(u"로그아웃 API 호출 실패 (무시): "_s), trouble == u"server");
    }

    void accountDeletion_data()
    {
        QTest::addColumn<QString>("trouble");
        QTest::addColumn<QString>("message");
        // Unlike a logout, a deletion may fail: both refusals keep the user signed in, with the
        // record in place and a text that says why.
        QTest::newRow("deleted") << "" << "";
        QTest::newRow("server refuses") << "server" << "서버 오류가 발생했습니다. 잠시 후 다시 시도해주세요.";
        QTest::newRow("unreadable refusal") << "format" << "회원 탈퇴에 실패했습니다. 다시 시도해주세요.";
    }

    void accountDeletion()
    {
        QFETCH(QString, trouble);
        QFETCH(QString, message);
        NotifierFixture f;
        f.signIn("1234");
        QCOMPARE(f.push.initializeCalls, 1);
        if (trouble == u"server")
            f.server.enqueue("DELETE", DevServer::api("/auth/account"), DevAnswer::error(500, "INTERNAL"));
        if (trouble == u"format") // an error code that is not a text
            f.server.enqueue("DELETE", DevServer::api("/auth/account"),
                             DevAnswer::json(400, QJsonObject{{"error", QJsonObject{{"code", 5}}}}));

        wait(f.notifier.deleteAccount());

        QCOMPARE(f.push.cleanupCalls, 1);
        QCOMPARE(f.state().isAuthenticated, !trouble.isEmpty());
        QVERIFY(!f.state().isLoading);
        QCOMPARE(f.notifier.errorMessageText(), message);
        QCOMPARE(f.keys.items.contains(TokenManager::blobKey), !trouble.isEmpty());
        // The clean-up ran before the request: a refused deletion sets the
        // push up again for the account that stays signed in.
        QCOMPARE(f.push.initializeCalls, trouble.isEmpty() ? 1 : 2);
        // The flag holds the latest call's value. In the refused rows that is the second set-up,
        // which therefore found the account still signed in.
        QCOMPARE(f.push.signedInAtInitialize, true);
    }

    void renewalDuringASignOutStaysOutOfTheKeychain_data()
    {
        QTest::addColumn<QString>("signOut");
        QTest::newRow("logout") << u"logout"_s;
        QTest::newRow("deletion") << u"deletion"_s;
        QTest::newRow("refused deletion") << u"refused deletion"_s;
    }

    // The access token has run out when the user signs out: the sign-out's
    // own call is refused, renews the token and goes out again with the new
    // one. From the moment the sign-out began until it ends, no write of the
    // keychain carries a token, so that a crash in between cannot sign the
    // computer in again. A refused deletion keeps the sign-in, and its
    // renewed pair is kept for the next start.
    void renewalDuringASignOutStaysOutOfTheKeychain()
    {
        QFETCH(QString, signOut);
        NotifierFixture f;
        f.signIn("1234");
        const QString path = signOut == u"logout" ? u"/auth/logout"_s : u"/auth/account"_s;
        const QByteArray method = signOut == u"logout" ? "POST"_ba : "DELETE"_ba;
        // Asks the server's own check first. The expired token gets that check's refusal, which
        // sets off the renewal; the second call carries a good token and gets the 500. A plain 500
        // for both would skip the renewal this test is about.
        if (signOut == u"refused deletion") {
            // Refused once the token is good again; the account stays.
            f.server.route(method, DevServer::api(path), [&f](const DevRequest &request) {
                const auto user = f.server.demo().authorize(request);
                if (const auto *refusal = std::get_if<DevAnswer>(&user))
                    return *refusal;
                return DevAnswer::error(500, u"INTERNAL"_s);
            });
        }
        // Comes after the sign-in, so the client still holds a token the server no longer takes.
        f.server.demo().expireAccessTokens();
        qsizetype writtenWhenEnded = -1;
        // Notes how many writes there had been when isLoading went from true to false, which marks
        // the end of the sign-out. Writes made later are not part of the stretch that must be free
        // of tokens.
        QObject::connect(&f.notifier, &AuthNotifier::stateChanged, &f.notifier,
                         [&](const AuthState &previous, const AuthState &current) {
                             if (previous.isLoading && !current.isLoading)
                                 writtenWhenEnded = f.keys.written.size();
                         });

        const qsizetype writtenWhenBegun = f.keys.written.size();
        wait(signOut == u"logout" ? f.notifier.logout() : f.notifier.deleteAccount());

        QCOMPARE(f.requests("POST", "/auth/refresh"), 1);
        const QList<DevRequest> calls = f.server.requestsTo(method, DevServer::api(path));
        // The refused call and its repeat. The second carries another bearer than the first, so
        // the renewed token was really used though it was not written.
        QCOMPARE(calls.size(), 2);
        QVERIFY(calls.last().hasHeader("Authorization"));
        QVERIFY(calls.last().header("Authorization") != calls.first().header("Authorization"));
        // Also fails if the end was never seen, since the count then is still -1.
        QVERIFY(writtenWhenEnded >= writtenWhenBegun);
        // Takes the writes from the begin up to but not including the end: with 3 before and 5 at
        // the end, records 3 and 4 are looked at and named write 1 and write 2.
        for (qsizetype i = writtenWhenBegun; i < writtenWhenEnded; ++i) {
            const QJsonObject &record = f.keys.written.at(i);
            QVERIFY2(!record.contains(u"accessToken"_s) && !record.contains(u"refreshToken"_s),
                     qPrintable(u"write %1 of the sign-out carries tokens"_s.arg(i - writtenWhenBegun + 1)));
        }
        if (signOut != u"refused deletion") {
            QVERIFY(!f.state().isAuthenticated);
            QVERIFY(!f.keys.items.contains(TokenManager::blobKey));
            return;
        }
        // Signed in still, with the renewed pair kept: the next start goes on
        // with it.
        QVERIFY(f.state().isAuthenticated);
        // Skips the 7 characters of "Bearer " to compare the bare token. The loop above found no
        // token in the writes before the end, so the renewed pair was stored after it.
        QCOMPARE(f.keys.blob().value(u"accessToken"_s).toString(),
                 QString::fromLatin1(calls.last().header("Authorization").mid(7)));
        // A new manager and client over the same keychain stand for the next start: they know
        // nothing but the record. The refresh count staying at 1 shows that the stored token is
        // good as it is.
        TokenManager nextStart(f.keys);
        ApiClient nextClient(nextStart, f.server.baseUrl());
        wait(nextClient.get(u"/stores/me"_s));
        QCOMPARE(f.requests("POST", "/auth/refresh"), 1);
    }

    void clearErrorKeepsTheForceLogoutMessage()
    {
        NotifierFixture f;
        f.signIn("1234");
        wait(f.notifier.onForceLogout("다른 기기"));
        QVERIFY(!f.state().isAuthenticated);
        QVERIFY(!f.keys.items.contains(TokenManager::blobKey));
        // Puts an error beside the forced-logout message, so that clearError() has one to drop and
        // one to keep.
        f.signIn("9999"); // an error on the login screen
        f.notifier.clearError();
        QVERIFY(!f.notifier.hasError());
        QCOMPARE(f.notifier.forceLogoutMessageText(), u"다른 기기");
        f.notifier.clearForceLogoutMessage();
        QVERIFY(!f.state().forceLogoutMessage);

        // Called directly, as the fixture's expiry callback would. This message goes with
        // clearError(), unlike the forced logout's, which needs a call of its own.
        f.notifier.onSessionExpired();
        QCOMPARE(f.notifier.sessionExpiredMessageText(), sessionExpiredText);
        f.notifier.clearError();
        QVERIFY(!f.state().sessionExpiredMessage);
    }

    void newUserFlagClears()
    {
        NotifierFixture f;
        // This code signs in a new user, so the flag is set before it is cleared. Clearing it must
        // leave the sign-in alone.
        f.signIn("2468");
        f.notifier.clearNewUserFlag();
        QVERIFY(f.state().isAuthenticated && !f.state().isNewUser);
    }
};

// The tests show no window; a core application is enough for the event loop that the network and
// the coroutines need.
QTEST_GUILESS_MAIN(TestAuthNotifier)
#include "tst_auth_notifier.moc"
