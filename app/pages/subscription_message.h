#pragma once

#include "models/user.h"

#include <QString>

#include <optional>

// Who is signed in, as the subscription dialogs name them: the nickname,
// followed by " (e-mail)" when there is an e-mail address; empty without a
// user.
QString loginLabel(const std::optional<User> &user);

// The subscription-expired dialog's message, naming the signed-in account
// when there is a login label.
QString subscriptionExpiredMessage(const std::optional<User> &user);
