/*
 * Checks the playback values: duration text, edits of PlaybackState through with(), the current
 * song and its lyrics error, the playlist, stream and log answers, and the context sent with a
 * play log. The state tests start from busyState(), whose fields are set away from their defaults,
 * and compare whole states, so an edit that touches another field shows. Its songs come from
 * song(), which goes through the JSON parser. The slots share no state.
 */
#include "models/playback_models.h"
#include "utils/duration_format.h"
#include "utils/format_error.h"
#include "utils/with.h"

#include <QJsonDocument>
#include <QTest>
#include <QTimeZone>

using namespace Qt::StringLiterals;

namespace {

// Takes real JSON quotes, which the raw string literals in the cases can hold as they are.
QJsonObject parse(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// The id doubles as the title because a song without a title is refused, as playlistAnswer shows.
Song song(const QString &id)
{
    return Song::fromJson(QJsonObject{{u"id"_s, id}, {u"title"_s, id}});
}

// Every optional text set and every flag away from its default, so that a
// field an edit drops or mixes up shows.
PlaybackState busyState()
{
    PlaybackState state;
    state.isPlaying = true;
    state.playlist = {song(u"a"_s), song(u"b"_s)};
    // Makes b, the second song, the current one; the lyrics error cases build on this.
    state.songIndex = 1;
    state.progress = 42.5;
    state.shuffleMode = true;
    state.repeatMode = PlayRepeatMode::all;
    state.isLoadingStream = true;
    state.playedSeconds = 30;
    state.totalSeconds = 180;
    state.errorMessage = u"재생 오류"_s;
    state.isLoadingLyrics = true;
    state.lyricsError = u"가사 오류"_s;
    state.subscriptionExpired = true;
    state.networkDisconnected = true;
    state.currentLumolistName = u"카페 리스트"_s;
    return state;
}

// Assigning this to an optional text clears it, with the same result as reset().
std::optional<QString> none()
{
    return std::nullopt;
}

} // namespace

class TestPlaybackModels : public QObject {
    Q_OBJECT

private slots:
    void formatsDuration_data()
    {
        // Rows stream this exact type, hence the spelled-out std::optional<qint64>; a bare number
        // would not match the column.
        QTest::addColumn<std::optional<qint64>>("seconds");
        QTest::addColumn<QString>("text");
        QTest::newRow("missing") << std::optional<qint64>() << u"0:00"_s;
        QTest::newRow("zero") << std::optional<qint64>(0) << u"0:00"_s;
        // A negative time is shown as zero, without a minus sign.
        QTest::newRow("negative") << std::optional<qint64>(-5) << u"0:00"_s;
        QTest::newRow("under a minute") << std::optional<qint64>(59) << u"0:59"_s;
        QTest::newRow("a minute") << std::optional<qint64>(60) << u"1:00"_s;
        // 187 is 3 * 60 + 7, and the 7 is padded to two digits.
        QTest::newRow("padded seconds") << std::optional<qint64>(187) << u"3:07"_s;
        // Minutes run on past 59: 3665 / 60 is 61 with 5 left over.
        QTest::newRow("no hours") << std::optional<qint64>(3665) << u"61:05"_s;
    }

    void formatsDuration()
    {
        QFETCH(std::optional<qint64>, seconds);
        // QTEST compares with the column of that name, so text needs no QFETCH.
        QTEST(formatDuration(seconds), "text");
    }

