/*
 * Converts the records of a sign-in from and to JSON, and builds the two outcomes of a code check.
 * Both toJson() methods use the keys that fromJson() reads and leave out optional members that are
 * unset. The two factories set the kind together with the optionals that belong to it, so a reader
 * can choose by kind.
 */
#include "models/auth_models.h"

#include "utils/json_reader.h"

AuthResponse AuthResponse::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, QStringLiteral("auth response"));
    AuthResponse response;
    response.accessToken = reader.text(QStringLiteral("access_token"));
    response.refreshToken = reader.text(QStringLiteral("refresh_token"));
    response.tokenType = reader.textOr(QStringLiteral("token_type"), QStringLiteral("Bearer"));
    // The reader's integer is narrowed to the int field.
    response.expiresIn = int(reader.integerOr(QStringLiteral("expires_in"), 900));
    response.user = User::fromJson(reader.object(QStringLiteral("user")));
    response.isNewUser = reader.booleanOr(QStringLiteral("is_new_user"), false);
    response.deviceId = reader.optionalText(QStringLiteral("device_id"));
    return response;
}

QJsonObject AuthResponse::toJson() const
{
    QJsonObject json{
        {QStringLiteral("access_token"), accessToken},
        {QStringLiteral("refresh_token"), refreshToken},
        {QStringLiteral("token_type"), tokenType},
        {QStringLiteral("expires_in"), expiresIn},
        {QStringLiteral("user"), user.toJson()},
        {QStringLiteral("is_new_user"), isNewUser},
    };
    // A response without a device id gives an object without the key, not one with a null or an
    // empty text.
    if (deviceId)
        json.insert(QStringLiteral("device_id"), *deviceId);
    return json;
}

ActiveDevice ActiveDevice::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, QStringLiteral("active device"));
    ActiveDevice device;
    device.wasPlaying = reader.booleanOr(QStringLiteral("was_playing"), false);
    // The details stay raw JSON, so toJson() writes the object back with whatever members it held.
    device.deviceInfo = reader.optionalObject(QStringLiteral("device_info"));
    device.lastHeartbeatAt = reader.optionalText(QStringLiteral("last_heartbeat_at"));
    return device;
}

QJsonObject ActiveDevice::toJson() const
{
    // This key is written in every case: a default ActiveDevice gives an object with was_playing
    // false and nothing else.
    QJsonObject json{{QStringLiteral("was_playing"), wasPlaying}};
    if (deviceInfo)
        json.insert(QStringLiteral("device_info"), *deviceInfo);
    if (lastHeartbeatAt)
        json.insert(QStringLiteral("last_heartbeat_at"), *lastHeartbeatAt);
    return json;
}

DeviceCodeLoginResult DeviceCodeLoginResult::success(AuthResponse response)
{
    // Only authResponse is filled for this kind; activeDevice and deviceCode stay unset.
    DeviceCodeLoginResult result;
    result.kind = Kind::success;
    result.authResponse = std::move(response);
    return result;
}

DeviceCodeLoginResult DeviceCodeLoginResult::devicePlaying(ActiveDevice device, QString code)
{
    DeviceCodeLoginResult result;
    result.kind = Kind::devicePlaying;
    // Device and code are set together, so code that finds this kind can read both, but must not
    // read authResponse, which stays unset.
    result.activeDevice = std::move(device);
    result.deviceCode = std::move(code);
    return result;
}
