/*
 * Tests ApiClient over loopback connections to a DevServer: how answers and transport failures
 * become ApiException or FormatError, and how an expired token is renewed without repeating or
 * losing requests. Outcome, capture(), launch() and settle() turn a coroutine call into a record
 * that can be read once the event loop has run. Fixture joins key store, token manager, server and
 * client; its race() builds the situation several renewal tests share, with one 401 starting a
 * renewal and another arriving meanwhile. Such a test then releases the held renewal with an
 * answer of its choice and checks outcomes, stored tokens, request counts and expiries.
 */
#include "log_capture.h"
#include "memory_key_store.h"

#include "dev_server.h"
#include "services/api/api_client.h"
#include "services/auth/token_manager.h"
#include "utils/format_error.h"

#include <QCoroTask>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Expected by several tests: this text for time-outs, the next one for refused or dropped
// connections.
const QString slowText = QStringLiteral("서버 응답이 너무 느립니다. 잠시 후 다시 시도해주세요.");
const QString networkText = QStringLiteral("네트워크 연결을 확인해주세요.");

// What one call came to; captured so that several calls can run at once.
struct Outcome {
    bool done = false;
    // Once done is true, exactly one of response, error, formatError and otherError is set; while
    // the call runs, none is.
    std::optional<ApiResponse> response;
    std::optional<ApiException> error;
    bool formatError = false;
    bool otherError = false;

    // Reads data.<name> of the answer as text: {"data": {"auth": "Bearer x"}} gives "Bearer x" for
    // "auth". A failed call, a data member that is no object or a missing name gives an empty
    // text, so a comparison fails with a message. A response has to carry a body for this to be
    // called.
    QString dataText(const QString &name) const
    {
        return response ? response->body->toObject().value("data").toObject().value(name).toString() : QString();
    }
};

// Both parameters are taken by value, so the task and the record live in the coroutine's own frame
// until the call ends, even when the test has let go of them. Exceptions are turned into fields
// because nobody awaits this coroutine and could receive them.
QCoro::Task<> capture(QCoro::Task<ApiResponse> call, std::shared_ptr<Outcome> outcome)
{
    try {
        outcome->response = co_await std::move(call);
    } catch (const ApiException &error) {
        outcome->error = error;
    } catch (const FormatError &) {
        outcome->formatError = true;
    } catch (...) {
        // Without this branch an unexpected exception would leave done false and look like a call
        // that hangs.
        outcome->otherError = true;
    }
    // Set last, so whoever sees done may read the other fields.
    outcome->done = true;
}

// Returns while the call is still under way. QCoro starts a coroutine at once and lets it run on
// after its Task is dropped, so the event loop fills in the outcome later.
std::shared_ptr<Outcome> launch(QCoro::Task<ApiResponse> call)
{
    auto outcome = std::make_shared<Outcome>();
    capture(std::move(call), outcome);
    return outcome;
}

// For calls that can finish without further help from the test. After five seconds it warns and
// returns the outcome with done still false, leaving it to the caller's checks to fail. A call
// held by the server needs launch() instead.
std::shared_ptr<Outcome> settle(QCoro::Task<ApiResponse> call)
{
    auto outcome = launch(std::move(call));
    if (!QTest::qWaitFor([&] { return outcome->done; }, 5000))
        qWarning("call did not finish");
    return outcome;
}

// Gives the full path under which the server matches and records a request: api("/a") is
// /api/v1/a, while the client itself is handed the short /a.
QString api(const QString &path)
{
    return DevServer::api(path);
}

// The form in which a renewal is accepted, together with status 200: both tokens as texts inside
// data. failedRenewalEndsSession_data() lists forms that are refused.
DevAnswer tokensAnswer(const QString &access, const QString &refresh)
{
    return DevAnswer::data(QJsonObject{{"access_token", access}, {"refresh_token", refresh}});
}

// Answers with the bearer header the request carried.
DevAnswer echoBearer(const DevRequest &request)
{
    // Reading "auth" back with dataText() tells a test which access token the answered request was
    // carrying.
    return DevAnswer::data(QJsonObject{{"auth", QString::fromLatin1(request.header("Authorization"))}});
}

// One line for each request in order of arrival, such as "GET /api/v1/a", so a whole sequence can
// be compared in one step.
QStringList arrivals(const DevServer &server)
{
    QStringList lines;
    for (const auto &request : server.requests())
        lines << QString::fromLatin1(request.method) + ' ' + request.path;
    return lines;
}

// Five seconds leave room for a request that the test holds for a while. Tests that want a
// time-out shorten the limit concerned.
Timings testTimings()
{
    Timings timings;
    timings.apiConnectTimeout = 5s;
    timings.apiReceiveTimeout = 5s;
    timings.refreshTimeout = 5s;
    return timings;
}

// Starts without tokens: until saveTokens() is called, requests go out without a bearer header and
// a 401 ends the session without a renewal.
struct Fixture {
    explicit Fixture(Timings timings = testTimings())
    {
        // The server has to be started before the client is built, since the client is given its
        // address.
        started = server.start();
        client = std::make_unique<ApiClient>(tokens, server.baseUrl(), timings);
        // Counted and not just flagged, so that a test can tell one expiry from two.
        client->onSessionExpired = [this] { ++expiries; };
    }

    // waitFor() runs the event loop until the tokens are stored, so a request made on the next
    // line already carries them.
    void saveTokens(const QString &access, const QString &refresh)
    {
        QCoro::waitFor(tokens.saveTokens(access, refresh));
    }
    std::optional<QString> accessToken() { return QCoro::waitFor(tokens.getAccessToken()); }

    // Answers a held request and returns once the client has taken the
    // answer in: a 401 is then parked behind the running renewal.
    bool answerAndWait(DevHold *hold, const DevAnswer &answer)
    {
        QNetworkReply *reply = nullptr;
        // The client's open replies are its children, and the held request is recognised by its
        // path. Finished replies are passed over, since an earlier one for the same path may not
        // have been deleted yet.
        for (auto *candidate : client->findChildren<QNetworkReply *>()) {
            if (!candidate->isFinished() && candidate->url().path() == hold->request().path)
                reply = candidate;
        }
        // No open reply means the client has already given the request up; false then fails the
        // caller's QVERIFY.
        if (!reply)
            return false;
        // Connected after the client's own wait, so it runs after the client
        // has handled the answer.
        QSignalSpy finished(reply, &QNetworkReply::finished);
        hold->release(answer);
        // wait() sees just signals that come while it waits. The count covers a reply that
        // finished before, during release().
        return finished.wait(5000) || finished.count() == 1;
    }

    // Counts arrivals at the server whatever they were answered, so a refused, held or dropped
    // renewal counts too.
    int refreshes() const { return int(server.requestsTo("POST", api("/auth/refresh")).size()); }

