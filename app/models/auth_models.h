#pragma once

#include "models/user.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The "data" object of a successful sign-in.
struct AuthResponse {
    QString accessToken;
    QString refreshToken;
    QString tokenType = QStringLiteral("Bearer");
    int expiresIn = 900;
    User user;
    bool isNewUser = false;
    std::optional<QString> deviceId;

    static AuthResponse fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const AuthResponse &) const = default;
};

// The other device that holds the account's session.
struct ActiveDevice {
    bool wasPlaying = false;
    std::optional<QJsonObject> deviceInfo;
    std::optional<QString> lastHeartbeatAt;

    static ActiveDevice fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    bool operator==(const ActiveDevice &) const = default;
};

// The outcome of a code check: signed in, or another device is playing and
// the sign-in waits for the user's confirmation.
struct DeviceCodeLoginResult {
    enum class Kind { success, devicePlaying };
    Kind kind = Kind::success;
    std::optional<AuthResponse> authResponse; // success: tokens already saved
    std::optional<ActiveDevice> activeDevice; // devicePlaying
    std::optional<QString> deviceCode;        // devicePlaying: the code to confirm with

    static DeviceCodeLoginResult success(AuthResponse response);
    static DeviceCodeLoginResult devicePlaying(ActiveDevice device, QString code);
    bool operator==(const DeviceCodeLoginResult &) const = default;
};

struct ReviewerLoginResult {
    AuthResponse authResponse;
    static ReviewerLoginResult success(AuthResponse response) { return {std::move(response)}; }
};
