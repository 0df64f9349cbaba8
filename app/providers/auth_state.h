#pragma once

#include "models/auth_models.h"
#include "models/user.h"

#include <QString>

#include <optional>

// The sign-in state. Immutable once published: notifiers build a new one,
// or copy it and change fields (utils/with.h); isAuthenticated and user only
// change in a state built whole.
struct AuthState {
    bool isAuthenticated = false;
    bool isLoading = false;
    std::optional<User> user;
    std::optional<QString> errorMessage;
    bool isNewUser = false;
    std::optional<QString> errorCode;
    std::optional<QString> forceLogoutMessage;
    std::optional<DeviceCodeLoginResult> pendingDeviceCodeResult;
    std::optional<QString> sessionExpiredMessage;

    // The error's three texts go together: the message, the server's code
    // and the session-expired notice. The forced-logout message and the
    // waiting device-code answer stay.
    void clearError();

    bool operator==(const AuthState &) const = default;
};
