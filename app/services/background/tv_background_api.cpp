/*
 * Fetches the background list with one GET and parses it strictly: each member of the unwrapped
 * list becomes a record, or its exception ends the whole call.
 */
#include "services/background/tv_background_api.h"

#include "services/api/api_client.h"
#include "utils/format_error.h"

using namespace Qt::StringLiterals;

TvBackgroundApi::TvBackgroundApi(ApiClient &api)
    : _api(api)
{
}

QCoro::Task<QList<TvBackground>> TvBackgroundApi::getBackgrounds()
{
    // The client outlives this object; nothing of it is read after the wait.
    ApiClient &api = _api;
    // Named locals live in the coroutine's frame, so they last through the wait even if the client
    // only refers to them.
    const QString path = u"/tv/backgrounds"_s;
    const QUrlQuery noQuery;
    const ApiResponse response = co_await api.get(path, noQuery);
    QList<TvBackground> backgrounds;
    for (const QJsonValue &value : ApiClient::unwrapDataList(response)) {
        if (!value.isObject())
            throw FormatError(u"background list holds a member that is not an object"_s);
        backgrounds << TvBackground::fromJson(value.toObject());
    }
    co_return backgrounds;
}
