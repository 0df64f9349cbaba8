/*
 * Serves the song catalogue as playlists and song details, counts play logs and delivers the
 * audio. A client asks the stream route for a URL, whose extension follows the prepared file, and
 * the media route then answers that URL with the file or with a generated tone. prepareMedia fills
 * the media store that both routes consult, so it decides which of the two a song gets. Songs are
 * passed around as pointers into the constant tables here, which live as long as the program.
 */
#include "demo_data.h"
#include "demo_markup.h"
#include "dev_server.h"
#include "audio_format.h"
#include "media_answer.h"

#include <QJsonArray>
#include <QJsonObject>

#include <iterator>

namespace {

// title and artist are decoded as UTF-8, but id, genre and season go through QLatin1String and
// must stay ASCII.
struct DemoSong {
    const char *id;
    const char *title;
    const char *artist;
    const char *genre;
    const char *season;
    int seconds;  // the song's length
    double pitch; // Hz of the key note of the melody that stands in for the song
};

// With prepared media (lumo-devserver prepares it at start) each song is a
// melody of its length, in Ogg/Vorbis, MP3 or AAC by turns; without it (the
// tests' servers) a six-second WAV tone, so that a run reaches the end of a
// song quickly.
const DemoSong catalogue[] = {
    {"demo-song-1", "아침 햇살 카페", "루모 어쿠스틱", "acoustic", "spring", 187, 261.63},
    {"demo-song-2", "비 오는 오후의 재즈", "서울 재즈 트리오", "Jazz", "autumn", 214, 293.66},
    {"demo-song-3", "새벽 공부", "로파이 스튜디오", "lo-fi", "winter", 156, 329.63},
    {"demo-song-4", "저녁 라운지", "밤의 정원", "lounge", "summer", 241, 349.23},
    {"demo-song-5", "집중의 시간", "비트 메이커스", "study", "autumn", 198, 392.00},
    {"demo-song-6", "봄의 소나타", "현악 사중주단", "classical", "spring", 305, 440.00},
    {"demo-song-7", "여름밤의 꿈", "루모 팝", "pop", "summer", 176, 493.88},
    {"demo-song-8", "고요한 숲길", "자연의 소리", "ambient", "winter", 222, 523.25},
};

// The first song of the markup account's playlist: markup in its title,
// artist, tags and lyrics, which show as written.
const DemoSong markupSong{"demo-song-markup", "<img src=\"{{origin}}/markup/song-title.png\"><b>제목</b> &amp; 곡",
                          "<img src=\"{{origin}}/markup/song-artist.png\"><b>가수</b>",
                          "<img src=\"{{origin}}/markup/song-tag.png\"><b>jazz</b>", "winter", 150, 220.00};

// Length of the generated tone in milliseconds. duration_sec still gives the catalogue's length,
// so demo-song-1 reports 187 seconds while its tone lasts six.
constexpr int unpreparedMs = 6000;

// n is the index in the catalogue: 0 is Ogg, 1 MP3, 2 M4A, 3 Ogg again. When missingAudioEncoder
// names something for the chosen format, the song is made as WAV instead, so a lacking encoder
// does not stop the preparation.
AudioFormat formatOf(int n)
{
    constexpr AudioFormat turns[] = {AudioFormat::ogg, AudioFormat::mp3, AudioFormat::m4a};
    const AudioFormat format = turns[n % std::size(turns)];
    return missingAudioEncoder(format).isEmpty() ? format : AudioFormat::wav;
}

// The result points at the table's own row, not a copy, which songJson relies on; null means the
// id is unknown. The markup song can be found here although it is not in the catalogue.
const DemoSong *findSong(const QString &id)
{
    for (const DemoSong &song : catalogue) {
        if (id == QLatin1String(song.id))
            return &song;
    }
    return id == QLatin1String(markupSong.id) ? &markupSong : nullptr;
}

QJsonObject songJson(const DemoSong &song, bool withLyrics)
{
    const QString title = QString::fromUtf8(song.title);
    QJsonObject json{
        {QStringLiteral("song_id"), QLatin1String(song.id)},
        {QStringLiteral("song_title"), title},
        {QStringLiteral("artist"), QString::fromUtf8(song.artist)},
        {QStringLiteral("duration_sec"), song.seconds},
        {QStringLiteral("has_lyrics"), true},
        {QStringLiteral("primary_language"), QStringLiteral("ko")},
        {QStringLiteral("genre_tags"), QJsonArray{QLatin1String(song.genre)}},
        {QStringLiteral("season_tags"), QJsonArray{QLatin1String(song.season)}},
        {QStringLiteral("time_tags"), QJsonArray{QStringLiteral("afternoon")}},
    };
    // Compared by address, so only markupSong itself gets the markup lyrics; a copy of it would
    // get the plain ones.
    if (withLyrics && &song == &markupSong)
        json.insert(QStringLiteral("lyrics"), demoMarkup(QStringLiteral("가사"), QStringLiteral("song-lyrics")));
    else if (withLyrics)
        json.insert(QStringLiteral("lyrics"), title + QStringLiteral("\n조용히 흐르는 멜로디\n오늘도 좋은 하루"));
    return json;
}

QJsonObject playlistJson(const QList<const DemoSong *> &songs)
{
    QJsonArray list;
    for (const DemoSong *song : songs)
        list.append(songJson(*song, false));
    return {{QStringLiteral("songs"), list}, {QStringLiteral("total"), int(songs.size())}};
}

} // namespace

