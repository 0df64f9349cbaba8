/*
 * Feeds PlaybackStateModel whole PlaybackState snapshots through update() and checks that the
 * difference from the previous snapshot comes out as notify signals and queue row events, with
 * none for values that stayed the same. A typical test puts in a first snapshot, attaches
 * NotifyLog to the model or ModelLog to its queue, puts in a second snapshot and compares what was
 * recorded. The recorders have to come after the first update(), or the initial fill would be
 * counted as well. The getters and queue roles are then read back, because correct events alone
 * would not prove correct content.
 */
#include "providers/playback_state_model.h"
#include "providers/playlist_model.h"
#include "utils/with.h"

#include "model_log.h"

#include <QAbstractItemModelTester>
#include <QJsonArray>
#include <QJsonObject>
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

// Songs made from different ids differ in id, title and artist alone; duration, tags and the
// lyrics flag are shared, and currentSongFollowsTheIndex() counts on that. An empty title is
// replaced by one built from the id, so "b" becomes "제목 b", and a song with an empty title cannot
// be made here.
Song song(const QString &id, const QString &title = QString())
{
    return Song::fromJson({{u"id"_s, id},
                           {u"title"_s, title.isEmpty() ? u"제목 "_s + id : title},
                           {u"artist"_s, u"가수 "_s + id},
                           {u"duration_sec"_s, 187},
                           {u"genre_tags"_s, QJsonArray{u"jazz"_s}},
                           {u"has_lyrics"_s, true}});
}

// "a b c" -> songs a, b and c.
QList<Song> queueOf(const QString &ids)
{
    QList<Song> songs;
    // Skipping empty parts makes an empty string yield an empty queue instead of one song with an
    // empty id.
    for (const QString &id : ids.split(u' ', Qt::SkipEmptyParts))
        songs << song(id);
    return songs;
}

// The index is not checked against the playlist: tests pass one past the end on purpose to get a
// state without a current song. Fields not set here keep their defaults.
PlaybackState stateWith(const QList<Song> &playlist, int songIndex)
{
    PlaybackState state;
    state.playlist = playlist;
    state.songIndex = songIndex;
    return state;
}

// Which notify signals of the model fired, and how often.
class NotifyLog {
public:
    explicit NotifyLog(const QObject &object)
    {
        const QMetaObject *meta = object.metaObject();
        // Starting at propertyOffset() leaves out inherited properties such as objectName. The
        // meta object is that of the object's real class, although the parameter is a plain
        // QObject. Two properties that share one notify signal would both be listed when it fires.
        for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
            const QMetaProperty property = meta->property(i);
            if (property.hasNotifySignal())
                _spies.emplace_back(property.name(), std::make_unique<QSignalSpy>(&object, property.notifySignal()));
        }
    }

    // Names of the properties whose signal fired, each once per firing.
    QStringList fired() const
    {
        QStringList names;
        for (const auto &[name, spy] : _spies) {
            for (qsizetype i = 0; i < spy->count(); ++i)
                names << name;
        }
        // Sorted, so expected lists are written alphabetically and the order in which the model
        // emits its signals does not matter.
        names.sort();
        return names;
    }

    // Drops the recorded firings but leaves the spies connected, so one log can serve several
    // updates in a test.
    void clear()
    {
        for (auto &entry : _spies)
            entry.second->clear();
    }

