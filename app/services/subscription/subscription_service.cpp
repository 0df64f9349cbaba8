#include "services/subscription/subscription_service.h"

#include "services/api/api_client.h"
#include "services/api/api_exception.h"
#include "utils/log.h"

using namespace Qt::StringLiterals;

SubscriptionService::SubscriptionService(ApiClient &api)
    : _api(api)
{
}

QCoro::Task<CurrentSubscriptionResponse> SubscriptionService::getCurrentSubscription()
{
    const ApiResponse response = co_await _api.get(u"/subscription"_s);
    // Only the missing envelope means "no subscription": a failed call above
    // and a malformed record below reach the caller.
    QJsonObject data;
    try {
        data = ApiClient::unwrapData(response);
    } catch (const ApiException &) {
        qCDebug(lcStore) << "[SubscriptionService] subscription data가 null — 기본 상태 반환";
        co_return CurrentSubscriptionResponse::defaultResponse();
    }
    co_return CurrentSubscriptionResponse::fromJson(data);
}