    // An edit changes exactly the fields it sets: false, zero, an empty
    // queue and the first enum value are values, and an optional text set to
    // none is cleared.
    void edits_data()
    {
        // A row stores the edit itself as a callable, which edits() later runs on a fresh
        // busyState(). The lambdas are wrapped in EditOf so that their type matches the column.
        QTest::addColumn<EditOf<PlaybackState>>("edit");
        QTest::addColumn<PlaybackState>("expected");
        const PlaybackState base = busyState();

        QTest::newRow("nothing set keeps all") << EditOf<PlaybackState>([](PlaybackState &) {}) << base;

        // The expected state is changed field by field without with(), so the result is checked
        // against a separate route.
        PlaybackState stopped = base;
        stopped.isPlaying = false;
        stopped.subscriptionExpired = false;
        stopped.songIndex = 0;
        QTest::newRow("false and zero are values, not omissions") << EditOf<PlaybackState>([](PlaybackState &next) {
            next.isPlaying = false;
            next.songIndex = 0;
            next.subscriptionExpired = false;
        }) << stopped;

        PlaybackState cleared = base;
        cleared.errorMessage.reset();
        QTest::newRow("none clears the error")
            << EditOf<PlaybackState>([](PlaybackState &next) { next.errorMessage = none(); }) << cleared;

        PlaybackState renamed = base;
        renamed.lyricsError = u"새 오류"_s;
        renamed.currentLumolistName.reset();
        QTest::newRow("each text follows only its own change") << EditOf<PlaybackState>([](PlaybackState &next) {
            next.lyricsError = u"새 오류"_s;
            next.currentLumolistName = none();
        }) << renamed;

        PlaybackState emptied = base;
        // The base has two songs, repeat mode all and a progress of 42.5, so all three resets are
        // real changes.
        emptied.playlist.clear();
        emptied.repeatMode = PlayRepeatMode::none;
        emptied.progress = 0.0;
        QTest::newRow("an empty queue and the first enum value are values")
            << EditOf<PlaybackState>([](PlaybackState &next) {
                   next.playlist = QList<Song>();
                   next.progress = 0.0;
                   next.repeatMode = PlayRepeatMode::none;
               })
            << emptied;
    }

    void edits()
    {
        QFETCH(EditOf<PlaybackState>, edit);
        const PlaybackState base = busyState();
        QTEST(with(base, edit), "expected");
        // Compared with a newly built state to show that with() left its input as it was.
        QCOMPARE(base, busyState());
    }

    // A lyrics error belongs to its song: it goes when another song is
    // current, and stays with the same song wherever it stands.
    void lyricsErrorStaysWithItsSong_data()
    {
        QTest::addColumn<int>("songIndex");
        QTest::addColumn<QString>("firstSong");
        QTest::addColumn<bool>("kept");

        // The queue is firstSong followed by b, and b was current before. Index 1 is still b, and
        // index 0 with b as first song is b in a new place, so both keep the error. Index 0 with a
        // is another song, and index 2 has no song, so both lose it.
        QTest::newRow("same song") << 1 << u"a"_s << true;
        QTest::newRow("the next song") << 0 << u"a"_s << false;
        QTest::newRow("same song, moved up") << 0 << u"b"_s << true;
        QTest::newRow("past the queue") << 2 << u"a"_s << false;
    }

    void lyricsErrorStaysWithItsSong()
    {
        QFETCH(int, songIndex);
        QFETCH(QString, firstSong);
        QFETCH(bool, kept);
        const PlaybackState before = busyState(); // song b current, with a lyrics error
        PlaybackState next = with(before, [&](PlaybackState &state) {
            state.playlist = {song(firstSong), song(u"b"_s)};
            state.songIndex = songIndex;
        });
        // The order matters: next must already hold the new queue and index, since its current
        // song is compared with that of before.
        next.dropLyricsErrorOfAnotherSong(before);
        QCOMPARE(next.lyricsError, kept ? before.lyricsError : std::nullopt);

        // With no error of its own, the state must not take over the one in before, even where the
        // song is the same.
        PlaybackState quiet = next;
        quiet.lyricsError.reset();
        quiet.dropLyricsErrorOfAnotherSong(before);
        QCOMPARE(quiet.lyricsError, std::nullopt);
    }

    void currentSongPastTheEnd()
    {
        PlaybackState state;
        QCOMPARE(state.currentSong(), std::nullopt);
        // An empty queue has 0 songs left, not -1.
        QCOMPARE(state.remainingSongs(), 0);
        state = with(state, [](PlaybackState &next) { next.playlist = {song(u"a"_s), song(u"b"_s), song(u"c"_s)}; });
        QCOMPARE(state.currentSong()->id, u"a"_s);
        QCOMPARE(state.remainingSongs(), 2);
        state = with(state, [](PlaybackState &next) { next.songIndex = 3; });
        QCOMPARE(state.currentSong(), std::nullopt);
        // The number left is size - index - 1 without a lower bound: 3 - 0 - 1 gave 2 above, and 3
        // - 3 - 1 gives -1 here.
        QCOMPARE(state.remainingSongs(), -1);
    }