private:
    // Held by pointer because a spy cannot be copied or moved while its connection refers to it;
    // when the vector grows, only the pointers move.
    std::vector<std::pair<QString, std::unique_ptr<QSignalSpy>>> _spies;
};

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data fills the table for the slot of
// the same name without the suffix, which then runs once per row. Every test here builds its own
// model, so nothing carries over.
class TestPlaybackStateModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void positionTickNotifiesOnlyThePosition()
    {
        PlaybackStateModel model;
        PlaybackState state = stateWith(queueOf(u"a b c"_s), 1);
        // These values differ from an empty state but not from the tick below. A model that
        // notified for everything it was handed, not just for what changed, would report them too.
        state.isPlaying = true;
        state.totalSeconds = 187;
        state.errorMessage = u"오류"_s;
        model.update(state);

        NotifyLog notifies(model);
        ModelLog queue(*model.queue());
        const PlaybackState tick = with(state, [](PlaybackState &next) {
            next.progress = 12.5;
            next.playedSeconds = 23;
        });
        model.update(tick);
        QCOMPARE(notifies.fired(), (QStringList{u"playedSeconds"_s, u"progress"_s}));
        QCOMPARE(queue.events, QStringList());
        QCOMPARE(model.progress(), 12.5);
        QCOMPARE(model.playedSeconds(), 23);

        notifies.clear();
        // The very same snapshot a second time must leave every signal silent.
        model.update(tick);
        QCOMPARE(notifies.fired(), QStringList());
    }

    void optionalTextsClearToEmpty()
    {
        PlaybackStateModel model;
        PlaybackState state;
        state.errorMessage = u"재생 오류"_s;
        state.lyricsError = u"가사 오류"_s;
        state.currentLumolistName = u"카페 루모리스트"_s;
        model.update(state);
        QCOMPARE(model.errorMessage(), u"재생 오류"_s);
        QCOMPARE(model.lyricsError(), u"가사 오류"_s);
        QCOMPARE(model.currentLumolistName(), u"카페 루모리스트"_s);

        // Going from a text to no text is a change like any other: each of the three signals fires
        // once, and the getters turn the missing optional into an empty string.
        NotifyLog notifies(model);
        model.update(with(state, [](PlaybackState &next) {
            next.errorMessage.reset();
            next.lyricsError.reset();
            next.currentLumolistName.reset();
        }));
        QCOMPARE(notifies.fired(), (QStringList{u"currentLumolistName"_s, u"errorMessage"_s, u"lyricsError"_s}));
        QCOMPARE(model.errorMessage(), QString());
        QCOMPARE(model.lyricsError(), QString());
        QCOMPARE(model.currentLumolistName(), QString());
    }

    void currentSongFollowsTheIndex()
    {
        PlaybackStateModel model;
        QList<Song> songs = queueOf(u"a b"_s);
        songs[1].lyrics = u"가사"_s;
        // Lyrics and the lyrics flag are made to differ from the first song's, which is why both
        // appear among the signals expected when the index moves.
        songs[1].hasLyrics = false;
        model.update(stateWith(songs, 0));
        QCOMPARE(model.currentSongId(), u"a"_s);
        QCOMPARE(model.currentHasLyrics(), QVariant(true));
        // The songs after the current one: length - index - 1, so 2 - 0 - 1 = 1 here and 2 - 1 - 1
        // = 0 after the move to index 1.
        QCOMPARE(model.remainingSongs(), 1);
        QCOMPARE(model.queueLength(), 2);

        NotifyLog notifies(model);
        model.update(stateWith(songs, 1));
        // Both songs share duration, cover and tags, so those stay quiet.
        QCOMPARE(notifies.fired(),
                 (QStringList{u"currentArtist"_s, u"currentHasLyrics"_s, u"currentLyrics"_s, u"currentSongId"_s,
                              u"currentTitle"_s, u"remainingSongs"_s, u"songIndex"_s}));
        QVERIFY(model.hasCurrentSong());
        QCOMPARE(model.currentTitle(), u"제목 b"_s);
        QCOMPARE(model.currentArtist(), u"가수 b"_s);
        QCOMPARE(model.currentLyrics(), u"가사"_s);
        QCOMPARE(model.currentHasLyrics(), QVariant(false));
        // The 187 seconds from song() are 3 * 60 + 7, shown as 3:07; the tag "jazz" gets its #
        // from the model as well.
        QCOMPARE(model.currentDuration(), u"3:07"_s);
        QCOMPARE(model.currentTags(), QStringList{u"#jazz"_s});
        QCOMPARE(model.remainingSongs(), 0);

        // Index 2 lies one past the end of two songs: the queue stays, but there is no current
        // song and its texts are empty.
        model.update(stateWith(songs, 2));
        QVERIFY(!model.hasCurrentSong());
        QCOMPARE(model.currentSongId(), QString());
        QCOMPARE(model.currentTitle(), QString());
        QCOMPARE(model.currentArtist(), QString());
        QCOMPARE(model.currentCoverUrl(), QString());
        QCOMPARE(model.currentDuration(), QString());
        QCOMPARE(model.currentLyrics(), QString());
        // The flag has three outcomes: true, false, and an invalid QVariant when there is no song
        // to ask about.
        QVERIFY(!model.currentHasLyrics().isValid());
        QCOMPARE(model.currentTags(), QStringList());
        // The count is not held at zero: 2 - 2 - 1 = -1 is what callers see once the index has
        // passed the end.
        QCOMPARE(model.remainingSongs(), -1);
        QCOMPARE(model.queueLength(), 2);
    }

    void queueChangesByRow_data()
    {
        QTest::addColumn<QList<Song>>("before");
        QTest::addColumn<int>("beforeIndex");
        QTest::addColumn<QList<Song>>("after");
        QTest::addColumn<int>("afterIndex");
        // An event is a kind and an inclusive row range, counted in the rows as they stand at that
        // moment; "inserted 3-4" means two new rows.
        QTest::addColumn<QStringList>("events");

        QTest::newRow("similar songs appended") << queueOf(u"a b c"_s) << 2 << queueOf(u"a b c d e"_s) << 2
                                                << QStringList{u"inserted 3-4"_s};
        // The index falls from 2 to 0 but still points at c, so the mark travels with the row and
        // no change is reported.
        QTest::newRow("played songs trimmed, current song keeps its mark")
            << queueOf(u"a b c d"_s) << 2 << queueOf(u"c d"_s) << 0 << QStringList{u"removed 0-1"_s};
        QTest::newRow("one song removed from the middle")
            << queueOf(u"a b c d"_s) << 0 << queueOf(u"a c d"_s) << 0 << QStringList{u"removed 1-1"_s};
        // After b is gone, c has moved up to row 1. It was there before without the mark, so it
        // needs a change of its own.
        QTest::newRow("current song removed, the next one takes the mark")
            << queueOf(u"a b c"_s) << 1 << queueOf(u"a c"_s) << 1
            << QStringList{u"removed 1-1"_s, u"changed 1-1"_s};
        // x is a new row and is read for the first time with its mark already set, so no change
        // follows the insertion.
        QTest::newRow("current song replaced, the new one comes in marked")
            << queueOf(u"a b c"_s) << 1 << queueOf(u"a x c"_s) << 1
            << QStringList{u"removed 1-1"_s, u"inserted 1-1"_s};
        QTest::newRow("songs inserted before the current one")
            << queueOf(u"a b"_s) << 1 << queueOf(u"a x y b"_s) << 3 << QStringList{u"inserted 1-2"_s};
        QTest::newRow("unrelated queue") << queueOf(u"a b"_s) << 1 << queueOf(u"x y z"_s) << 0
                                         << QStringList{u"removed 0-1"_s, u"inserted 0-2"_s};
        // The id alone cannot tell the two a's apart. The current one moves from row 2 to row 1
        // and keeps its mark, so dropping row 0 is the whole difference.
        QTest::newRow("song queued twice, the earlier one removed")
            << queueOf(u"a b a c"_s) << 2 << queueOf(u"b a c"_s) << 1 << QStringList{u"removed 0-0"_s};
        QTest::newRow("song queued twice, the later one removed")
            << queueOf(u"a b a c"_s) << 0 << queueOf(u"a b c"_s) << 0 << QStringList{u"removed 2-2"_s};
        QTest::newRow("first queue") << QList<Song>() << 0 << queueOf(u"a b"_s) << 0
                                     << QStringList{u"inserted 0-1"_s};
        QTest::newRow("queue emptied") << queueOf(u"a b"_s) << 1 << QList<Song>() << 0
                                       << QStringList{u"removed 0-1"_s};
        QTest::newRow("index moved") << queueOf(u"a b c d"_s) << 0 << queueOf(u"a b c d"_s) << 2
                                     << QStringList{u"changed 0-0"_s, u"changed 2-2"_s};
        QTest::newRow("index moved past the end") << queueOf(u"a b"_s) << 1 << queueOf(u"a b"_s) << 2
                                                  << QStringList{u"changed 1-1"_s};

        // Fetched lyrics alter the song but nothing a queue row shows, so the views get no event
        // even though it is the current row.
        const QList<Song> plain = queueOf(u"a b c"_s);
        QList<Song> withLyrics = plain;
        withLyrics[1].lyrics = u"가사"_s;
        QTest::newRow("lyrics fetched") << plain << 1 << withLyrics << 1 << QStringList();
        QList<Song> retitled = plain;
        // The same id with another title counts as the same row with new data, not as one song
        // removed and another inserted.
        retitled[2] = song(u"c"_s, u"새 제목"_s);
        QTest::newRow("kept song shows new data")
            << plain << 0 << retitled << 0 << QStringList{u"changed 2-2"_s};
    }

    void queueChangesByRow()
    {
        QFETCH(QList<Song>, before);
        QFETCH(int, beforeIndex);
        QFETCH(QList<Song>, after);
        QFETCH(int, afterIndex);

        PlaybackStateModel model;
        PlaylistModel &queue = *model.queue();
        // Attached before the first update, so the initial insertion is checked too; a signal that
        // contradicts the model's rows fails the test through Qt Test.
        QAbstractItemModelTester tester(&queue, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.update(stateWith(before, beforeIndex));
        ModelLog log(queue);
        model.update(stateWith(after, afterIndex));
        QTEST(log.events, "events");

        QCOMPARE(queue.rowCount(), after.size());
        for (int row = 0; row < after.size(); ++row) {
            const QModelIndex index = queue.index(row);
            QCOMPARE(index.data(PlaylistModel::SongIdRole).toString(), after.at(row).id);
            QCOMPARE(index.data(PlaylistModel::TitleRole).toString(), after.at(row).title);
            // With an afterIndex past the end or an empty queue no row matches, so this also
            // checks that no mark is left behind.
            QCOMPARE(index.data(PlaylistModel::IsCurrentRole).toBool(), row == afterIndex);
        }
    }

    // A view reads rows while they move; the current mark must already sit on
    // the right song then, or it shows on the wrong row until the next change.
    void currentMarkIsRightWhileRowsMove()
    {
        PlaybackStateModel model;
        PlaylistModel &queue = *model.queue();
        // d stays current while its row moves. Removing b and c puts it on row 1, then inserting x
        // puts it on row 2. In between, neither the old index 3 nor the new index 2 is its row, so
        // a mark taken from either would be wrong.
        model.update(stateWith(queueOf(u"a b c d"_s), 3));
        QStringList marked;
        const auto readMarks = [&] {
            for (int row = 0; row < queue.rowCount(); ++row) {
                if (queue.index(row).data(PlaylistModel::IsCurrentRole).toBool())
                    marked << queue.index(row).data(PlaylistModel::SongIdRole).toString();
            }
        };
        // Both ends live in the same thread, so readMarks runs inside update(), between the row
        // operations, as a view would.
        connect(&queue, &QAbstractItemModel::rowsRemoved, this, readMarks);
        connect(&queue, &QAbstractItemModel::rowsInserted, this, readMarks);
        model.update(stateWith(queueOf(u"a x d"_s), 2));
        // One entry per signal: a missing, doubled or misplaced mark during either step would
        // change this list.
        QCOMPARE(marked, (QStringList{u"d"_s, u"d"_s}));
    }

    void roleNamesAreTheQmlNames()
    {
        PlaylistModel queue;
        const QList<QByteArray> names = queue.roleNames().values();
        // QML looks roles up by these strings, so a renamed role would still compile here. Further
        // roles are allowed; only a missing name fails.
        for (const char *name : {"songId", "title", "artist", "coverUrl", "duration", "tags", "isCurrent"})
            QVERIFY2(names.contains(name), name);
    }
};

QTEST_GUILESS_MAIN(TestPlaybackStateModel)
#include "tst_playback_state_model.moc"
