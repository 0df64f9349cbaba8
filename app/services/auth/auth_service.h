#pragma once

#include "models/auth_models.h"
#include "models/user.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class ApiClient;
class TokenManager;

// The server calls of the device-code sign-in and of signing out, and the
// stored sign-in values. Failures of the server reach the caller as
// ApiException, malformed answers as FormatError, a sign-in the keychain
// could not keep as SecureKeyStoreError.
class AuthService {
public:
    // The reviewer code is the build's setting unless a test passes its own;
    // an empty one turns the reviewer sign-in off.
    AuthService(ApiClient &api, TokenManager &tokens, QString reviewerCode = buildReviewerCode());

    static QString buildReviewerCode();

    ApiClient &apiClient() const { return _api; }
    TokenManager &tokenManager() const { return _tokens; }
    const QString &reviewerCode() const { return _reviewerCode; }
    bool isReviewerCode(const QString &code) const { return !_reviewerCode.isEmpty() && code == _reviewerCode; }

    // Signed in (tokens, user and device id saved), or another device holds
    // the session (nothing saved).
    QCoro::Task<DeviceCodeLoginResult> verifyDeviceCode(QString code);
    // Takes the session over from the other device.
    QCoro::Task<AuthResponse> deviceCodeLoginConfirm(QString code);
    // An answer naming an active device fails to parse: the reviewer never
    // takes over another device's session.
    QCoro::Task<ReviewerLoginResult> loginAsTestUser();
    // Always ends with the token store cleared; a failed server call is only
    // logged.
    QCoro::Task<> logout();
    // The tokens stay when the server refuses.
    QCoro::Task<> deleteAccount();

    QCoro::Task<bool> hasStoredTokens();
    QCoro::Task<std::optional<User>> getStoredUserInfo();
    QCoro::Task<std::optional<QString>> getStoredStoreId();

private:
    // Saves tokens, user id, user and the device id when there is one, each
    // write after the previous one. When one fails (the keychain cannot be
    // written or reached), nothing of the sign-in stays, in memory or in the
    // keychain, and the failure is passed on.
    static QCoro::Task<> _saveSignIn(TokenManager &tokens, AuthResponse response);

    ApiClient &_api;
    TokenManager &_tokens;
    QString _reviewerCode;
};
