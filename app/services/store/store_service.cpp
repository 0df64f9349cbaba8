/*
 * Reads and changes stores and presets on the server and keeps the store id in the token manager.
 * getMyStore() goes straight to the store when an id is saved; otherwise it asks /stores/me and
 * saves the id it receives. createStore() saves the new id too, so a later getMyStore() finds it.
 */
#include "services/store/store_service.h"

#include "services/api/api_client.h"
#include "services/api/api_exception.h"
#include "services/auth/token_manager.h"
#include "utils/format_error.h"
#include "utils/json_reader.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QString storeMissing = u"매장 정보를 받을 수 없습니다."_s;
const QString preferencesMissing = u"선호 설정 정보를 받을 수 없습니다."_s;

} // namespace

StoreService::StoreService(ApiClient &api, TokenManager &tokens)
    : _api(api)
    , _tokens(tokens)
{
}

// The id is encoded to stay one path segment, so updatePreferences() can append its own part after
// it.
QString StoreService::storePath(const QString &storeId)
{
    return u"/stores/"_s + QString::fromLatin1(QUrl::toPercentEncoding(storeId));
}

QCoro::Task<StoreResponse> StoreService::getMyStore()
{
    ApiClient &api = _api;
    TokenManager &tokens = _tokens;
    const std::optional<QString> storedId = co_await tokens.getStoreId();
    // An empty saved id counts as none. If fetching by a saved id fails, the failure goes to the
    // caller without a second try through /stores/me.
    if (storedId && !storedId->isEmpty())
        co_return co_await _fetchStore(api, *storedId);

    const ApiResponse response = co_await api.get(u"/stores/me"_s);
    // The envelope is read directly here: an empty one is a format failure,
    // not a message for the user.
    const QJsonObject data = JsonReader::fromValue(response.body.value_or(QJsonValue()), u"store answer"_s)
                                 .object(u"data"_s);
    StoreResponse store = StoreResponse::fromJson(data);
    // Saved only after the answer has been parsed, so a malformed one leaves the saved id as it
    // was.
    co_await tokens.saveStoreId(store.storeId);
    co_return store;
}

// Not a coroutine itself: the id is moved into the task of _fetchStore(), which owns it during the
// wait.
QCoro::Task<StoreResponse> StoreService::getStore(QString storeId)
{
    return _fetchStore(_api, std::move(storeId));
}

// Uses the client it is given instead of the member, so that getMyStore() can call it after its
// own wait.
QCoro::Task<StoreResponse> StoreService::_fetchStore(ApiClient &api, QString storeId)
{
    const ApiResponse response = co_await api.get(storePath(storeId));
    co_return StoreResponse::fromJson(ApiClient::unwrapData(response, storeMissing));
}

QCoro::Task<QList<PresetResponse>> StoreService::getPresets()
{
    const ApiResponse response = co_await _api.get(u"/presets"_s);
    QList<PresetResponse> presets;
    for (const QJsonValue &value : ApiClient::unwrapDataList(response)) {
        // One wrong member fails the whole list; toObject() would otherwise pass an empty object
        // to the parser.
        if (!value.isObject())
            throw FormatError(u"preset list holds a member that is not an object"_s);
        presets << PresetResponse::fromJson(value.toObject());
    }
    co_return presets;
}

QCoro::Task<StoreResponse> StoreService::createStore(CreateStoreRequest request)
{
    // Taken before the request because the id is saved after the wait.
    TokenManager &tokens = _tokens;
    const ApiResponse response = co_await _api.post(u"/stores"_s, request.toJson());
    StoreResponse store = StoreResponse::fromJson(ApiClient::unwrapData(response, storeMissing));
    co_await tokens.saveStoreId(store.storeId);
    co_return store;
}

QCoro::Task<StoreResponse> StoreService::updateStore(QString storeId, UpdateStoreRequest request)
{
    const ApiResponse response = co_await _api.put(storePath(storeId), request.toJson());
    co_return StoreResponse::fromJson(ApiClient::unwrapData(response, storeMissing));
}

QCoro::Task<StorePreferences> StoreService::updatePreferences(QString storeId, UpdatePreferencesRequest request)
{
    const ApiResponse response = co_await _api.put(storePath(storeId) + u"/preferences"_s, request.toJson());
    const JsonReader data(ApiClient::unwrapData(response, preferencesMissing), u"preferences answer"_s);
    // The preferences sit one level inside the unwrapped data. When that member is absent, the
    // caller gets an ApiException with the same text that is passed to unwrapData.
    const std::optional<QJsonObject> preferences = data.optionalObject(u"store_preferences"_s);
    if (!preferences)
        throw ApiException(preferencesMissing, std::nullopt, std::nullopt, ApiExceptionType::unknown);
    co_return StorePreferences::fromJson(*preferences);
}