    // Two calls out together, GET /a and GET /b, both held by the server.
    // /a's 401 starts the renewal, which is held too, and /b's 401 arrives
    // while it runs, so it parks behind it. Without a refresh token there is
    // no renewal to hold: the session ends at /a's 401, and /b's comes after.
    struct Race {
        // The first call is the one whose 401 starts the renewal, the second is the one parked
        // behind it.
        std::shared_ptr<Outcome> first;
        std::shared_ptr<Outcome> second;
        // Still unreleased when race() returns, so the test decides what the renewal is answered.
        // When race() runs with renews false, no request reaches this hold and there is nothing to
        // release.
        DevHold *refresh = nullptr;
    };

    // Returns false as soon as a step does not happen in time, so call it inside QVERIFY. The two
    // 401 answers are passed separately so that a test can give them different codes and tell
    // later whose error a caller received.
    bool race(Race &race, const DevAnswer &firstUnauthorized, const DevAnswer &secondUnauthorized,
              bool renews = true)
    {
        // The holds are placed before the calls go out; a request that came earlier would get the
        // server's ordinary answer and there would be no race.
        DevHold *a = server.holdNext("GET", api("/a"));
        DevHold *b = server.holdNext("GET", api("/b"));
        race.refresh = server.holdNext("POST", api("/auth/refresh"));
        race.first = launch(client->get("/a"));
        race.second = launch(client->get("/b"));
        // Both requests must be at the server before the first 401 is released. Otherwise /b could
        // set out after the renewal had begun and would not be a request caught with the old
        // token.
        if (!QTest::qWaitFor([&] { return a->hasArrived() && b->hasArrived(); }, 5000))
            return false;
        a->release(firstUnauthorized);
        if (!renews) {
            // With no renewal to wait for, the expiry callback is the sign that the client has
            // dealt with /a's 401.
            if (!QTest::qWaitFor([&] { return expiries == 1; }, 5000))
                return false;
            b->release(secondUnauthorized);
            return true;
        }
        // The order is the point: /b's 401 is released once the renewal has reached the server, so
        // it is certain to find one running.
        return QTest::qWaitFor([&] { return race.refresh->hasArrived(); }, 5000)
            && answerAndWait(b, secondUnauthorized);
    }

    // The order of the members matters: tokens works on store, and client uses tokens. Destruction
    // runs backwards, so the client goes before the server and the tokens it refers to.
    MemoryKeyStore store;
    TokenManager tokens{store};
    DevServer server;
    // Kept for the tests to check right after building the fixture, because a failed check inside
    // the constructor would not stop the test.
    bool started = false;
    // Held by pointer so that a test can swap the client for another one or destroy it while a
    // call is running.
    std::unique_ptr<ApiClient> client;
    int expiries = 0;
};

} // namespace

