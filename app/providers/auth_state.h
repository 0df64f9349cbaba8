#pragma once

#include "models/auth_models.h"
#include "models/user.h"

#include <QString>

#include <optional>

// The sign-in state. Immutable: notifiers build a new one or copy it.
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

    struct Changes {
        // Absent means keep. The braces let callers name only what changes
        // ({.isLoading = true}) without -Wmissing-field-initializers.
        std::optional<bool> isLoading{};
        std::optional<std::optional<QString>> errorMessage{};
        std::optional<bool> isNewUser{};
        std::optional<std::optional<QString>> errorCode{};
        std::optional<DeviceCodeLoginResult> pendingDeviceCodeResult{};
        bool clearError = false;       // also empties errorCode and sessionExpiredMessage
        bool clearForceLogout = false; // the only way to empty forceLogoutMessage
        bool clearPending = false;
    };
    // isAuthenticated and user always stay: states that change them are
    // built whole.
    AuthState copyWith(const Changes &changes) const;

    bool operator==(const AuthState &) const = default;
};
