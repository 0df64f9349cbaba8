/*
 * Checks two operations on TvBackgroundState by value, with no server or notifier: grouping the
 * catalogue by category, and clearing the selection or the error inside a with() edit. Both tests
 * are data-driven. For grouping, short strings are built into a catalogue and the result is
 * rendered back to one string, so a row gives input and expected output as text. For clearing, two
 * flags choose the rules to run, and two more say what must survive.
 */
#include "providers/tv_background_state.h"
#include "utils/with.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// "a:자연" is the entry a in category 자연; "b" has no category.
QList<TvBackground> catalogue(const QStringList &entries)
{
    QList<TvBackground> list;
    for (const QString &text : entries) {
        TvBackground background;
        background.backgroundId = text.section(u':', 0, 0);
        background.title = background.backgroundId;
        background.imageUrl = u"http://127.0.0.1/"_s + background.backgroundId;
        // Without a colon this section is an empty string, so "b" arrives with an empty category.
        background.category = text.section(u':', 1);
        list << background;
    }
    return list;
}

// "자연=a,c|기타=b"
QString describe(const QList<TvBackgroundState::CategoryGroup> &groups)
{
    QStringList parts;
    // Groups and entries are written in the order received, unsorted, so a wrong order fails the
    // comparison as a wrong member would.
    for (const auto &[category, entries] : groups) {
        QStringList ids;
        for (const TvBackground &entry : entries)
            ids << entry.backgroundId;
        parts << category + u'=' + ids.join(u',');
    }
    return parts.join(u'|');
}

// Every selection field and the error are filled, so that a clear has something to remove. The
// type is video because a cleared state reads image: starting from image, a clear that left the
// type alone would go unnoticed.
TvBackgroundState selected()
{
    TvBackgroundState state;
    state.selectedBackgroundId = u"v"_s;
    state.selectedBackgroundUrl = u"http://127.0.0.1/v.mp4"_s;
    state.selectedMediaType = u"video"_s;
    state.errorMessage = u"실패"_s;
    return state;
}

} // namespace

class TestTvBackgroundState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void groupedByCategory_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("groups");

        QTest::newRow("empty catalogue") << QStringList() << QString();
        QTest::newRow("one category") << QStringList{u"a:자연"_s, u"b:자연"_s} << u"자연=a,b"_s;
        // a opens 도시 and b opens 자연; c and d then join the groups already open, so neighbours need
        // not share a category.
        QTest::newRow("each key where its first entry stands")
            << QStringList{u"a:도시"_s, u"b:자연"_s, u"c:도시"_s, u"d:자연"_s} << u"도시=a,c|자연=b,d"_s;
        QTest::newRow("no category is 기타, in place")
            << QStringList{u"a"_s, u"b:자연"_s, u"c"_s} << u"기타=a,c|자연=b"_s;
        // b opens the 기타 group by name and c, with no category, must land in it rather than open a
        // second group of the same label.
        QTest::newRow("an entry named 기타 joins the uncategorised")
            << QStringList{u"a:자연"_s, u"b:기타"_s, u"c"_s} << u"자연=a|기타=b,c"_s;
    }
    void groupedByCategory()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, groups);
        TvBackgroundState state;
        state.backgrounds = catalogue(entries);
        QCOMPARE(describe(state.groupedByCategory()), groups);
    }

    // The two clearing rules undo values set before them in the same edit;
    // fields the edit leaves alone keep their values.
    void clearingRules_data()
    {
        QTest::addColumn<bool>("clearSelection");
        QTest::addColumn<bool>("clearError");
        QTest::addColumn<bool>("keepsSelection");
        QTest::addColumn<bool>("keepsError");

        QTest::newRow("neither") << false << false << true << true;
        QTest::newRow("selection") << true << false << false << true;
        QTest::newRow("error") << false << true << true << false;
        QTest::newRow("both") << true << true << false << false;
    }
    void clearingRules()
    {
        QFETCH(bool, clearSelection);
        QFETCH(bool, clearError);
        QFETCH(bool, keepsSelection);
        QFETCH(bool, keepsError);
        const TvBackgroundState before = selected();

        const auto clear = [&](TvBackgroundState &next) {
            if (clearSelection)
                next.clearSelection();
            if (clearError)
                next.errorMessage.reset();
        };
        // Values set before a rule lose to it.
        const TvBackgroundState given = with(before, [&](TvBackgroundState &next) {
            // The address is left out of this edit, so the "neither" row also shows that an
            // untouched field keeps its earlier value.
            next.selectedBackgroundId = u"w"_s;
            next.selectedMediaType = u"video"_s;
            next.errorMessage = u"다른 실패"_s;
            clear(next);
        });
        QCOMPARE(given.selectedBackgroundId, keepsSelection ? std::optional(u"w"_s) : std::nullopt);
        QCOMPARE(given.selectedBackgroundUrl,
                 keepsSelection ? before.selectedBackgroundUrl : std::optional<QString>());
        QCOMPARE(given.isVideo(), keepsSelection);
        QCOMPARE(given.hasSelection(), keepsSelection);
        QCOMPARE(given.errorMessage, keepsError ? std::optional(u"다른 실패"_s) : std::nullopt);

        // Nothing set: only the rules change anything.
        const TvBackgroundState bare = with(before, clear);
        QCOMPARE(bare.selectedBackgroundId, keepsSelection ? before.selectedBackgroundId : std::nullopt);
        // The media type goes back to image on a clear, not to an empty value.
        QCOMPARE(bare.selectedMediaType, keepsSelection ? u"video"_s : u"image"_s);
        QCOMPARE(bare.errorMessage, keepsError ? before.errorMessage : std::nullopt);
        QCOMPARE(bare.backgrounds, before.backgrounds);
        QCOMPARE(bare.isLoading, before.isLoading);
    }
};

QTEST_GUILESS_MAIN(TestTvBackgroundState)
#include "tst_tv_background_state.moc"
