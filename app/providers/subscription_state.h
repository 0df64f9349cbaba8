#pragma once

#include "models/subscription.h"

#include <QString>

#include <optional>

// The user's subscription as last fetched. Before the first answer and after
// a sign-out it is the empty subscription, which offers no trial (unlike the
// server's answer without a subscription, which does).
struct SubscriptionState {
    Subscription subscription;
    bool isLoading = false;
    std::optional<QString> errorMessage;

    bool operator==(const SubscriptionState &) const = default;
};