// The catalogue alone, without lyrics and without the markup song.
QList<QJsonObject> DemoData::demoSongRows()
{
    QList<QJsonObject> rows;
    for (const DemoSong &song : catalogue)
        rows << songJson(song, false);
    return rows;
}

void DemoData::installPlaybackRoutes()
{
    _server.route("GET", DevServer::api(QStringLiteral("/playlist")), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        QList<const DemoSong *> songs;
        // Put in ahead of the catalogue, so this account gets nine songs and the others eight.
        if (std::get<QString>(user) == demoMarkupUserId)
            songs << &markupSong;
        for (const DemoSong &song : catalogue)
            songs << &song;
        return DevAnswer::data(playlistJson(songs));
    });

    _server.route("POST", DevServer::api(QStringLiteral("/playlist/next")), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        const QJsonObject body = request.json().toObject();
        QStringList excluded;
        for (const QJsonValue &id : body.value(QStringLiteral("exclude_song_ids")).toArray())
            excluded << id.toString();
        // The current song counts as heard as well. If the body lacks it, an empty string is
        // added, which equals no catalogue id.
        excluded << body.value(QStringLiteral("current_song_id")).toString();
        QList<const DemoSong *> songs;
        for (const DemoSong &song : catalogue) {
            if (!excluded.contains(QLatin1String(song.id)))
                songs << &song;
        }
        // A listener who has heard everything starts over rather than running dry.
        if (songs.isEmpty()) {
            // The restart takes the whole catalogue, including the current song: with seven ids
            // excluded and the eighth playing, all eight come back.
            for (const DemoSong &song : catalogue)
                songs << &song;
        }
        return DevAnswer::data(playlistJson(songs));
    });

    _server.route("GET", DevServer::api(QStringLiteral("/songs/*/stream")), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        // The second part from the end, which in ".../songs/demo-song-1/stream" is demo-song-1.
        const QString id = request.path.section(QLatin1Char('/'), -2, -2);
        if (!findSong(id))
            return DevAnswer::error(404, QStringLiteral("SONG_NOT_FOUND"));
        const QString file = _media.fileOf(id);
        // The extension must be the prepared file's own, because the media route refuses any
        // other; without a file it is wav, the only format the tone is offered in.
        const QString extension = file.isEmpty() ? QStringLiteral("wav") : file.section(QLatin1Char('.'), -1);
        const QString url = _server.rootUrl().toString() + QStringLiteral("/media/") + id + u'.' + extension;
        return DevAnswer::data(QJsonObject{{QStringLiteral("stream_url"), url}, {QStringLiteral("expires_in"), 300}});
    });

    _server.route("GET", DevServer::api(QStringLiteral("/songs/*")), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        const DemoSong *song = findSong(request.path.section(QLatin1Char('/'), -1));
        if (!song)
            return DevAnswer::error(404, QStringLiteral("SONG_NOT_FOUND"));
        return DevAnswer::data(songJson(*song, true));
    });

    _server.route("POST", DevServer::api(QStringLiteral("/play-logs")), [this](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        // Only the presence of a text song_id is checked, not whether the song exists. Of the log
        // itself nothing is kept but the counter, so the first answer is demo-log-1.
        if (!request.json().toObject().value(QStringLiteral("song_id")).isString())
            return DevAnswer::error(400, QStringLiteral("VALIDATION_ERROR"));
        return DevAnswer::data(QJsonObject{{QStringLiteral("log_id"), QStringLiteral("demo-log-%1").arg(++_playLogs)}},
                               201);
    });

    // The stream URLs stand for a storage server's signed links: no bearer token.
    _server.route("GET", QStringLiteral("/media/*"), [this](const DevRequest &request) {
        const QString name = request.path.section(QLatin1Char('/'), -1);
        // Everything before the last dot is the song id: "demo-song-2.mp3" gives demo-song-2.
        const DemoSong *song = findSong(name.section(QLatin1Char('.'), 0, -2));
        const std::optional<AudioFormat> format = audioFormatOfFile(name);
        if (!song || !format)
            return DevAnswer::empty(404);
        const QString file = _media.fileOf(QLatin1String(song->id));
        // The requested extension has to agree with the file's format, so the content type fits
        // the bytes: demo-song-2.wav is a 404 once that song was prepared as MP3.
        if (!file.isEmpty() && audioFormatOfFile(file) == format)
            return fileRangeAnswer(request, file, audioContentType(*format));
        // The markup song always ends up here, since prepareMedia does not list it.
        if (file.isEmpty() && format == AudioFormat::wav)
            return byteRangeAnswer(request, toneWav(song->pitch, unpreparedMs), "audio/wav");
        return DevAnswer::empty(404);
    });
}

// Call it before clients ask for streams: a URL handed out earlier ends in .wav and stops matching
// once the song has a file of another format. The format depends on a song's place in the
// catalogue, so reordering the rows changes which format each song gets.
bool DemoData::prepareMedia(const QString &folder, QString *error)
{
    QList<DemoMedia::Song> songs;
    for (int n = 0; n < int(std::size(catalogue)); ++n)
        songs << DemoMedia::Song{QLatin1String(catalogue[n].id), catalogue[n].pitch, catalogue[n].seconds, formatOf(n)};
    return _media.prepare(folder, songs, error);
}
