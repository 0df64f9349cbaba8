/*
 * Feeds small JSON objects to the fromJson parsers of the playlist, theme and banner records and
 * compares the fields that come out. Absent or null members mostly give defaults, a wrong kind in
 * a count, text or list throws FormatError, and flags put up with odd kinds. Larger groups of
 * cases are Qt data tables: a slot ending in _data fills the rows, and the slot of the same name
 * fetches them one at a time. The other slots build their records inline. The slots share no
 * state, so their order does not matter.
 */
#include "models/banner_response.h"
#include "models/home_theme.h"
#include "models/mood_playlist.h"
#include "models/playlist_detail.h"
#include "utils/format_error.h"
#include "utils/json_reader.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Parsed from text, so that 1.0 stays a real number as it does on the wire;
// the cases write JSON's quotes as apostrophes.
QJsonObject parse(const char *text)
{
    // Bad JSON gives a null document whose object() is empty, so a typo in a case shows up as
    // missing members. The replacement hits every apostrophe, which means a case text cannot hold
    // one inside a value.
    return QJsonDocument::fromJson(QByteArray(text).replace('\'', '"')).object();
}

} // namespace

// QTest finds the private slots through the meta-object, which is why Q_OBJECT and the moc include
// at the end are both needed.
class TestContentRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The flag rule in its three forms, for one song row's "has_lyrics".
    void lenientFlags_data()
    {
        QTest::addColumn<QString>("value"); // a JSON member value; empty: absent
        QTest::addColumn<bool>("falseForm");
        QTest::addColumn<int>("noneForm"); // -1: none
        QTest::addColumn<bool>("defaultTrueForm");

        // Absent and null carry no answer, so the three forms fall back to false, to an empty
        // optional and to the caller's default of true.
        QTest::newRow("absent") << QString() << false << -1 << true;
        QTest::newRow("null") << u"null"_s << false << -1 << true;
        QTest::newRow("true") << u"true"_s << true << 1 << true;
        QTest::newRow("false") << u"false"_s << false << 0 << false;
        QTest::newRow("1") << u"1"_s << true << 1 << true;
        // A whole number other than 1 is an answer of false, and it overrides the default of true;
        // 1.5 below is no answer at all.
        QTest::newRow("2") << u"2"_s << false << 0 << false;
        QTest::newRow("0") << u"0"_s << false << 0 << false;
        QTest::newRow("text 1") << u"\"1\""_s << true << 1 << true;
        QTest::newRow("text true") << u"\"true\""_s << true << 1 << true;
        // Text is matched exactly: a capital letter or a leading blank makes it false, and it does
        // not fall back to the default.
        QTest::newRow("text True") << u"\"True\""_s << false << 0 << false;
        QTest::newRow("text blank true") << u"\" true\""_s << false << 0 << false;
        QTest::newRow("text yes") << u"\"yes\""_s << false << 0 << false;
        // 1.0 is not here: once parsed, Qt keeps a whole 1.0 as the integer 1.
        QTest::newRow("1.5") << u"1.5"_s << false << -1 << true;
        // Lists and objects behave like an absent member; none of the forms throws on them.
        QTest::newRow("list") << u"[1]"_s << false << -1 << true;
        QTest::newRow("object") << u"{}"_s << false << -1 << true;
    }
    void lenientFlags()
    {
        QFETCH(QString, value);
        QFETCH(bool, falseForm);
        QFETCH(int, noneForm);
        QFETCH(bool, defaultTrueForm);
        // An empty value leaves the member out altogether, unlike the row "null", which writes an
        // explicit JSON null.
        const QString member = value.isEmpty() ? QString() : u", \"has_lyrics\": "_s + value;
        // The QByteArray from toUtf8 lives until the end of this statement, so the pointer handed
        // to parse stays valid while it is read.
        const QJsonObject json = parse((u"{\"song_id\": \"s\", \"song_title\": \"t\""_s + member + u"}"_s).toUtf8());
        const JsonReader reader(json);
        // The record has to agree with lenientFlag, the form that falls back to false, hence the
        // shared expectation.
        QCOMPARE(PlaylistSongItem::fromJson(json).hasLyrics, falseForm);
        QCOMPARE(reader.lenientFlag(u"has_lyrics"_s), falseForm);
        // A negative noneForm becomes nullopt. Row "2" has 0 and so expects an optional that holds
        // false, not an empty one.
        QCOMPARE(reader.lenientBoolean(u"has_lyrics"_s),
                 noneForm < 0 ? std::nullopt : std::optional<bool>(noneForm == 1));
        QCOMPARE(reader.lenientBooleanOr(u"has_lyrics"_s, true), defaultTrueForm);
    }

    // One member of a lumolist summary: whether it parses and the count it gives.
    void summaryParse_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("parses");
        // The rows wrap their counts in qint64 because QTest checks the type of a streamed value
        // against its column; a plain 12 would be an int and stop the test.
        QTest::addColumn<qint64>("songCount");

        // Fractions are cut, not rounded: 12.9 gives 12, and -2.5 below gives -2 where flooring
        // would give -3.
        QTest::newRow("count 12.9 truncated") << QByteArray("{'playlist_id':'p','playlist_name':'n','song_count':12.9}") << true << qint64(12);
        QTest::newRow("count -2.5 toward zero") << QByteArray("{'playlist_id':'p','playlist_name':'n','song_count':-2.5}") << true << qint64(-2);
        QTest::newRow("count null") << QByteArray("{'playlist_id':'p','playlist_name':'n','song_count':null}") << true << qint64(0);
        // Text is not converted, even when it reads as a number. In rows that must fail, songCount
        // is a filler that is not compared.
        QTest::newRow("count text") << QByteArray("{'playlist_id':'p','playlist_name':'n','song_count':'12'}") << false << qint64(0);
        QTest::newRow("no id") << QByteArray("{'playlist_name':'n'}") << false << qint64(0);
        QTest::newRow("null name") << QByteArray("{'playlist_id':'p','playlist_name':null}") << false << qint64(0);
        QTest::newRow("mood tags not a list") << QByteArray("{'playlist_id':'p','playlist_name':'n','mood_tags':'a'}") << false << qint64(0);
        QTest::newRow("cover a number") << QByteArray("{'playlist_id':'p','playlist_name':'n','cover_image_url':3}") << false << qint64(0);
        // A list passes here because the flag is read leniently, while a number for the cover in
        // the row above fails the parse.
        QTest::newRow("is_featured any kind") << QByteArray("{'playlist_id':'p','playlist_name':'n','is_featured':[1]}") << true << qint64(0);
    }
    void summaryParse()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, parses);
        QFETCH(qint64, songCount);
        // Both branches assert on parses, so a row fails when good text throws and also when bad
        // text gets through.
        try {
            const MoodPlaylistResponse playlist = MoodPlaylistResponse::fromJson(parse(json.constData()));
            QVERIFY(parses);
            QCOMPARE(playlist.songCount, songCount);
        } catch (const FormatError &) {
            QVERIFY(!parses);
        }
    }

    void summaryDefaultsAndViewModel()
    {
        const MoodPlaylistResponse bare = MoodPlaylistResponse::fromJson(parse("{'playlist_id':'p','playlist_name':'n'}"));
        QCOMPARE(bare.emoji, QString());
        QCOMPARE(bare.description, QString());
        QCOMPARE(bare.coverImageUrl, std::nullopt);
        QCOMPARE(bare.songCount, 0);
        QCOMPARE(bare.backgroundImageUrl, std::nullopt);

        const MoodPlaylist card = MoodPlaylist::fromResponse(bare);
        // A summary without a cover takes the picture that the genre lookup gives for no genre.
        QCOMPARE(card.coverUrl, Song::_coverUrlFromGenre(std::nullopt));
        QVERIFY(card.songIds.isEmpty());
        // A missing background leaves its key out instead of writing null, so seven keys remain. A
        // member added to toJson changes that number.
        QVERIFY(!card.toJson().contains(u"backgroundImageUrl"_s));
        QCOMPARE(card.toJson().keys().size(), 7);

        const PlaylistDetailResponse detail = PlaylistDetailResponse::fromJson(parse(
            "{'playlist_id':'p','playlist_name':'n','songs':[{'song_id':'a','song_title':'A'},{'song_id':'b','song_title':'B'}]}"));
        // Made from a detail, a missing cover stays empty with no genre fallback, unlike
        // fromResponse above. The ids keep the order of the songs, and the count of 2 comes from
        // the rows, as song_count is absent.
        const MoodPlaylist sheet = MoodPlaylist::fromDetail(detail);
        QCOMPARE(sheet.coverUrl, QString());
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        QCOMPARE(sheet.songIds, (QStringList{u"a"_s, u"b"_s}));
        QCOMPARE(sheet.songCount, 2);
    }

    void detailSongCount_data()
    {
        QTest::addColumn<QByteArray>("count"); // the member, empty: absent
        QTest::addColumn<qint64>("songCount");
        // The text holds three songs. Absent and null fall back to that length, but an explicit 0
        // stands although songs are there.
        QTest::newRow("absent") << QByteArray() << qint64(3);
        QTest::newRow("null") << QByteArray(",'song_count':null") << qint64(3);
        QTest::newRow("zero") << QByteArray(",'song_count':0") << qint64(0);
    }
    void detailSongCount()
    {
        QFETCH(QByteArray, count);
        QFETCH(qint64, songCount);
        // The count is spliced in right after the closing bracket, which is why its rows begin
        // with a comma.
        const QByteArray json = "{'playlist_id':'p','playlist_name':'n','songs':["
                                "{'song_id':'a','song_title':'A'},{'song_id':'b','song_title':'B'},"
                                "{'song_id':'c','song_title':'C'}]" + count + "}";
        QCOMPARE(PlaylistDetailResponse::fromJson(parse(json.constData())).songCount, songCount);
    }

    void detailSongNotAnObjectFails()
    {
        // One bad member fails the whole detail; it is not skipped.
        QVERIFY_THROWS_EXCEPTION(FormatError, PlaylistDetailResponse::fromJson(parse("{'playlist_id':'p','playlist_name':'n','songs':['a']}")));
    }

    void songRowToSong_data()
    {
        QTest::addColumn<QByteArray>("row");
        QTest::addColumn<QString>("cover");
        QTest::addColumn<QString>("duration");
        // The row sends Jazz and the expected cover is looked up with jazz, so the case of a tag
        // must not matter. 187 seconds are 3 * 60 + 7, hence 3:07.
        QTest::newRow("jazz, no cover") << QByteArray("{'song_id':'s','song_title':'t','genre_tags':['Jazz'],'duration_sec':187}")
                                        << Song::_coverUrlFromGenre(QStringList{u"jazz"_s}) << u"3:07"_s;
        QTest::newRow("no tags") << QByteArray("{'song_id':'s','song_title':'t','duration_sec':600}")
                                 << Song::_coverUrlFromGenre(std::nullopt) << u"10:00"_s;
        QTest::newRow("own cover, zero") << QByteArray("{'song_id':'s','song_title':'t','cover_image_url':'http://127.0.0.1/c','duration_sec':0}")
                                         << u"http://127.0.0.1/c"_s << u"0:00"_s;
    }
    void songRowToSong()
    {
        QFETCH(QByteArray, row);
        QFETCH(QString, cover);
        QFETCH(QString, duration);
        const Song song = PlaylistSongItem::fromJson(parse(row.constData())).toSong();
        QCOMPARE(song.coverUrl, cover);
        QCOMPARE(song.duration, duration);
        QCOMPARE(song.artist, u"LumoMusic"_s);
        // Genre tags serve the cover lookup but are not carried into the song: tags stays empty in
        // the jazz row too.
        QVERIFY(song.tags.isEmpty());
        // The song's flag is an optional, and an absent has_lyrics must arrive as a held false,
        // not as nullopt.
        QCOMPARE(song.hasLyrics, std::optional<bool>(false));
        QCOMPARE(song.lyrics, std::nullopt);
    }

    void themes()
    {
        // A missing list is an empty one, but a list that is given must be a list of objects: {}
        // and [1] both throw.
        const HomeThemeResponse empty = HomeThemeResponse::fromJson(parse("{'theme_id':'t','theme_name':'n'}"));
        QVERIFY(empty.lumolists.isEmpty());
        QVERIFY_THROWS_EXCEPTION(FormatError, HomeThemeResponse::fromJson(parse("{'theme_id':'t','theme_name':'n','lumolists':{}}")));
        QVERIFY_THROWS_EXCEPTION(FormatError, HomeThemeResponse::fromJson(parse("{'theme_id':'t','theme_name':'n','lumolists':[1]}")));
        const ThemeLumolistResponse row = ThemeLumolistResponse::fromJson(parse("{'playlist_id':'p','playlist_name':'n'}"));
        // Here a missing description stays nullopt, whereas MoodPlaylistResponse turns it into an
        // empty string.
        QCOMPARE(row.description, std::nullopt);

        // This record parses even from an empty object and fills in a fixed theme name.
        QCOMPARE(PersonalizedThemeResponse::fromJson(QJsonObject()).themeName, u"추천"_s);
        QVERIFY_THROWS_EXCEPTION(FormatError, PersonalizedLumolistResponse::fromJson(parse("{'playlist_id':'p','playlist_name':'n','similarity':'high'}")));
    }

    void banners()
    {
        const BannerResponse plain = BannerResponse::fromJson(parse("{'banner_id':'b','title':'t'}"));
        QCOMPARE(plain.linkType, u"none"_s);
        QCOMPARE(plain.playlistTarget(), std::nullopt);
        QVERIFY_THROWS_EXCEPTION(FormatError, BannerResponse::fromJson(parse("{'title':'t'}")));
        // The id must be text; the number 7 is refused, not converted.
        QVERIFY_THROWS_EXCEPTION(FormatError, BannerResponse::fromJson(parse("{'banner_id':7,'title':'t'}")));

        // A target needs both the mood_playlist type and a text that is not empty; the same p1
        // under the type notice gives nullopt.
        const BannerResponse linked = BannerResponse::fromJson(parse("{'banner_id':'b','title':'t','link_type':'mood_playlist','link_target':'p1'}"));
        QCOMPARE(linked.playlistTarget(), std::optional<QString>(u"p1"_s));
        // An empty target is no target.
        const BannerResponse empty = BannerResponse::fromJson(parse("{'banner_id':'b','title':'t','link_type':'mood_playlist','link_target':''}"));
        QCOMPARE(empty.playlistTarget(), std::nullopt);
        const BannerResponse notice = BannerResponse::fromJson(parse("{'banner_id':'b','title':'t','link_type':'notice','link_target':'p1'}"));
        QCOMPARE(notice.playlistTarget(), std::nullopt);
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestContentRecords)
#include "tst_content_records.moc"
