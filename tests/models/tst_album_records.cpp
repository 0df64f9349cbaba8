/*
 * Checks how the album records are read from JSON: which members may be missing or null, which
 * kinds of value make the parse fail with FormatError, and what the records derive from them, such
 * as the UTC date, the thumbnail and the duration text. The data rows are texts with apostrophes
 * for quotes; album() wraps the members that differ in the ones each album needs, and parse()
 * turns the text into the object given to fromJson. A row's flag, or a song count of -1, says
 * whether the parse is to fail.
 */
#include "models/album_detail.h"
#include "models/album_list_item.h"
#include "models/song.h"
#include "utils/format_error.h"
#include "utils/with.h"

#include <QJsonDocument>
#include <QMetaProperty>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Parsed from text, so that 3.7 stays a real number as it does on the wire;
// the cases write JSON's quotes as apostrophes.
QJsonObject parse(const QByteArray &text)
{
    // Every apostrophe becomes a quote, so no value may contain one. A text that is not JSON gives
    // an empty object and no error here, so a mistyped row would fail in fromJson for a missing
    // member.
    return QJsonDocument::fromJson(QByteArray(text).replace('\'', '"')).object();
}

// The members every album needs, followed by the case's own.
QByteArray album(const char *members)
{
    // For 'songs':[] this gives {'album_id':'a','album_name':'n','songs':[]}; with an empty text
    // no comma is added, since JSON allows none before the closing brace.
    QByteArray text = "{'album_id':'a','album_name':'n'";
    if (*members)
        text += QByteArray(",") + members;
    return text + "}";
}

const char *created = "'created_at':'2026-03-05T10:00:00Z'";

} // namespace

class TestAlbumRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listItemParse_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<qint64>("songCount");

        // Puts a valid created_at in front, so that a failing row fails for the member it names.
        // Within this function the lambda hides the with() of utils/with.h.
        const auto with = [](const char *members) { return album((QByteArray(created) + "," + members).constData()); };
        QTest::newRow("bare") << album(created) << true << qint64(0);
        QTest::newRow("no created_at") << album("") << false << qint64(0);
        QTest::newRow("created_at null") << album("'created_at':null") << false << qint64(0);
        QTest::newRow("created_at not a date") << album("'created_at':'yesterday'") << false << qint64(0);
        QTest::newRow("created_at a number") << album("'created_at':1741168800") << false << qint64(0);
        QTest::newRow("created_at with offset") << album("'created_at':'2026-03-05T19:00:00+09:00'") << true << qint64(0);
        QTest::newRow("created_at a date alone") << album("'created_at':'2026-03-05'") << true << qint64(0);
        // The fraction is cut off, not rounded: 3.7 gives 3. A null count reads as 0 like a
        // missing one, whereas a text fails even if it holds digits.
        QTest::newRow("count 3.7 truncated") << with("'song_count':3.7") << true << qint64(3);
        QTest::newRow("count 12") << with("'song_count':12") << true << qint64(12);
        QTest::newRow("count null") << with("'song_count':null") << true << qint64(0);
        QTest::newRow("count text") << with("'song_count':'3'") << false << qint64(0);
        QTest::newRow("updated_at null") << with("'updated_at':null") << true << qint64(0);
        QTest::newRow("updated_at a date") << with("'updated_at':'2026-03-06T08:30:00.250Z'") << true << qint64(0);
        QTest::newRow("updated_at not a date") << with("'updated_at':'soon'") << false << qint64(0);
        QTest::newRow("no id") << QByteArray("{'album_name':'n','created_at':'2026-03-05T10:00:00Z'}") << false << qint64(0);
        QTest::newRow("name null") << QByteArray("{'album_id':'a','album_name':null,'created_at':'2026-03-05'}") << false << qint64(0);
        QTest::newRow("tags not a list") << with("'first_song_genre_tags':'jazz'") << false << qint64(0);
        QTest::newRow("tags of numbers") << with("'first_song_genre_tags':[1]") << false << qint64(0);
        QTest::newRow("cover a number") << with("'first_song_cover_url':3") << false << qint64(0);
    }
    void listItemParse()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, parses);
        QFETCH(qint64, songCount);
        try {
            const AlbumListItem item = AlbumListItem::fromJson(parse(json));
            // Reached when fromJson did not throw; in a row that should fail this ends the case,
            // so that row's song count is never compared. An exception other than FormatError is
            // not caught below.
            QVERIFY2(parses, "parsed");
            QCOMPARE(item.songCount, songCount);
            QVERIFY(item.createdAt.isValid());
        } catch (const FormatError &) {
            QVERIFY2(!parses, "failed");
        }
    }

    void dates()
    {
        const AlbumListItem item = AlbumListItem::fromJson(
            parse(album("'created_at':'2026-03-05T19:00:00+09:00','updated_at':'2026-03-06T08:30:00.250Z'")));
        // 19:00 at +09:00 is 10:00 UTC. Two QDateTime values are equal when they name the same
        // moment, so this checks the moment and not the zone it is kept in.
        QCOMPARE(item.createdAt, QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC));
        QCOMPARE(item.updatedAt, QDateTime(QDate(2026, 3, 6), QTime(8, 30, 0, 250), Qt::UTC));
        QCOMPARE(AlbumListItem::fromJson(parse(album(created))).updatedAt, std::nullopt);
    }

    // Cover first, else the genres' stock cover, else no picture.
    void thumbnail_data()
    {
        QTest::addColumn<QByteArray>("members");
        QTest::addColumn<QString>("thumbnail"); // empty: none

        // Asked from Song, so the expected address follows its choice of picture for the genre.
        // The row with pop after Jazz expects the same address.
        const QString jazz = Song::_coverUrlFromGenre(QStringList{u"Jazz"_s});
        QTest::newRow("cover and genres") << QByteArray("'first_song_cover_url':'https://c/1.jpg','first_song_genre_tags':['Jazz']")
                                          << u"https://c/1.jpg"_s;
        QTest::newRow("cover alone") << QByteArray("'first_song_cover_url':'https://c/1.jpg'") << u"https://c/1.jpg"_s;
        QTest::newRow("genres alone") << QByteArray("'first_song_genre_tags':['Jazz','pop']") << jazz;
        QTest::newRow("cover null, genres") << QByteArray("'first_song_cover_url':null,'first_song_genre_tags':['Jazz']") << jazz;
        QTest::newRow("empty genres") << QByteArray("'first_song_genre_tags':[]") << QString();
        QTest::newRow("nothing") << QByteArray("'first_song_id':'s'") << QString();
    }
    void thumbnail()
    {
        QFETCH(QByteArray, members);
        QFETCH(QString, thumbnail);
        const AlbumListItem item = AlbumListItem::fromJson(parse(album((QByteArray(created) + "," + members).constData())));
        // The column's empty text stands for no picture: thumbnailUrl() then gives nullopt,
        // thumbnailAddress() an empty text.
        QCOMPARE(item.thumbnailUrl(), thumbnail.isEmpty() ? std::nullopt : std::optional<QString>(thumbnail));
        QCOMPARE(item.thumbnailAddress(), thumbnail);
    }

    void anEditKeepsWhatItLeaves()
    {
        const AlbumListItem item = AlbumListItem::fromJson(parse(album(
            "'created_at':'2026-03-05','updated_at':'2026-03-06','song_count':4,'first_song_id':'s',"
            "'first_song_cover_url':'https://c/1.jpg','first_song_genre_tags':['Jazz']")));
        // item is const, so the function edits a copy. Comparing with a copy changed by hand
        // catches a member lost on the way, as far as the records' comparison covers it.
        const AlbumListItem renamed = with(item, [](AlbumListItem &next) { next.albumName = u"새 이름"_s; });
        QCOMPARE(renamed.albumName, u"새 이름"_s);
        AlbumListItem expected = item;
        expected.albumName = u"새 이름"_s;
        QCOMPARE(renamed, expected);
        const AlbumListItem counted = with(item, [](AlbumListItem &next) { next.songCount = 5; });
        QCOMPARE(counted.songCount, 5);
        QCOMPARE(counted.albumName, item.albumName);
        QCOMPARE(counted.thumbnailUrl(), item.thumbnailUrl());
    }

    void songParse_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<QString>("duration");

        QTest::newRow("bare") << QByteArray("{'song_id':'s','song_title':'t','added_at':'2026-03-05T10:00:00Z'}") << true << u"0:00"_s;
        // 187.9 is cut to 187 s, 3 × 60 + 7, hence 3:07; rounding to 188 would give 3:08.
        QTest::newRow("187.9 s") << QByteArray("{'song_id':'s','song_title':'t','duration_sec':187.9,'added_at':'2026-03-05'}") << true << u"3:07"_s;
        QTest::newRow("0.5 s") << QByteArray("{'song_id':'s','song_title':'t','duration_sec':0.5,'added_at':'2026-03-05'}") << true << u"0:00"_s;
        // A list is accepted here, so the kind of has_lyrics does not make the parse fail, unlike
        // that of duration_sec or genre_tags.
        QTest::newRow("has_lyrics any kind") << QByteArray("{'song_id':'s','song_title':'t','has_lyrics':[1],'added_at':'2026-03-05'}") << true << u"0:00"_s;
        QTest::newRow("no added_at") << QByteArray("{'song_id':'s','song_title':'t'}") << false << QString();
        QTest::newRow("added_at not a date") << QByteArray("{'song_id':'s','song_title':'t','added_at':'now'}") << false << QString();
        QTest::newRow("no title") << QByteArray("{'song_id':'s','added_at':'2026-03-05'}") << false << QString();
        QTest::newRow("duration text") << QByteArray("{'song_id':'s','song_title':'t','duration_sec':'3','added_at':'2026-03-05'}") << false << QString();
        QTest::newRow("genres not a list") << QByteArray("{'song_id':'s','song_title':'t','genre_tags':'pop','added_at':'2026-03-05'}") << false << QString();
    }
    void songParse()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, parses);
        QFETCH(QString, duration);
        try {
            const AlbumSongItem song = AlbumSongItem::fromJson(parse(json));
            QVERIFY2(parses, "parsed");
            QCOMPARE(song.formattedDuration(), duration);
        } catch (const FormatError &) {
            QVERIFY2(!parses, "failed");
        }
    }

    void detailParse_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("songs"); // -1: the parse fails

        const QByteArray song = "{'song_id':'s','song_title':'t','added_at':'2026-03-05'}";
        QTest::newRow("no songs") << album(created) << 0;
        QTest::newRow("songs null") << album("'created_at':'2026-03-05','songs':null") << 0;
        // The same song twice: both stay in the list, so equal song ids are not merged.
        QTest::newRow("two songs") << album(("'created_at':'2026-03-05','songs':[" + song + "," + song + "]").constData()) << 2;
        QTest::newRow("count 3.5") << album("'created_at':'2026-03-05','song_count':3.5") << 0;
        QTest::newRow("count text") << album("'created_at':'2026-03-05','song_count':'3'") << -1;
        QTest::newRow("no created_at") << album("'songs':[]") << -1;
        QTest::newRow("created_at not a date") << album("'created_at':'-'") << -1;
        // One bad song fails the whole album; it is not skipped.
        QTest::newRow("a song without added_at")
            << album("'created_at':'2026-03-05','songs':[{'song_id':'s','song_title':'t'}]") << -1;
        QTest::newRow("a song not an object") << album("'created_at':'2026-03-05','songs':['s']") << -1;
    }
    void detailParse()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, songs);
        try {
            const AlbumDetail detail = AlbumDetail::fromJson(parse(json));
            // No list has -1 songs, so a parse that should have failed but did not is caught by
            // this comparison.
            QCOMPARE(detail.songs.size(), songs);
            // What the screens read: the property.
            const QMetaProperty listed = AlbumDetail::staticMetaObject.property(
                AlbumDetail::staticMetaObject.indexOfProperty("songs"));
            // Should the property not be found, the read gives an empty list, which the rows with
            // 0 songs would not notice; the row with two songs does.
            QCOMPARE(listed.readOnGadget(&detail).value<QList<AlbumSongItem>>().size(), songs);
        } catch (const FormatError &) {
            QCOMPARE(songs, -1);
        }
    }
};

QTEST_GUILESS_MAIN(TestAlbumRecords)
#include "tst_album_records.moc"
