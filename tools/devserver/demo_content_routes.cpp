/*
 * Answers GET requests for the demo's lumolists, home themes and banners out of fixed tables. The
 * tables link by position, not by id: a theme holds indexes into demoLumolists(), and a lumolist
 * holds indexes into the rows of demoSongRows(). Small lambdas turn a table entry into JSON and
 * are copied into the route handlers, so they outlive the install call. A handler first passes the
 * request to authorize() and returns its refusal as it is; the user id is not used further, so
 * signed-in users share the same content.
 */
#include "demo_data.h"
#include "dev_server.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

using namespace Qt::StringLiterals;

namespace {

struct DemoLumolist {
    const char *id;
    const char *name;
    const char *emoji;
    const char *description;
    QStringList moods;
    QList<int> songs; // positions in the demo song catalogue
    bool featured;
};

const QList<DemoLumolist> &demoLumolists()
{
    // The order is part of the data: demoThemes() and the personalized route pick entries by
    // index. A new lumolist goes at the end, since one put first would turn theme-focus {2, 3}
    // from focus and evening lounge into rainy jazz and focus.
    static const QList<DemoLumolist> lumolists{
        {"lumo-morning-cafe", "아침 카페", "☕", "하루를 여는 <b>따뜻한</b> 어쿠스틱", {u"따뜻한"_s}, {0, 1, 5}, true},
        {"lumo-rainy-jazz", "비 오는 날의 재즈", "🌧", "창밖의 빗소리와 어울리는 재즈", {u"잔잔한"_s}, {1, 3, 7}, true},
        {"lumo-focus", "깊은 집중", "📚", "공부와 작업을 위한 로파이와 비트", {u"집중"_s, u"차분한"_s}, {2, 4}, true},
        {"lumo-evening-lounge", "저녁 라운지", "🌙", "하루를 마무리하는 라운지", {u"세련된"_s}, {3, 6, 7}, false},
        {"lumo-classic-spring", "봄의 클래식", "🌸", "현악으로 만나는 봄", {u"고급스러운"_s}, {5, 0}, false},
        {"lumo-summer-pop", "여름 팝", "🏖", "밝고 활기찬 여름 노래", {u"활기찬"_s, u"밝은"_s}, {6, 0, 4, 2}, false},
    };
    return lumolists;
}

struct DemoTheme {
    const char *id;
    const char *name;
    const char *description;
    QList<int> lumolists; // positions in demoLumolists()
};

const QList<DemoTheme> &demoThemes()
{
    // Positions must stay within demoLumolists(), here 0 to 5, because they are read with
    // QList::at(), which does not tolerate an index out of range.
    static const QList<DemoTheme> themes{
        {"theme-cafe", "카페에 어울리는 음악", "손님이 머무는 시간을 위한 선곡", {0, 1, 4}},
        {"theme-focus", "집중이 필요할 때", "조용히 흐르는 배경 음악", {2, 3}},
        {"theme-energy", "활기를 더하는 음악", "매장에 생기를 주는 선곡", {5, 0, 3}},
    };
    return themes;
}

} // namespace

