#pragma once

#include "models/current_subscription_response.h"

#include <QCoroTask>

class ApiClient;

// The user's subscription (GET /subscription). A failure of the call is the
// client's ApiException and a record of the wrong shape throws FormatError;
// an answer without a subscription is the default response.
class SubscriptionService {
public:
    explicit SubscriptionService(ApiClient &api);

    QCoro::Task<CurrentSubscriptionResponse> getCurrentSubscription();

private:
    ApiClient &_api;
};