    void playlistAnswer()
    {
        QCOMPARE(PlaylistResponse::fromJson({}).total, 0);
        const auto two
            = PlaylistResponse::fromJson(parse(R"({"songs":[{"id":"a","title":"A"},{"id":"b","title":"B"}]})"));
        QCOMPARE(two.songs.size(), 2);
        QCOMPARE(two.songs.at(1).id, u"b"_s);
        // Without a total the number of songs is used; an explicit total wins, as 9 does below
        // over an empty list.
        QCOMPARE(two.total, 2);
        QCOMPARE(PlaylistResponse::fromJson(parse(R"({"songs":[],"total":9})")).total, 9);
        // The second song has no title, which fails the whole answer.
        QVERIFY_THROWS_EXCEPTION(FormatError,
                                 PlaylistResponse::fromJson(parse(R"({"songs":[{"id":"a","title":"A"},{"id":"b"}]})")));
    }

    void streamAndLogAnswers()
    {
        const auto stream = StreamUrlResponse::fromJson(parse(R"({"stream_url":"media-1.wav","expires_in":300})"));
        QCOMPARE(stream.streamUrl, u"media-1.wav"_s);
        QCOMPARE(stream.expiresIn, 300);
        QVERIFY_THROWS_EXCEPTION(FormatError, StreamUrlResponse::fromJson(parse(R"({"expires_in":300})")));
        // The text "300" is not converted to a number.
        QVERIFY_THROWS_EXCEPTION(FormatError,
                                 StreamUrlResponse::fromJson(parse(R"({"stream_url":"u","expires_in":"300"})")));
        QCOMPARE(PlayLogResponse::fromJson(parse(R"({"log_id":"l1"})")).logId, u"l1"_s);
        QVERIFY_THROWS_EXCEPTION(FormatError, PlayLogResponse::fromJson(parse(R"({"log_id":17})")));
    }

    void playLogContext_data()
    {
        QTest::addColumn<QDateTime>("now");
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("day");
        // The zone of the machine is used, so the hour and day expected below are local ones
        // wherever the test runs.
        const QTimeZone local = QTimeZone::systemTimeZone();
        // The two nights sit on either side of the change from Sunday to Monday, where a slip in
        // the day or the hour 0 would show.
        QTest::newRow("sunday night") << QDateTime(QDate(2026, 3, 8), QTime(23, 10), local) << 23 << u"sun"_s;
        QTest::newRow("monday midnight") << QDateTime(QDate(2026, 3, 9), QTime(0, 5), local) << 0 << u"mon"_s;
        QTest::newRow("wednesday noon") << QDateTime(QDate(2026, 3, 11), QTime(12, 0), local) << 12 << u"wed"_s;
    }

    void playLogContext()
    {
        QFETCH(QDateTime, now);
        QFETCH(int, hour);
        QFETCH(QString, day);
        // The time is passed in, not taken from the clock, so the expected hour and day are fixed.
        const QJsonObject json = PlayLogRequest::withCurrentContext(u"complete"_s, 187, u"s1"_s, now).toJson();
        // Comparing the whole object also catches an extra key. The parentheses keep the macro
        // from splitting at the commas inside the braces.
        QCOMPARE(json, (QJsonObject{{u"song_id"_s, u"s1"_s},
                                    {u"play_action"_s, u"complete"_s},
                                    {u"played_sec"_s, 187},
                                    {u"play_context"_s, QJsonObject{{u"hour"_s, hour}, {u"day_of_week"_s, day}}}}));
    }
};

QTEST_GUILESS_MAIN(TestPlaybackModels)
#include "tst_playback_models.moc"
