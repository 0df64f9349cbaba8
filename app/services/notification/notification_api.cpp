/*
 * Sends each notification call as one HTTP request on the shared API client and waits for the
 * answer. The list and the unread count are parsed from the whole response body, which wholeBody()
 * checks first, while the settings read goes through ApiClient::unwrapData. The writing calls
 * return nothing: they log once the request has succeeded, and a failed request leaves as an
 * exception before the log line.
 */
#include "services/notification/notification_api.h"

#include "services/api/api_client.h"
#include "utils/format_error.h"
#include "utils/json_writer.h"
#include "utils/log.h"

#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

// Nothing of this object is touched after a wait: each call keeps the client
// (which outlives it) in a local, so the object may go while a call runs.

namespace {

// The read and both updates share this path; only the verb and the body differ.
const QString settingsPath = u"/notification-settings"_s;
constexpr int pageSize = 20;

// Encoding keeps the id a single path segment: "a/b" becomes /notifications/a%2Fb. The encoded
// bytes are plain ASCII, so fromLatin1 loses nothing.
QString notificationPath(const QString &notificationId)
{
    return u"/notifications/"_s + QString::fromLatin1(QUrl::toPercentEncoding(notificationId));
}

// The whole body of a list answer; an answer without one is the server's
// failure.
QJsonObject wholeBody(const ApiResponse &response)
{
    // A missing body and a JSON null are treated alike, as an empty answer.
    if (!response.body || response.body->isNull())
        throw ApiException(u"서버 응답이 비어있습니다."_s, std::nullopt, std::nullopt, ApiExceptionType::unknown);
    // Without this check toObject() would turn an array or a number into an empty object and hide
    // the wrong shape from the parser.
    if (!response.body->isObject())
        throw FormatError(u"response body is not an object"_s);
    return response.body->toObject();
}

} // namespace

NotificationApi::NotificationApi(ApiClient &api)
    : _api(api)
{
}

QCoro::Task<NotificationListResponse> NotificationApi::getNotifications(std::optional<QString> notificationType,
                                                                         qint64 page)
{
    ApiClient &api = _api;
    QUrlQuery query;
    query.addQueryItem(u"page"_s, QString::number(page));
    query.addQueryItem(u"size"_s, QString::number(pageSize));
    // An empty type counts as no filter, so the parameter is left out instead of being sent
    // without a value.
    if (notificationType && !notificationType->isEmpty())
        query.addQueryItem(u"notification_type"_s, *notificationType);
    const QString path = u"/notifications"_s;
    const ApiResponse response = co_await api.get(path, query);
    co_return NotificationListResponse::fromJson(wholeBody(response));
}

QCoro::Task<UnreadCountResponse> NotificationApi::getUnreadCount()
{
    ApiClient &api = _api;
    const QString path = u"/notifications/unread-count"_s;
    const QUrlQuery noQuery;
    const ApiResponse response = co_await api.get(path, noQuery);
    co_return UnreadCountResponse::fromJson(wholeBody(response));
}

// The id is taken by value because the log line reads it after the wait, when the caller's string
// may be gone.
QCoro::Task<> NotificationApi::markAsRead(QString notificationId)
{
    ApiClient &api = _api;
    const QString path = notificationPath(notificationId) + u"/read"_s;
    // An unset optional, which is not the same as one holding a JSON null.
    const std::optional<QJsonValue> noBody;
    co_await api.put(path, noBody);
    qCDebug(lcPush).noquote() << u"[NotificationApi] 읽음 처리: "_s + notificationId;
}

QCoro::Task<> NotificationApi::markAllAsRead()
{
    ApiClient &api = _api;
    const QString path = u"/notifications/read-all"_s;
    const std::optional<QJsonValue> noBody;
    co_await api.put(path, noBody);
    qCDebug(lcPush).noquote() << u"[NotificationApi] 전체 읽음 처리"_s;
}

QCoro::Task<> NotificationApi::deleteNotification(QString notificationId)
{
    ApiClient &api = _api;
    const QString path = notificationPath(notificationId);
    co_await api.remove(path);
    qCDebug(lcPush).noquote() << u"[NotificationApi] 삭제: "_s + notificationId;
}

QCoro::Task<NotificationSettings> NotificationApi::getSettings()
{
    ApiClient &api = _api;
    const QUrlQuery noQuery;
    const ApiResponse response = co_await api.get(settingsPath, noQuery);
    co_return NotificationSettings::fromJson(ApiClient::unwrapData(response, u"알림 설정을 불러올 수 없습니다."_s));
}

QCoro::Task<> NotificationApi::updateSettings(NotificationSettings settings)
{
    ApiClient &api = _api;
    const std::optional<QJsonValue> body = QJsonValue(settings.toJson());
    co_await api.put(settingsPath, body);
    qCDebug(lcPush).noquote() << u"[NotificationApi] 설정 업데이트 완료"_s;
}

// The object goes out exactly as given: no key is checked here, and an empty one still sends the
// request.
QCoro::Task<> NotificationApi::updatePartialSettings(QJsonObject changes)
{
    ApiClient &api = _api;
    const std::optional<QJsonValue> body = QJsonValue(changes);
    co_await api.put(settingsPath, body);
    qCDebug(lcPush).noquote() << u"[NotificationApi] 설정 부분 업데이트 완료: "_s + compactJsonText(changes);
}