void DemoData::installContentRoutes()
{
    // Every cover is one the server draws itself at /covers.
    const auto coverOf = [this](const QString &id) {
        // The base address is asked for on each call, while a request is answered, so nothing here
        // depends on it at the time the routes are installed.
        QUrl url = _server.baseUrl();
        url.setPath(u"/covers/"_s + id);
        // The cover route takes w as the side of the square in pixels and does not read q.
        url.setQuery(u"w=400&q=80"_s);
        return url.toString();
    };
    const auto summaryOf = [coverOf](const DemoLumolist &list) {
        // Ids are plain ASCII, so Latin-1 is enough; the names, emoji and descriptions hold Korean
        // text and symbols and have to go through fromUtf8. The "-background" suffix below makes a
        // second id, and as the cover route derives its colours from a hash of the id, the
        // background gets a picture of its own.
        const QString id = QLatin1String(list.id);
        return QJsonObject{
            {u"playlist_id"_s, id},
            {u"playlist_name"_s, QString::fromUtf8(list.name)},
            {u"emoji"_s, QString::fromUtf8(list.emoji)},
            {u"description"_s, QString::fromUtf8(list.description)},
            {u"cover_image_url"_s, coverOf(id)},
            {u"background_image_url"_s, coverOf(id + u"-background"_s)},
            {u"song_count"_s, int(list.songs.size())},
            {u"mood_tags"_s, QJsonArray::fromStringList(list.moods)},
            {u"is_featured"_s, list.featured},
        };
    };
    // Builds a handler with the filter fixed in its capture, so both list routes share one body.
    const auto listOf = [this, summaryOf](bool featuredOnly) {
        return [this, summaryOf, featuredOnly](const DevRequest &request) {
            const auto user = authorize(request);
            // get_if gives null when authorize() returned a user id, so this branch runs just for
            // the 401 answers.
            if (const auto *refusal = std::get_if<DevAnswer>(&user))
                return *refusal;
            QJsonArray list;
            for (const DemoLumolist &lumolist : demoLumolists()) {
                // With the table above, featuredOnly leaves the first three lumolists; without it
                // all six are sent, in table order.
                if (!featuredOnly || lumolist.featured)
                    list.append(summaryOf(lumolist));
            }
            return DevAnswer::data(list);
        };
    };
    _server.route("GET", DevServer::api(u"/lumolists"_s), listOf(true));
    _server.route("GET", DevServer::api(u"/lumolists/all"_s), listOf(false));

    _server.route("GET", DevServer::api(u"/lumolists/*"_s), [this, summaryOf](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        // Takes the last path segment as the id. A path that ends in a slash gives an empty id,
        // which matches no entry and falls through to the 404.
        const QString id = QUrl::fromPercentEncoding(request.path.section(u'/', -1).toUtf8());
        const QList<QJsonObject> songs = demoSongRows();
        for (const DemoLumolist &lumolist : demoLumolists()) {
            if (id != QLatin1String(lumolist.id))
                continue;
            QJsonObject detail = summaryOf(lumolist);
            QJsonArray rows;
            int order = 0;
            for (int position : lumolist.songs) {
                // value() copies the row and yields an empty object for a position outside the
                // catalogue, so such an entry would be sent with nothing but its sort_order.
                QJsonObject row = songs.value(position);
                // The order counts places within this lumolist, not in the catalogue: songs {1, 3,
                // 7} are sent as 0, 1 and 2.
                row.insert(u"sort_order"_s, order++);
                rows.append(row);
            }
            detail.insert(u"songs"_s, rows);
            return DevAnswer::data(detail);
        }
        return DevAnswer::error(404, u"PLAYLIST_NOT_FOUND"_s, u"no such lumolist"_s);
    });

    // A lumolist as the theme rows list it.
    const auto themeEntryOf = [coverOf](const DemoLumolist &list) {
        const QString id = QLatin1String(list.id);
        return QJsonObject{
            {u"playlist_id"_s, id},
            {u"playlist_name"_s, QString::fromUtf8(list.name)},
            {u"description"_s, QString::fromUtf8(list.description)},
            {u"cover_image_url"_s, coverOf(id)},
            {u"song_count"_s, int(list.songs.size())},
            {u"mood_tags"_s, QJsonArray::fromStringList(list.moods)},
        };
    };
    _server.route("GET", DevServer::api(u"/home-themes"_s), [this, themeEntryOf](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        QJsonArray themes;
        int order = 0;
        for (const DemoTheme &theme : demoThemes()) {
            QJsonArray lumolists;
            // Restarts for each theme, as one lumolist may stand in several: the first one is 0 in
            // theme-cafe but 1 in theme-energy, whose {5, 0, 3} become 0, 1 and 2.
            int sort = 0;
            for (int position : theme.lumolists) {
                QJsonObject entry = themeEntryOf(demoLumolists().at(position));
                entry.insert(u"sort_order"_s, sort++);
                lumolists.append(entry);
            }
            themes.append(QJsonObject{
                {u"theme_id"_s, QLatin1String(theme.id)},
                {u"theme_name"_s, QString::fromUtf8(theme.name)},
                {u"description"_s, QString::fromUtf8(theme.description)},
                {u"display_order"_s, order++},
                {u"lumolists"_s, lumolists},
            });
        }
        return DevAnswer::data(themes);
    });

    _server.route("GET", DevServer::api(u"/home-themes/personalized"_s), [this, themeEntryOf](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        QJsonArray lumolists;
        double similarity = 0.92;
        // The positions are listed from best match down, because the score falls by 0.07 a step:
        // evening lounge gets 0.92, focus about 0.85 and summer pop about 0.78.
        for (int position : {3, 2, 5}) {
            QJsonObject entry = themeEntryOf(demoLumolists().at(position));
            entry.insert(u"similarity"_s, similarity);
            lumolists.append(entry);
            similarity -= 0.07;
        }
        return DevAnswer::data(QJsonObject{{u"theme_name"_s, u"내 매장 맞춤 추천"_s}, {u"lumolists"_s, lumolists}});
    });

    _server.route("GET", DevServer::api(u"/banners"_s), [this, coverOf](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        // The two banners differ in shape on purpose of their link: the first targets a lumolist
        // id that must exist in demoLumolists(), while the notice omits subtitle, badge_text and
        // link_target entirely instead of sending them as null.
        const QJsonArray banners{
            QJsonObject{
                {u"banner_id"_s, u"banner-rainy"_s},
                {u"title"_s, u"비 오는 날엔 재즈"_s},
                {u"subtitle"_s, u"창밖의 빗소리와 어울리는 선곡"_s},
                {u"badge_text"_s, u"NEW"_s},
                {u"image_url"_s, coverOf(u"banner-rainy"_s)},
                {u"link_type"_s, u"mood_playlist"_s},
                {u"link_target"_s, u"lumo-rainy-jazz"_s},
            },
            QJsonObject{
                {u"banner_id"_s, u"banner-notice"_s},
                {u"title"_s, u"루모뮤직 새 기능 안내"_s},
                {u"image_url"_s, coverOf(u"banner-notice"_s)},
                {u"link_type"_s, u"notice"_s},
            },
        };
        return DevAnswer::data(banners);
    });
}
