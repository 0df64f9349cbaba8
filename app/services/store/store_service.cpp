#include "services/store/store_service.h"

#include "services/api/api_client.h"
#include "services/auth/token_manager.h"
#include "utils/json_reader.h"

#include <QUrl>

using namespace Qt::StringLiterals;

StoreService::StoreService(ApiClient &api, TokenManager &tokens)
    : _api(api)
    , _tokens(tokens)
{
}

QCoro::Task<StoreResponse> StoreService::getMyStore()
{
    ApiClient &api = _api;
    TokenManager &tokens = _tokens;
    const std::optional<QString> storedId = co_await tokens.getStoreId();
    if (storedId && !storedId->isEmpty())
        co_return co_await _fetchStore(api, *storedId);

    const ApiResponse response = co_await api.get(u"/stores/me"_s);
    // The envelope is read directly here: an empty one is a format failure,
    // not a message for the user.
    const QJsonObject data = JsonReader::fromValue(response.body.value_or(QJsonValue()), u"store answer"_s)
                                 .object(u"data"_s);
    StoreResponse store = StoreResponse::fromJson(data);
    co_await tokens.saveStoreId(store.storeId);
    co_return store;
}

QCoro::Task<StoreResponse> StoreService::getStore(QString storeId)
{
    return _fetchStore(_api, std::move(storeId));
}

QCoro::Task<StoreResponse> StoreService::_fetchStore(ApiClient &api, QString storeId)
{
    const QString path = u"/stores/"_s + QString::fromUtf8(QUrl::toPercentEncoding(storeId));
    const ApiResponse response = co_await api.get(path);
    co_return StoreResponse::fromJson(ApiClient::unwrapData(response, u"매장 정보를 받을 수 없습니다."_s));
}
