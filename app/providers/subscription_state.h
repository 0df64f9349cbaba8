#pragma once

#include "models/subscription.h"

#include <QString>

#include <optional>

// The user's subscription as last fetched. Before the first answer and after
// a sign-out it is the empty subscription, which offers no trial (unlike the
// server's answer without a subscription, which does).
struct SubscriptionState {
    Subscription subscription;
    // An answer came for this account: until then the subscription is the
    // empty one, which tells nothing about the account.
    bool loaded = false;
    bool isLoading = false;
    std::optional<QString> errorMessage;

    bool operator==(const SubscriptionState &) const = default;
};
