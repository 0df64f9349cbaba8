/*
 * Reads the home feed's content, one GET per method, and turns the JSON answer into model records.
 * The list methods share readList, which gives a whole list or throws; the playlist detail needs
 * its data and fails with a message without it. The personalized theme is optional, so its method
 * turns every failure into an empty result. No member of the service is read once an answer has
 * arrived.
 */
#include "services/content/content_service.h"

#include "services/api/api_client.h"
#include "utils/async.h"
#include "utils/format_error.h"
#include "utils/json_reader.h"
#include "utils/log.h"

#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

const QString detailMissing = u"플레이리스트 정보를 받을 수 없습니다."_s;

template<typename Record>
QList<Record> readList(const ApiResponse &response, const QString &what)
{
    QList<Record> records;
    for (const QJsonValue &value : ApiClient::unwrapDataList(response)) {
        // One bad member fails the whole list; the text in what tells the lists apart in the
        // error.
        if (!value.isObject())
            throw FormatError(what + u" holds a member that is not an object"_s);
        records << Record::fromJson(value.toObject());
    }
    return records;
}

} // namespace

ContentService::ContentService(ApiClient &api)
    : _api(api)
{
}

QString ContentService::playlistPath(const QString &playlistId)
{
    // An id of "a/b" gives "/lumolists/a%2Fb", still one path segment. The encoded form is plain
    // ASCII, so Latin-1 reads it unchanged.
    return u"/lumolists/"_s + QString::fromLatin1(QUrl::toPercentEncoding(playlistId));
}

QCoro::Task<QList<MoodPlaylistResponse>> ContentService::getFeaturedPlaylists()
{
    const ApiResponse response = co_await _api.get(u"/lumolists"_s);
    co_return readList<MoodPlaylistResponse>(response, u"lumolist list"_s);
}

QCoro::Task<QList<MoodPlaylistResponse>> ContentService::getAllPlaylists()
{
    const ApiResponse response = co_await _api.get(u"/lumolists/all"_s);
    co_return readList<MoodPlaylistResponse>(response, u"lumolist list"_s);
}

QCoro::Task<PlaylistDetailResponse> ContentService::getPlaylistDetail(QString playlistId)
{
    const QString path = playlistPath(playlistId);
    const ApiResponse response = co_await _api.get(path);
    co_return PlaylistDetailResponse::fromJson(ApiClient::unwrapData(response, detailMissing));
}

QCoro::Task<QList<HomeThemeResponse>> ContentService::getHomeThemes()
{
    const ApiResponse response = co_await _api.get(u"/home-themes"_s);
    co_return readList<HomeThemeResponse>(response, u"home theme list"_s);
}

QCoro::Task<std::optional<PersonalizedThemeResponse>> ContentService::getPersonalizedTheme()
{
    try {
        const ApiResponse response = co_await _api.get(u"/home-themes/personalized"_s);
        // An absent or null body is an ordinary "no theme": it returns before the reader sees it
        // and leaves no log line.
        if (!response.body || response.body->isNull())
            co_return std::nullopt;
        const JsonReader body = JsonReader::fromValue(*response.body, u"personalized theme answer"_s);
        const std::optional<QJsonObject> data = body.optionalObject(u"data"_s);
        if (!data)
            co_return std::nullopt;
        co_return PersonalizedThemeResponse::fromJson(*data);
    } catch (...) {
        // Has to be called inside the handler, while the exception it describes is still the
        // current one.
        qCDebug(lcContent).noquote() << u"개인화 테마 없음: "_s + describeCurrentException();
    }
    co_return std::nullopt;
}

QCoro::Task<QList<BannerResponse>> ContentService::getActiveBanners()
{
    const ApiResponse response = co_await _api.get(u"/banners"_s);
    co_return readList<BannerResponse>(response, u"banner list"_s);
}
