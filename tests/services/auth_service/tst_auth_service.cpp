/*
 * Drives sign-in by device code, the reviewer sign-in, token renewal and the device calls against
 * a development server. A test builds a fresh AuthFixture, may queue an answer that takes the
 * place of the server's own, waits for the returned task, and then looks at the result, the
 * request bodies the server received and what reached the key store. What was saved, and in which
 * order, matters as much as the returned value.
 */
#include "auth_fixture.h"
#include "task_wait.h"

#include "services/auth/device_api.h"
#include "services/store/store_service.h"
#include "utils/format_error.h"

#include <QJsonArray>
#include <QSysInfo>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Leaves out profile_image, which a user may lack.
QJsonObject userJson(const QString &id)
{
    return {{"user_id", id}, {"email", id + "@example.com"}, {"nickname", "닉네임"}, {"provider", "kakao"}};
}

// The smallest answer that signs in. It has no device_id and no active_device; rows add those
// through with().
QJsonObject tokensJson()
{
    return {{"access_token", "a-1"}, {"refresh_token", "r-1"}, {"user", userJson("u-1")}};
}

// Works on its own copy, so the base object stays as it was. An existing key is replaced, which is
// how a row swaps in a broken user.
QJsonObject with(QJsonObject object, const QString &key, const QJsonValue &value)
{
    object.insert(key, value);
    return object;
}

} // namespace