class TestApiClient : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The transport column says how the exchange ends, the last four columns what the caller must
    // receive. The status and body columns matter just for "answer"; the other transports never
    // give one.
    void failureMapping_data()
    {
        QTest::addColumn<QString>("transport"); // answer, timeout, cancel, destroyed, refused
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body"); // null: no body
        QTest::addColumn<QString>("type");    // toString(ApiExceptionType), or FormatError
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("code");  // null: none
        QTest::addColumn<int>("statusCode"); // -1: none

        const QByteArray none;
        // The text shown comes from the code. The server's own message, "no store", does not reach
        // the user.
        QTest::newRow("code in error object")
            << "answer" << 404 << QByteArray(R"({"error": {"code": "STORE_NOT_FOUND", "message": "no store"}})")
            << "notFound" << "매장을 찾을 수 없습니다." << "STORE_NOT_FOUND" << 404;
        QTest::newRow("top-level code") << "answer" << 409
                                        << QByteArray(R"({"code": "STORE_ALREADY_EXISTS", "message": "exists"})")
                                        << "conflict" << "이미 매장이 등록되어 있습니다." << "STORE_ALREADY_EXISTS" << 409;
        // A code stands in both places and the inner one decides: the text is the one for the
        // subscription, not the one for the store.
        QTest::newRow("error object wins")
            << "answer" << 403 << QByteArray(R"({"error": {"code": "SUBSCRIPTION_REQUIRED"}, "code": "STORE_NOT_FOUND"})")
            << "forbidden" << "구독이 필요합니다. 홈페이지에서 구독해주세요." << "SUBSCRIPTION_REQUIRED" << 403;
        // An error object without a code does not end the search; the top-level code is used.
        QTest::newRow("error object without code")
            << "answer" << 400 << QByteArray(R"({"error": {"message": "bad"}, "code": "VALIDATION_ERROR"})")
            << "badRequest" << "입력 정보를 확인해주세요." << "VALIDATION_ERROR" << 400;
        // SLOW_DOWN has no text of its own, so the text is that of the type belonging to 429. The
        // code is still handed on to the caller.
        QTest::newRow("unknown code falls back")
            << "answer" << 429 << QByteArray(R"({"error": {"code": "SLOW_DOWN"}})") << "rateLimited"
            << "요청이 너무 많습니다. 잠시 후 다시 시도해주세요." << "SLOW_DOWN" << 429;
        // A status without a type of its own becomes unknown, but the number 418 is kept.
        QTest::newRow("418 without body") << "answer" << 418 << none << "unknown" << "알 수 없는 오류가 발생했습니다."
                                          << QString() << 418;
        // An error body that is not JSON is no format error; the status alone decides.
        QTest::newRow("503 with a text body") << "answer" << 503 << QByteArray("Service Unavailable") << "serverError"
                                              << "서버 오류가 발생했습니다. 잠시 후 다시 시도해주세요." << QString()
                                              << 503;
        // A code that is a number breaks the expected format, and that outweighs the 400 it came
        // with.
        QTest::newRow("numeric code") << "answer" << 400 << QByteArray(R"({"error": {"code": 42}})") << "FormatError"
                                      << QString() << QString() << -1;
        QTest::newRow("time-out") << "timeout" << 0 << none << "timeout" << slowText << QString() << -1;
        // An aborted reply and a destroyed client must look the same to the caller.
        QTest::newRow("cancel") << "cancel" << 0 << none << "unknown" << "요청이 취소되었습니다." << QString() << -1;
        QTest::newRow("client destroyed") << "destroyed" << 0 << none << "unknown" << "요청이 취소되었습니다."
                                          << QString() << -1;
        QTest::newRow("refused connection") << "refused" << 0 << none << "networkError" << networkText << QString() << -1;
    }

    void failureMapping()
    {
        QFETCH(QString, transport);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, type);
        QFETCH(QString, message);
        QFETCH(QString, code);
        QFETCH(int, statusCode);

        // Short limits let the time-out row end quickly. They hold for the other rows too, which
        // have to finish within them.
        Timings timings = testTimings();
        timings.apiConnectTimeout = 400ms;
        timings.apiReceiveTimeout = 400ms;
        Fixture f(timings);
        QVERIFY(f.started);
        const QString path = api("/probe");
        DevHold *hold = nullptr;
        // A null body and an empty one are different things: null asks for an answer without a
        // body. For the other transports the request is held, and the time-out row simply lets the
        // limit run out on it.
        if (transport == u"answer")
            f.server.enqueue("GET", path, body.isNull() ? DevAnswer::empty(status) : DevAnswer::raw(status, body));
        else
            hold = f.server.holdNext("GET", path);
        if (transport == u"refused") {
            // Listening and closing again yields a port on which nothing listens, so the
            // connection is refused. The client is replaced by one that points there, and f.server
            // gets no request.
            QTcpServer closed;
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            const quint16 port = closed.serverPort();
            closed.close();
            f.client = std::make_unique<ApiClient>(f.tokens, QUrl(QStringLiteral("http://127.0.0.1:%1/api/v1").arg(port)),
                                                   timings);
        }

        auto outcome = launch(f.client->get("/probe"));
        if (transport == u"cancel" || transport == u"destroyed") {
            // Waits for the request to reach the server, so that the abort or the destruction hits
            // a call that is really under way.
            QTRY_VERIFY(hold->hasArrived());
            if (transport == u"cancel") {
                // abort() finishes a reply on the spot, so the loop runs over a list taken
                // beforehand.
                const auto replies = f.client->findChildren<QNetworkReply *>();
                for (auto *reply : replies)
                    reply->abort();
            } else {
                // Destroying the client must still bring the waiting call to an end. The outcome
                // is shared with the coroutine, so it can be read after the client is gone.
                f.client.reset();
            }
        }
        QTRY_VERIFY(outcome->done);

        // A FormatError has no type, code or status to compare, so the row ends here.
        if (type == u"FormatError") {
            QVERIFY(outcome->formatError);
            return;
        }
        QVERIFY(outcome->error);
        QCOMPARE(toString(outcome->error->type), type);
        QCOMPARE(outcome->error->message, message);
        // A null code in the row and a status of -1 stand for fields the exception must leave
        // unset, which is different from empty or zero.
        QCOMPARE(outcome->error->code, code.isNull() ? std::nullopt : std::optional<QString>(code));
        QCOMPARE(outcome->error->statusCode, statusCode < 0 ? std::nullopt : std::optional<int>(statusCode));
    }

    // Every server code the screens know, with its text: an exact,
    // case-sensitive match of the code; any other code has its type's text.
    void serverCodeTexts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::newRow("AUTH_HEADER_MISSING") << u"AUTH_HEADER_MISSING"_s << u"로그인이 필요합니다."_s;
        QTest::newRow("TOKEN_EXPIRED") << u"TOKEN_EXPIRED"_s << u"로그인 세션이 만료되었습니다."_s;
        QTest::newRow("TOKEN_INVALID") << u"TOKEN_INVALID"_s << u"인증 정보가 유효하지 않습니다."_s;
        QTest::newRow("USER_NOT_FOUND") << u"USER_NOT_FOUND"_s << u"사용자를 찾을 수 없습니다."_s;
        QTest::newRow("USER_ALREADY_EXISTS") << u"USER_ALREADY_EXISTS"_s << u"이미 가입된 사용자입니다."_s;
        QTest::newRow("INVALID_PROVIDER") << u"INVALID_PROVIDER"_s << u"지원하지 않는 로그인 방식입니다."_s;
        QTest::newRow("INVALID_CREDENTIALS") << u"INVALID_CREDENTIALS"_s << u"인증 정보가 올바르지 않습니다."_s;
        QTest::newRow("ACCOUNT_DISABLED") << u"ACCOUNT_DISABLED"_s << u"비활성화된 계정입니다. 고객센터에 문의해주세요."_s;
        QTest::newRow("PERMISSION_DENIED") << u"PERMISSION_DENIED"_s << u"접근 권한이 없습니다."_s;
        QTest::newRow("RESOURCE_NOT_FOUND") << u"RESOURCE_NOT_FOUND"_s << u"요청한 정보를 찾을 수 없습니다."_s;
        QTest::newRow("DUPLICATE_ENTRY") << u"DUPLICATE_ENTRY"_s << u"이미 등록된 정보입니다."_s;
        QTest::newRow("VALIDATION_ERROR") << u"VALIDATION_ERROR"_s << u"입력 정보를 확인해주세요."_s;
        QTest::newRow("RATE_LIMIT_EXCEEDED") << u"RATE_LIMIT_EXCEEDED"_s << u"요청이 너무 많습니다. 잠시 후 다시 시도해주세요."_s;
        QTest::newRow("MISSING_STORE_NAME") << u"MISSING_STORE_NAME"_s << u"매장명을 입력해주세요."_s;
        QTest::newRow("MISSING_BUSINESS_TYPE") << u"MISSING_BUSINESS_TYPE"_s << u"업종을 선택해주세요."_s;
        QTest::newRow("INVALID_BUSINESS_TYPE") << u"INVALID_BUSINESS_TYPE"_s << u"지원하지 않는 업종입니다."_s;
        QTest::newRow("INVALID_LYRICS_PREF") << u"INVALID_LYRICS_PREF"_s << u"가사 선호 설정값이 올바르지 않습니다."_s;
        QTest::newRow("INVALID_MOOD") << u"INVALID_MOOD"_s << u"지원하지 않는 분위기 키워드입니다."_s;
        QTest::newRow("STORE_ALREADY_EXISTS") << u"STORE_ALREADY_EXISTS"_s << u"이미 매장이 등록되어 있습니다."_s;
        QTest::newRow("STORE_NOT_FOUND") << u"STORE_NOT_FOUND"_s << u"매장을 찾을 수 없습니다."_s;
        QTest::newRow("FORBIDDEN") << u"FORBIDDEN"_s << u"접근 권한이 없습니다."_s;
        QTest::newRow("SONG_NOT_FOUND") << u"SONG_NOT_FOUND"_s << u"곡을 찾을 수 없습니다."_s;
        QTest::newRow("INVALID_PLAY_ACTION") << u"INVALID_PLAY_ACTION"_s << u"올바르지 않은 재생 액션입니다."_s;
        QTest::newRow("MISSING_SONG_ID") << u"MISSING_SONG_ID"_s << u"곡 ID가 필요합니다."_s;
        QTest::newRow("SUBSCRIPTION_REQUIRED") << u"SUBSCRIPTION_REQUIRED"_s << u"구독이 필요합니다. 홈페이지에서 구독해주세요."_s;
        QTest::newRow("SUBSCRIPTION_NOT_FOUND") << u"SUBSCRIPTION_NOT_FOUND"_s << u"구독 정보를 찾을 수 없습니다."_s;
        QTest::newRow("TRIAL_ALREADY_USED") << u"TRIAL_ALREADY_USED"_s << u"이미 무료 체험을 사용하셨습니다."_s;
        QTest::newRow("MISSING_ALBUM_NAME") << u"MISSING_ALBUM_NAME"_s << u"앨범명을 입력해주세요."_s;
        QTest::newRow("ALBUM_NAME_TOO_LONG") << u"ALBUM_NAME_TOO_LONG"_s << u"앨범명은 50자 이내로 입력해주세요."_s;
        QTest::newRow("ALBUM_NOT_FOUND") << u"ALBUM_NOT_FOUND"_s << u"앨범을 찾을 수 없습니다."_s;
        QTest::newRow("SONG_ALREADY_IN_ALBUM") << u"SONG_ALREADY_IN_ALBUM"_s << u"이미 앨범에 추가된 곡입니다."_s;
        QTest::newRow("PLAYLIST_NOT_FOUND") << u"PLAYLIST_NOT_FOUND"_s << u"플레이리스트를 찾을 수 없습니다."_s;
        QTest::newRow("BANNER_NOT_FOUND") << u"BANNER_NOT_FOUND"_s << u"배너를 찾을 수 없습니다."_s;
        QTest::newRow("INVALID_DEVICE_CODE_FORMAT") << u"INVALID_DEVICE_CODE_FORMAT"_s << u"4자리 숫자를 입력해주세요."_s;
        QTest::newRow("DEVICE_CODE_INVALID") << u"DEVICE_CODE_INVALID"_s << u"잘못된 코드입니다. 다시 확인해주세요."_s;
        QTest::newRow("DEVICE_CODE_EXPIRED") << u"DEVICE_CODE_EXPIRED"_s << u"코드가 만료되었습니다. 웹에서 다시 발급해주세요."_s;
        QTest::newRow("DEVICE_CODE_USED") << u"DEVICE_CODE_USED"_s << u"이미 사용된 코드입니다. 새 코드를 발급해주세요."_s;
        QTest::newRow("DEVICE_CODE_TOO_MANY_ATTEMPTS") << u"DEVICE_CODE_TOO_MANY_ATTEMPTS"_s << u"입력 횟수를 초과했습니다. 잠시 후 다시 시도해주세요."_s;
        QTest::newRow("NOTICE_NOT_FOUND") << u"NOTICE_NOT_FOUND"_s << u"공지사항을 찾을 수 없습니다."_s;
        QTest::newRow("FAQ_NOT_FOUND") << u"FAQ_NOT_FOUND"_s << u"FAQ를 찾을 수 없습니다."_s;
        QTest::newRow("INQUIRY_NOT_FOUND") << u"INQUIRY_NOT_FOUND"_s << u"문의를 찾을 수 없습니다."_s;
        QTest::newRow("MISSING_INQUIRY_TITLE") << u"MISSING_INQUIRY_TITLE"_s << u"문의 제목을 입력해주세요."_s;
        QTest::newRow("MISSING_INQUIRY_CONTENT") << u"MISSING_INQUIRY_CONTENT"_s << u"문의 내용을 입력해주세요."_s;
        QTest::newRow("MISSING_INQUIRY_CATEGORY") << u"MISSING_INQUIRY_CATEGORY"_s << u"문의 카테고리를 선택해주세요."_s;
        QTest::newRow("INVALID_INQUIRY_CATEGORY") << u"INVALID_INQUIRY_CATEGORY"_s << u"지원하지 않는 카테고리입니다."_s;
    }

    // The type passed is unknown because its text occurs nowhere in the table, so a code without
    // an entry shows up at once. STORE_NOT_FOUND must give its own text, while store_not_found
    // must fall back to the general one.
    void serverCodeTexts()
    {
        QFETCH(QString, code);
        QFETCH(QString, text);
        const QString unknown = u"알 수 없는 오류가 발생했습니다."_s;
        QCOMPARE(ApiException::_userMessage(ApiExceptionType::unknown, code), text);
        QCOMPARE(ApiException::_userMessage(ApiExceptionType::unknown, code.toLower()), unknown);
    }

    // The form is type, status and code in brackets, then the message. A status or code that is
    // not set is written as null, so the three places keep their order.
    void textForm()
    {
        const ApiException full(QStringLiteral("매장을 찾을 수 없습니다."), QStringLiteral("STORE_NOT_FOUND"), 404,
                                ApiExceptionType::notFound);
        QCOMPARE(full.toString(),
                 QStringLiteral("ApiException(ApiExceptionType.notFound, 404, STORE_NOT_FOUND): 매장을 찾을 수 없습니다."));
        // what() hands out bytes, so the Korean text has to be decoded as UTF-8 before it is
        // compared.
        QCOMPARE(QString::fromUtf8(full.what()), full.toString());
        const ApiException bare(networkText, std::nullopt, std::nullopt, ApiExceptionType::networkError);
        QCOMPARE(bare.toString(), "ApiException(ApiExceptionType.networkError, null, null): " + networkText);
    }

    void requestShape()
    {
        Fixture f;
        QVERIFY(f.started);
        f.server.route("GET", api("/probe"), [](const DevRequest &) { return DevAnswer::data(QJsonObject{}); });
        f.server.route("POST", api("/probe"), [](const DevRequest &) { return DevAnswer::data(QJsonObject{}); });

        // Sent before tokens are stored and therefore without a bearer header; the POST after
        // saveTokens() shows the other case.
        QVERIFY(settle(f.client->get("/probe", QUrlQuery{{"page", "2"}}))->response);
        f.saveTokens("access-1", "refresh-1");
        QVERIFY(settle(f.client->post("/probe", QJsonObject{{"name", "가게"}}))->response);

        const auto requests = f.server.requests();
        QCOMPARE(requests.size(), 2);
        QCOMPARE(requests[0].query.queryItemValue("page"), "2");
        QVERIFY(!requests[0].hasHeader("Authorization"));
        // The JSON content type is set on the GET as well, although it has no body.
        QCOMPARE(requests[0].header("Content-Type"), "application/json");
        QCOMPARE(requests[1].header("Authorization"), "Bearer access-1");
        QCOMPARE(requests[1].json(), QJsonValue(QJsonObject{{"name", "가게"}}));
    }

    // A redirect to another origin is refused, so neither the bearer token
    // nor the refresh token (in the renewal's body) ever reaches it; one to
    // the same origin is followed.
    void redirectsStayOnTheOrigin_data()
    {
        QTest::addColumn<QString>("redirected"); // request, renewal
        QTest::addColumn<bool>("sameOrigin");
        QTest::newRow("request to another origin") << "request" << false;
        QTest::newRow("renewal to another origin") << "renewal" << false;
        QTest::newRow("request to the same origin") << "request" << true;
    }

    void redirectsStayOnTheOrigin()
    {
        QFETCH(QString, redirected);
        QFETCH(bool, sameOrigin);

        Fixture f;
        QVERIFY(f.started);
        // An origin includes the port, so a second server on the same machine counts as another
        // origin.
        DevServer elsewhere;
        QVERIFY(elsewhere.start());
        // The other server would answer with success. If a redirect were followed, the call would
        // come out well and leave its trace in that server's requests.
        elsewhere.route("GET", api("/probe"), echoBearer);
        elsewhere.route("POST", api("/auth/refresh"), [](const DevRequest &) { return tokensAnswer("n", "m"); });
        f.server.route("GET", api("/moved"), echoBearer);
        const DevServer &target = sameOrigin ? f.server : elsewhere;
        // The common beginning "secret-" lets one search find either token in a request body.
        f.saveTokens("secret-access", "secret-refresh");

        if (redirected == u"request") {
            // Within the origin the redirect leads to /moved, whose route echoes the header, so
            // the test can see that the token went along.
            const QUrl location = target.baseUrl().toString() + (sameOrigin ? u"/moved"_s : u"/probe"_s);
            f.server.enqueue("GET", api("/probe"), DevAnswer::empty(302).withHeader("Location", location.toEncoded()));
        } else {
            // The 401 makes the client renew, and the renewal is what gets redirected. A 307 keeps
            // method and body, so following it would post the refresh token to the other server.
            f.server.enqueue("GET", api("/probe"), DevAnswer::error(401, "TOKEN_EXPIRED"));
            const QUrl location = target.baseUrl().toString() + u"/auth/refresh"_s;
            f.server.enqueue("POST", api("/auth/refresh"),
                             DevAnswer::empty(307).withHeader("Location", location.toEncoded()));
        }
        auto outcome = settle(f.client->get("/probe"));
        QVERIFY(outcome->done);

        // Looked at before the count, so that a leak is reported with the path it went to.
        for (const DevRequest &request : elsewhere.requests())
            QVERIFY2(!request.hasHeader("Authorization") && !request.body.contains("secret-"),
                     qPrintable(request.path));
        QCOMPARE(elsewhere.requests().size(), 0);
        if (sameOrigin) {
            QCOMPARE(outcome->dataText("auth"), "Bearer secret-access");
            return;
        }
        QVERIFY(outcome->error);
        if (redirected == u"renewal") {
            // A redirect is an answer, and not the tokens: the session ends.
            QCOMPARE(toString(outcome->error->type), "unauthorized");
            QVERIFY(f.client->isSessionExpired());
        } else {
            // The refused redirect reaches the caller under its own status and is not reported as
            // a lost connection.
            QCOMPARE(outcome->error->statusCode, 302);
        }
    }

    void concurrentUnauthorizedRenewOnce()
    {
        Fixture f;
        QVERIFY(f.started);
        f.saveTokens("old-access", "old-refresh");
        // These routes answer the requests as sent again after the renewal; the first sendings are
        // caught by the holds in race().
        f.server.route("GET", api("/a"), echoBearer);
        f.server.route("GET", api("/b"), echoBearer);

        Fixture::Race race;
        // Qt reports a 401 with a challenge as an error of its own.
        QVERIFY(f.race(race, DevAnswer::error(401, "TOKEN_EXPIRED").withHeader("WWW-Authenticate", "Bearer"),
                       DevAnswer::error(401, "TOKEN_EXPIRED")));
        // Names the three members of race for the lines below; refresh is the renewal the server
        // is still holding.
        const auto &[first, second, refresh] = race;
        refresh->release(tokensAnswer("new-access", "new-refresh"));
        QTRY_VERIFY(first->done && second->done);

        // The echoed header proves that both requests were sent again with the new token, although
        // a single renewal was made.
        QCOMPARE(first->dataText("auth"), "Bearer new-access");
        QCOMPARE(second->dataText("auth"), "Bearer new-access");
        QCOMPARE(f.refreshes(), 1);
        // The renewal carries the old refresh token in its body, read from the store before the
        // new pair replaced it.
        QCOMPARE(refresh->request().json(), QJsonValue(QJsonObject{{"refresh_token", "old-refresh"}}));
        // The first two went out together; after the renewal the initiator's re-issue goes first.
        QCOMPARE(arrivals(f.server).mid(2),
                 (QStringList{"POST /api/v1/auth/refresh", "GET /api/v1/a", "GET /api/v1/b"}));
        QCOMPARE(f.accessToken(), "new-access");
        QCOMPARE(QCoro::waitFor(f.tokens.getRefreshToken()), "new-refresh");
        QCOMPARE(f.expiries, 0);
    }

    // In each row the renewal is impossible or answered with something other than a usable pair of
    // tokens. Unlike a lost connection, that ends the session.
    void failedRenewalEndsSession_data()
    {
        QTest::addColumn<QString>("refreshToken"); // empty: none stored
        QTest::addColumn<int>("refreshStatus");
        QTest::addColumn<QByteArray>("refreshBody");

        const QByteArray both = R"({"data": {"access_token": "n", "refresh_token": "m"}})";
        const QString secret = QStringLiteral("secret-refresh");
        QTest::newRow("no refresh token") << "" << 0 << QByteArray();
        // The body is complete, yet the status is not 200, and that alone is enough for a refusal.
        QTest::newRow("201 with both tokens") << secret << 201 << both;
        // One token is not stored by itself: a new access token without its refresh token does not
        // count as a renewal.
        QTest::newRow("200 with one token") << secret << 200 << QByteArray(R"({"data": {"access_token": "n"}})");
        // The tokens stand at the top level here, and one of them is a number.
        QTest::newRow("200 with a token that is not a text")
            << secret << 200 << QByteArray(R"({"access_token": "n", "refresh_token": 7})");
        // The server's message begins with "secret-" so that the test can look for it in the log.
        QTest::newRow("500") << secret << 500 << QByteArray(R"({"error": {"code": "INTERNAL", "message": "secret-body"}})");
        QTest::newRow("401") << secret << 401 << QByteArray(R"({"error": {"code": "TOKEN_INVALID", "message": "secret-body"}})");
    }

    void failedRenewalEndsSession()
    {
        QFETCH(QString, refreshToken);
        QFETCH(int, refreshStatus);
        QFETCH(QByteArray, refreshBody);

        // Made before the fixture, so that it hears what is logged from the first step on.
        LogCapture logs;
        Fixture f;
        QVERIFY(f.started);
        f.saveTokens("old-access", refreshToken);

        Fixture::Race race;
        // The 401s carry different codes, and so different texts, which lets the checks below show
        // that each caller gets its own error back.
        QVERIFY(f.race(race, DevAnswer::error(401, "TOKEN_EXPIRED"), DevAnswer::error(401, "AUTH_HEADER_MISSING"),
                       !refreshToken.isEmpty()));
        const auto &[first, second, refresh] = race;
        // Without a refresh token no renewal was sent, so the hold has no request to answer.
        if (!refreshToken.isEmpty())
            refresh->release(DevAnswer::raw(refreshStatus, refreshBody, "application/json"));
        QTRY_VERIFY(first->done && second->done);

        // Each caller sees its own first 401.
        QVERIFY(first->error && second->error);
        QCOMPARE(toString(first->error->type), "unauthorized");
        QCOMPARE(first->error->message, "로그인 세션이 만료되었습니다.");
        QCOMPARE(toString(second->error->type), "unauthorized");
        QCOMPARE(second->error->message, "로그인이 필요합니다.");
        QCOMPARE(f.refreshes(), refreshToken.isEmpty() ? 0 : 1);
        // Each request was sent once: after a failed renewal neither the initiator nor the parked
        // request is tried again.
        QCOMPARE(f.server.requestsTo("GET", api("/a")).size(), 1);
        QCOMPARE(f.server.requestsTo("GET", api("/b")).size(), 1);
        // The access token is removed as well, so the next request cannot go out with a token
        // already refused.
        QCOMPARE(f.accessToken(), std::nullopt);
        QVERIFY(f.client->isSessionExpired());
        // Two callers fail, but the end of the session is announced once.
        QCOMPARE(f.expiries, 1);
        // The failure is logged by its status alone.
        if (refreshStatus >= 300)
            QVERIFY(logs.contains(QStringLiteral("토큰 갱신 실패: HTTP %1").arg(refreshStatus)));
        // Covers the stored refresh token and the message in the server's answer, since both begin
        // this way.
        QVERIFY(!logs.contains("secret-"));
    }

    // Neither row says anything about the token: the server has not refused it, there was just no
    // answer. That is why the session must survive here, unlike in failedRenewalEndsSession().
    void renewalWithoutAnswerKeepsSession_data()
    {
        QTest::addColumn<bool>("drop"); // else: no answer in time
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("message");
        QTest::newRow("connection dropped") << true << "networkError" << networkText;
        QTest::newRow("no answer in time") << false << "timeout" << slowText;
    }

    void renewalWithoutAnswerKeepsSession()
    {
        QFETCH(bool, drop);
        QFETCH(QString, type);
        QFETCH(QString, message);

        Timings timings = testTimings();
        // Shorter than the five seconds the requests themselves have, so the limit that runs out
        // is the renewal's. In the row without a drop the held renewal is left unanswered for this
        // second.
        timings.refreshTimeout = 1s;
        Fixture f(timings);
        QVERIFY(f.started);
        f.saveTokens("old-access", "old-refresh");
        f.server.route("GET", api("/a"), echoBearer);

        Fixture::Race race;
        QVERIFY(f.race(race, DevAnswer::error(401, "TOKEN_EXPIRED"), DevAnswer::error(401, "TOKEN_EXPIRED")));
        const auto &[first, second, refresh] = race;
        if (drop) {
            // A second sending would be dropped too (the client sends none).
            f.server.route("POST", api("/auth/refresh"), [](const DevRequest &) { return DevAnswer::drop(); });
            refresh->release(DevAnswer::drop());
        }
        QTRY_VERIFY(first->done && second->done);

        // Both callers receive the renewal's failure and not their own 401, which would wrongly
        // tell them that the session is over.
        for (const auto &outcome : {first, second}) {
            QVERIFY(outcome->error);
            QCOMPARE(toString(outcome->error->type), type);
            QCOMPARE(outcome->error->message, message);
        }
        QCOMPARE(f.accessToken(), "old-access");
        QVERIFY(!f.client->isSessionExpired());
        QCOMPARE(f.expiries, 0);

        // Nothing is left stuck: the next 401 renews again, with the kept token.
        const int before = f.refreshes();
        // From here on a renewal is answered properly, in place of the dropping route of the first
        // row.
        f.server.route("POST", api("/auth/refresh"), [](const DevRequest &) { return tokensAnswer("new-access", "r2"); });
        f.server.enqueue("GET", api("/a"), DevAnswer::error(401, "TOKEN_EXPIRED"));
        QCOMPARE(settle(f.client->get("/a"))->dataText("auth"), "Bearer new-access");
        QCOMPARE(f.refreshes(), before + 1);
        // The old refresh token is sent again, which shows that the failed attempt neither cleared
        // nor replaced it.
        QCOMPARE(f.server.requestsTo("POST", api("/auth/refresh")).last().json(),
                 QJsonValue(QJsonObject{{"refresh_token", "old-refresh"}}));
    }

    // A 401 to the request sent again must not start a second renewal, or client and server could
    // go round in circles. The session ends instead, and the parked request is failed along with
    // it.
    void reissueUnauthorizedFailsPromptly()
    {
        Fixture f;
        QVERIFY(f.started);
        f.saveTokens("old-access", "old-refresh");
        Fixture::Race race;
        QVERIFY(f.race(race, DevAnswer::error(401, "TOKEN_EXPIRED"), DevAnswer::error(401, "AUTH_HEADER_MISSING")));
        const auto &[first, second, refresh] = race;
        // Queued before the renewal is released, because the client sends /a again as soon as it
        // has the new tokens.
        f.server.enqueue("GET", api("/a"), DevAnswer::error(401, "TOKEN_INVALID")); // the re-issue
        refresh->release(tokensAnswer("new-access", "new-refresh"));
        // Three seconds are less than the limits in testTimings(), so an ending brought about by a
        // time-out would not pass here.
        QTRY_VERIFY_WITH_TIMEOUT(first->done && second->done, 3000);

        QVERIFY(first->error && second->error);
        QCOMPARE(first->error->code, "TOKEN_EXPIRED"); // its first 401, not the re-issue's
        QCOMPARE(second->error->code, "AUTH_HEADER_MISSING");
        QCOMPARE(toString(second->error->type), "unauthorized");
        // /a went out twice, the first time and after the renewal. /b went out once: it was still
        // parked when the session ended.
        QCOMPARE(f.server.requestsTo("GET", api("/a")).size(), 2);
        QCOMPARE(f.server.requestsTo("GET", api("/b")).size(), 1);
        // The tokens just obtained are gone too, since the server has refused them.
        QCOMPARE(f.accessToken(), std::nullopt);
        QVERIFY(f.client->isSessionExpired());
        QCOMPARE(f.expiries, 1);
    }

    // After a renewal the re-sent request may fail like any other: only a
    // refusal of the new token ends the session. Every other failure is the
    // request's own, the session and its new tokens stay, and the request
    // parked behind the renewal is sent again.
    void reissueFailureIsTheRequestsOwn_data()
    {
        QTest::addColumn<int>("status"); // 0: no answer in time
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("endsSession");
        QTest::addColumn<QString>("type"); // empty: the re-issue succeeds
        QTest::addColumn<QString>("message");

        QTest::newRow("200") << 200 << QString() << false << QString() << QString();
        QTest::newRow("500") << 500 << QString() << false << "serverError"
                             << "서버 오류가 발생했습니다. 잠시 후 다시 시도해주세요.";
        QTest::newRow("404 STORE_NOT_FOUND") << 404 << "STORE_NOT_FOUND" << false << "notFound" << "매장을 찾을 수 없습니다.";
        QTest::newRow("403 SUBSCRIPTION_REQUIRED") << 403 << "SUBSCRIPTION_REQUIRED" << false << "forbidden"
                                                   << "구독이 필요합니다. 홈페이지에서 구독해주세요.";
        QTest::newRow("no answer in time") << 0 << QString() << false << "timeout" << slowText;
        // The server's own token codes refuse the token whatever the status.
        QTest::newRow("403 TOKEN_INVALID") << 403 << "TOKEN_INVALID" << true << "unauthorized"
                                           << "로그인 세션이 만료되었습니다.";
    }

    void reissueFailureIsTheRequestsOwn()
    {
        QFETCH(int, status);
        QFETCH(QString, code);
        QFETCH(bool, endsSession);
        QFETCH(QString, type);
        QFETCH(QString, message);

        Timings timings = testTimings();
        // Shortened for the row in which the second sending of /a gets no answer.
        timings.apiConnectTimeout = 1s;
        timings.apiReceiveTimeout = 1s;
        Fixture f(timings);
        QVERIFY(f.started);
        f.saveTokens("old-access", "old-refresh");
        f.server.route("GET", api("/a"), echoBearer);
        f.server.route("GET", api("/b"), echoBearer);
        Fixture::Race race;
        QVERIFY(f.race(race, DevAnswer::error(401, "TOKEN_EXPIRED"), DevAnswer::error(401, "TOKEN_EXPIRED")));
        const auto &[first, second, refresh] = race;
        // Prepares the answer to the second sending of /a. Status 0 holds it for good so that it
        // times out, 200 leaves it to the echo route, and the rest queue an error.
        if (status == 0)
            f.server.holdNext("GET", api("/a"));
        else if (status != 200)
            f.server.enqueue("GET", api("/a"), DevAnswer::error(status, code));
        refresh->release(tokensAnswer("new-access", "new-refresh"));
        QTRY_VERIFY(first->done && second->done);

        QCOMPARE(f.server.requestsTo("GET", api("/a")).size(), 2);
        if (type.isEmpty()) {
            QCOMPARE(first->dataText("auth"), "Bearer new-access");
        } else {
            QVERIFY(first->error);
            QCOMPARE(toString(first->error->type), type);
            // For 403 TOKEN_INVALID this is the text of TOKEN_EXPIRED: the caller gets its first
            // 401, not the answer to the second sending.
            QCOMPARE(first->error->message, message);
        }
        QCOMPARE(f.client->isSessionExpired(), endsSession);
        QCOMPARE(f.expiries, endsSession ? 1 : 0);
        if (endsSession) {
            QCOMPARE(f.accessToken(), std::nullopt);
            QVERIFY(second->error);
            // /b was parked until the session ended and must not have been sent with the refused
            // token.
            QCOMPARE(f.server.requestsTo("GET", api("/b")).size(), 1);
            return;
        }
        QCOMPARE(f.accessToken(), "new-access");
        // /a's own failure does not touch /b, which is sent again with the new token and succeeds.
        QCOMPARE(second->dataText("auth"), "Bearer new-access");
    }

    // A renewal answered after the tokens were cleared (the user signed out
    // meanwhile) saves nothing: the signed-out session never comes back.
    void renewalOvertakenByASignOutSavesNothing()
    {
        Fixture f;
        QVERIFY(f.started);
        f.saveTokens("old-access", "old-refresh");
        // The queued 401 is served first and the route afterwards. A second sending of /a would
        // thus succeed, so the count of one below shows that none was made.
        f.server.enqueue("GET", api("/a"), DevAnswer::error(401, "TOKEN_EXPIRED"));
        f.server.route("GET", api("/a"), echoBearer);
        DevHold *refresh = f.server.holdNext("POST", api("/auth/refresh"));
        auto outcome = launch(f.client->get("/a"));
        QTRY_VERIFY(refresh->hasArrived());

        // The tokens disappear while the renewal is on its way. The client has to notice this when
        // the answer arrives, not when it asks.
        QCoro::waitFor(f.tokens.clearTokens());
        refresh->release(tokensAnswer("new-access", "new-refresh"));
        QTRY_VERIFY(outcome->done);

        QVERIFY(outcome->error);
        QCOMPARE(toString(outcome->error->type), "unauthorized");
        QCOMPARE(f.accessToken(), std::nullopt);
        // Looks into the key store itself as well, so that nothing saved behind the token
        // manager's back goes unnoticed.
        QVERIFY(!f.store.items.contains(TokenManager::blobKey));
        QCOMPARE(f.server.requestsTo("GET", api("/a")).size(), 1);
        // The user has signed out already, so no expiry is announced on top of it.
        QCOMPARE(f.expiries, 0);
    }

    // While the user signs out, a 401 of a request still under way is passed
    // on without a renewal; the sign-out's own calls still renew.
    void signingOutRenewsOnlyItsOwnCalls()
    {
        Fixture f;
        QVERIFY(f.started);
        // The renewal is answered by the demo server itself in this test, so the tokens must be
        // ones it has issued.
        const auto [access, refresh] = f.server.demo().issueTokens();
        f.saveTokens(access, refresh);
        f.server.route("GET", api("/a"), echoBearer);
        f.server.route("POST", api("/out"), echoBearer);
        // From here on the role given with a request decides whether its 401 may start a renewal.
        f.client->beginSignOut();

        f.server.enqueue("GET", api("/a"), DevAnswer::error(401, "TOKEN_EXPIRED"));
        auto stray = settle(f.client->get("/a"));
        QVERIFY(stray->error);
        QCOMPARE(toString(stray->error->type), "unauthorized");
        QCOMPARE(f.refreshes(), 0);
        // The stray 401 must leave the tokens alone, because the sign-out's own calls still need
        // them.
        QCOMPARE(f.accessToken(), access);

        f.server.enqueue("POST", api("/out"), DevAnswer::error(401, "TOKEN_EXPIRED"));
        // The role signOut marks the call as part of the sign-out; nullopt means that it has no
        // body.
        auto own = settle(f.client->post("/out", std::nullopt, RequestRole::signOut));
        QCOMPARE(f.refreshes(), 1);
        // The header echoed by the second sending equals the token now stored, so the renewed one
        // was saved and used.
        QCOMPARE(own->dataText("auth"), "Bearer " + *f.accessToken());
        QCOMPARE(f.expiries, 0);
    }

    // A POST whose connection closes without an answer is not sent again by
    // the network stack: the server may have acted on it (a second album, a
    // second renewal). The call fails as a lost connection.
    void aDroppedPostIsNotSentAgain_data()
    {
        QTest::addColumn<bool>("renewal");
        QTest::newRow("request") << false;
        QTest::newRow("renewal") << true;
    }

    void aDroppedPostIsNotSentAgain()
    {
        QFETCH(bool, renewal);
        Fixture f;
        QVERIFY(f.started);
        f.server.route("GET", api("/a"), echoBearer);
        // A kept connection first: the stack sends again on those above all.
        QVERIFY(settle(f.client->get("/a"))->response);
        // Were it sent again, the second sending would succeed.
        f.server.route("POST", api("/albums"), [](const DevRequest &) { return DevAnswer::data(QJsonObject{}); });
        f.server.route("POST", api("/auth/refresh"), [](const DevRequest &) { return tokensAnswer("n", "m"); });

        std::shared_ptr<Outcome> outcome;
        if (renewal) {
            // A refresh token is needed, or the 401 would end the session without any renewal to
            // drop.
            f.saveTokens("old-access", "old-refresh");
            f.server.enqueue("GET", api("/a"), DevAnswer::error(401, "TOKEN_EXPIRED"));
            f.server.enqueue("POST", api("/auth/refresh"), DevAnswer::drop());
            // The GET itself is answered; it fails because the renewal it waits for lost its
            // connection.
            outcome = settle(f.client->get("/a"));
        } else {
            f.server.enqueue("POST", api("/albums"), DevAnswer::drop());
            outcome = settle(f.client->post("/albums", QJsonObject{{"album_name", "가게 음악"}}));
        }

        QVERIFY(outcome->error);
        QCOMPARE(toString(outcome->error->type), "networkError");
        QCOMPARE(outcome->error->message, networkText);
        // A round trip on the same client: anything sent again would have arrived by now.
        QVERIFY(settle(f.client->get("/a"))->done);
        // The dropped sending is recorded too, so one means that it was not repeated.
        QCOMPARE(f.server.requestsTo("POST", api(renewal ? "/auth/refresh" : "/albums")).size(), 1);
    }

    // Once expired, the client stays so until resetSessionExpired() is called; storing new tokens
    // does not lift it. A sign-in therefore has to do both, or the next 401 would be passed on
    // without a renewal.
    void sessionLatch()
    {
        Fixture f;
        QVERIFY(f.started);
        f.server.route("GET", api("/a"), echoBearer);
        const auto unauthorized = [&] { f.server.enqueue("GET", api("/a"), DevAnswer::error(401, "TOKEN_EXPIRED")); };

        // No tokens are stored yet, so this 401 ends the session without a renewal being tried.
        unauthorized();
        auto expired = settle(f.client->get("/a"));
        QVERIFY(expired->error);
        QCOMPARE(toString(expired->error->type), "unauthorized");
        QCOMPARE(f.expiries, 1);

        // Latched: passed on without renewal or a second callback, even with tokens.
        f.saveTokens("access-1", "refresh-1");
        unauthorized();
        auto again = settle(f.client->get("/a"));
        QVERIFY(again->error);
        QCOMPARE(toString(again->error->type), "unauthorized");
        QCOMPARE(f.refreshes(), 0);
        QCOMPARE(f.expiries, 1);
        // Tokens stored while the latch is set are left as they are by the 401.
        QCOMPARE(f.accessToken(), "access-1");

        // After the next sign-in the demo server's own tokens renew.
        f.client->resetSessionExpired();
        const auto [access, refresh] = f.server.demo().issueTokens();
        f.saveTokens(access, refresh);
        unauthorized();
        auto renewed = settle(f.client->get("/a"));
        QVERIFY(renewed->response);
        QCOMPARE(f.refreshes(), 1);
        QCOMPARE(renewed->dataText("auth"), "Bearer " + *f.accessToken());
        // Differs from the token issued above, so the renewal really replaced it.
        QVERIFY(*f.accessToken() != access);
        // Still the one expiry from the first step: a renewal that works announces nothing.
        QCOMPARE(f.expiries, 1);
    }

    // "empty" means something different for the two readers: unwrapData() throws an ApiException,
    // while unwrapDataList() returns an empty list.
    void unwrap_data()
    {
        QTest::addColumn<QByteArray>("body"); // empty: none
        QTest::addColumn<QString>("asObject"); // object, empty, format
        QTest::addColumn<QString>("asList");   // list, empty, format

        QTest::newRow("object") << QByteArray(R"({"data": {"id": "1"}})") << "object" << "format";
        QTest::newRow("list") << QByteArray(R"({"data": [1, 2]})") << "format" << "list";
        QTest::newRow("data null") << QByteArray(R"({"data": null})") << "empty" << "empty";
        // A missing data member is treated like one that is null, whatever else the object holds.
        QTest::newRow("no data member") << QByteArray(R"({"items": []})") << "empty" << "empty";
        QTest::newRow("no body") << QByteArray() << "empty" << "empty";
        // The data inside the list's element is not looked for: a body that is not an object is a
        // format error for both readers.
        QTest::newRow("body is a list") << QByteArray(R"([{"data": {}}])") << "format" << "format";
        QTest::newRow("body is a text") << QByteArray(R"("data")") << "format" << "format";
        QTest::newRow("data is a text") << QByteArray(R"({"data": "x"})") << "format" << "format";
    }

    void unwrap()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, asObject);
        QFETCH(QString, asList);

        // Through the client, so that its reading of the body counts too.
        Fixture f;
        QVERIFY(f.started);
        f.server.enqueue("GET", api("/probe"), DevAnswer::raw(200, body, "application/json"));
        auto fetched = settle(f.client->get("/probe"));
        QVERIFY(fetched->response);
        const ApiResponse response = *fetched->response;

        if (asObject == u"object") {
            QCOMPARE(ApiClient::unwrapData(response), (QJsonObject{{"id", "1"}}));
        } else if (asObject == u"format") {
            QVERIFY_THROWS_EXCEPTION(FormatError, ApiClient::unwrapData(response));
        } else {
            // The default text, and a caller's own.
            const auto unwrapWith = [&](const std::optional<QString> &text) {
                // The default text can be tested only by leaving the argument out, hence the two
                // calls.
                return text ? ApiClient::unwrapData(response, *text) : ApiClient::unwrapData(response);
            };
            for (const auto &[text, expected] : {std::pair{std::optional<QString>(), QStringLiteral("서버 응답이 비어있습니다.")},
                                                 std::pair{std::optional<QString>(QStringLiteral("매장 정보가 없습니다.")),
                                                           QStringLiteral("매장 정보가 없습니다.")}}) {
                try {
                    unwrapWith(text);
                    QFAIL("no exception");
                } catch (const ApiException &error) {
                    QCOMPARE(error.message, expected);
                    // The request itself succeeded with 200, so the exception carries neither a
                    // code nor a status.
                    QCOMPARE(toString(error.type), "unknown");
                    QCOMPARE(error.code, std::nullopt);
                    QCOMPARE(error.statusCode, std::nullopt);
                }
            }
        }

        // For a list, missing data is no failure, so a caller can show an empty page without
        // catching anything.
        if (asList == u"list")
            QCOMPARE(ApiClient::unwrapDataList(response), (QJsonArray{1, 2}));
        else if (asList == u"format")
            QVERIFY_THROWS_EXCEPTION(FormatError, ApiClient::unwrapDataList(response));
        else
            QCOMPARE(ApiClient::unwrapDataList(response), QJsonArray());
    }
};

// The replies and time-outs need an event loop but no display, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestApiClient)
#include "tst_api_client.moc"