class TestAuthService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void verifyDeviceCode_data()
    {
        QTest::addColumn<QJsonObject>("data");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("confirmCode");
        QTest::addColumn<QString>("saved");

        // The expected record of saves: the two tokens together, then the other entries. As it is
        // compared as one text, a changed order fails as well as a missing entry.
        const QString all = "accessToken,refreshToken|userId|userInfo|deviceId";
        const QString withoutDevice = "accessToken,refreshToken|userId|userInfo";
        const QJsonObject active{{"was_playing", true}};
        QTest::newRow("tokens and device id") << with(tokensJson(), "device_id", "d-1") << true << QString() << all;
        QTest::newRow("tokens, no device id") << tokensJson() << true << QString() << withoutDevice;
        // A null active_device counts as nobody playing, so the sign-in goes through like the row
        // above.
        QTest::newRow("active_device null") << with(tokensJson(), "active_device", QJsonValue::Null) << true << QString()
                                            << withoutDevice;
        // Another device is playing, so nothing is saved and the caller gets a code to confirm
        // with. The server's "9876" wins over the "5678" that was sent.
        QTest::newRow("playing, server's code")
            << QJsonObject{{"active_device", active}, {"device_code", "9876"}} << false << "9876" << QString();
        QTest::newRow("playing, no code") << QJsonObject{{"active_device", active}} << false << "5678" << QString();
        // A code that is not text is passed over in favour of the sent "5678"; it does not make
        // the answer malformed.
        QTest::newRow("playing, code not a text")
            << QJsonObject{{"active_device", active}, {"device_code", 9876}} << false << "5678" << QString();
    }

    void verifyDeviceCode()
    {
        QFETCH(QJsonObject, data);
        QFETCH(bool, signedIn);
        QFETCH(QString, confirmCode);
        QFETCH(QString, saved);
        AuthFixture f;
        f.server.enqueue("POST", DevServer::api("/auth/device-code/verify"), DevAnswer::data(data));

        const DeviceCodeLoginResult result = wait(f.service.verifyDeviceCode("5678"));

        QCOMPARE(f.lastBody("POST", "/auth/device-code/verify"), (QJsonObject{{"code", "5678"}}));
        QCOMPARE(result.kind == DeviceCodeLoginResult::Kind::success, signedIn);
        QCOMPARE(f.keys.additions(), saved);
        if (signedIn) {
            QCOMPARE(result.authResponse->user.userId, u"u-1");
            const QJsonObject blob = f.keys.blob();
            QCOMPARE(blob.value("accessToken").toString(), u"a-1");
            QCOMPARE(blob.value("userId").toString(), u"u-1");
            // The user is stored as the exact text of toJsonText(), so a change in that format
            // also changes what is kept on disk or in the key store.
            QCOMPARE(blob.value("userInfo").toString(), result.authResponse->user.toJsonText());
        } else {
            // Without a sign-in the result must carry the active device, since it is dereferenced
            // here.
            QVERIFY(result.activeDevice->wasPlaying);
            QCOMPARE(result.deviceCode, confirmCode);
        }
    }

    void malformedSignInSavesNothing_data()
    {
        QTest::addColumn<QJsonObject>("data");
        QTest::newRow("no refresh token") << QJsonObject{{"access_token", "a"}, {"user", userJson("u")}};
        QTest::newRow("user without email") << with(tokensJson(), "user", QJsonObject{{"user_id", "u"}});
        // Tokens and user are complete here and only the last piece is wrong. The whole answer
        // must therefore be parsed before the first save, or the tokens would already be written.
        QTest::newRow("device id a number") << with(tokensJson(), "device_id", 7);
        QTest::newRow("active_device a text") << QJsonObject{{"active_device", "phone"}};
    }

    void malformedSignInSavesNothing()
    {
        QFETCH(QJsonObject, data);
        AuthFixture f;
        f.server.enqueue("POST", DevServer::api("/auth/device-code/verify"), DevAnswer::data(data));
        QVERIFY_THROWS_EXCEPTION(FormatError, wait(f.service.verifyDeviceCode("1234")));
        QVERIFY(f.keys.written.isEmpty());
    }

    void confirmForcesAndSaves()
    {
        AuthFixture f;
        // No answer is queued, so the server's own route replies; it builds the user id from the
        // code, "5678" giving "user-5678".
        const AuthResponse response = wait(f.service.deviceCodeLoginConfirm("5678"));

        QCOMPARE(f.lastBody("POST", "/auth/device-code/verify/confirm"), (QJsonObject{{"code", "5678"}, {"force", true}}));
        QCOMPARE(response.user.userId, u"user-5678");
        QCOMPARE(f.keys.additions(), u"accessToken,refreshToken|userId|userInfo|deviceId");
        QCOMPARE(f.keys.blob().value("deviceId").toString(), *response.deviceId);
    }

    void reviewerNeverTakesASessionOver()
    {
        AuthFixture f("4627");
        const ReviewerLoginResult result = wait(f.service.loginAsTestUser());
        // The body is compared whole, so an added force member would fail: the reviewer uses the
        // plain verify call with the code given to the fixture.
        QCOMPARE(f.lastBody("POST", "/auth/device-code/verify"), (QJsonObject{{"code", "4627"}}));
        QCOMPARE(result.authResponse.user.userId, u"user-4627");
        QVERIFY(f.keys.blob().contains("deviceId"));

        AuthFixture playing("4627");
        // Even an empty active_device object means that someone is playing; only null or absence
        // does not. The reviewer sign-in then throws and saves nothing.
        playing.server.enqueue("POST", DevServer::api("/auth/device-code/verify"),
                               DevAnswer::data(QJsonObject{{"active_device", QJsonObject{}}, {"device_code", "4627"}}));
        QVERIFY_THROWS_EXCEPTION(FormatError, wait(playing.service.loginAsTestUser()));
        QVERIFY(playing.keys.written.isEmpty());
    }

    // The demo server's own refresh must keep the signed-in user: a store
    // lookup after a renewal still finds that user's store.
    void deviceCodeTokensRenewForTheSameUser()
    {
        AuthFixture f;
        wait(f.service.verifyDeviceCode("1234"));
        // Only the next request gets this 401. The repeat after the renewal reaches the server's
        // own route, which answers with the store of the user behind the new token.
        f.server.enqueue("GET", DevServer::api("/stores/me"), DevAnswer::error(401, "TOKEN_EXPIRED"));

        StoreService stores(f.api, f.tokens);
        const StoreResponse store = wait(stores.getMyStore());

        QCOMPARE(store.storeId, u"store-1234");
        QCOMPARE(f.server.requestsTo("POST", DevServer::api("/auth/refresh")).size(), 1);
        // The lookup also leaves the store id in the token store, where later calls can read it.
        QCOMPARE(wait(f.tokens.getStoreId()), std::optional<QString>(u"store-1234"_s));
    }

    void deviceCallsCarryTheirBodies()
    {
        AuthFixture f;
        DeviceApi devices(f.api);
        // Without a sign-in the server refuses them.
        QVERIFY_THROWS_EXCEPTION(ApiException, wait(devices.deleteToken()));

        wait(f.service.verifyDeviceCode("1234"));
        wait(devices.sendHeartbeat("d-1", true));
        wait(devices.registerToken("push-token"));
        wait(devices.deleteToken());

        QCOMPARE(f.lastBody("PUT", "/devices/heartbeat"), (QJsonObject{{"device_id", "d-1"}, {"is_playing", true}}));
        // The OS name is taken from the machine running the test, while the device type is a fixed
        // "linux".
        const QJsonObject registered{{"device_token", "push-token"},
                                     {"device_type", "linux"},
                                     {"device_info", QJsonObject{{"os_version", QSysInfo::prettyProductName()}}}};
        QCOMPARE(f.lastBody("POST", "/devices/token"), registered);
        QCOMPARE(f.server.requestsTo("DELETE", DevServer::api("/devices/token")).size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestAuthService)
#include "tst_auth_service.moc"
