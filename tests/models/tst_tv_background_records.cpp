/*
 * Checks that one TV background entry is read from JSON with its required members, its defaults
 * and its type errors. parse_data() builds each case from a valid base entry, adding members
 * through entry() or replacing one through changed(), and parse() then either expects a
 * FormatError or compares the fields and the two derived values, isVideo() and cardImageUrl().
 * Because the failing rows differ from the base in one member, that member alone can cause the
 * failure.
 */
#include "models/tv_background.h"
#include "utils/format_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// An entry with the three required members and the case's own (JSON's
// quotes written as apostrophes).
QJsonObject entry(const QByteArray &members = {})
{
    QByteArray text = "{'background_id':'bg-1','title':'숲','image_url':'http://127.0.0.1/a.jpg'";
    if (!members.isEmpty())
        text += ',' + members;
    text += '}';
    const QJsonDocument document = QJsonDocument::fromJson(text.replace('\'', '"'));
    // A mistyped member list would otherwise become an empty object and look like a fault in
    // reading the record.
    if (!document.isObject())
        qFatal("bad test JSON: %s", text.constData());
    return document.object();
}

// The entry with one member replaced; undefined removes it.
QJsonObject changed(const QString &key, const QJsonValue &value)
{
    QJsonObject json = entry();
    if (value.isUndefined())
        json.remove(key);
    else
        json.insert(key, value);
    return json;
}

} // namespace

class TestTvBackgroundRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<QString>("thumbnail"); // "-" for none
        QTest::addColumn<QString>("mediaType");
        QTest::addColumn<QString>("category");

        QTest::newRow("only the required") << entry() << true << u"-"_s << u"image"_s << QString();
        QTest::newRow("every member") << entry("'thumbnail_url':'http://127.0.0.1/t.jpg','media_type':'video',"
                                               "'category':'자연'")
                                      << true << u"http://127.0.0.1/t.jpg"_s << u"video"_s << u"자연"_s;
        // A null optional member counts as absent, while the null id further down is an error
        // because the id is required.
        QTest::newRow("nulls give the defaults")
            << entry("'thumbnail_url':null,'media_type':null,'category':null") << true << u"-"_s << u"image"_s
            << QString();
        // An unfamiliar type is neither rejected nor replaced by "image"; it is kept, and parse()
        // then expects isVideo() to be false.
        QTest::newRow("another media type kept") << entry("'media_type':'gif'") << true << u"-"_s << u"gif"_s
                                                 << QString();
        QTest::newRow("unknown members ignored") << entry("'sort_order':3") << true << u"-"_s << u"image"_s
                                                 << QString();

        // A row must fill each column, so the three expectations get empty strings that parse()
        // fetches but does not compare.
        const auto fails = [](const char *name, const QJsonObject &json) {
            QTest::newRow(name) << json << false << QString() << QString() << QString();
        };
        fails("no id", changed(u"background_id"_s, QJsonValue::Undefined));
        fails("id a number", changed(u"background_id"_s, 7));
        fails("id null", changed(u"background_id"_s, QJsonValue::Null));
        fails("no title", changed(u"title"_s, QJsonValue::Undefined));
        fails("title a number", changed(u"title"_s, 1));
        fails("no address", changed(u"image_url"_s, QJsonValue::Undefined));
        fails("address an object", changed(u"image_url"_s, QJsonObject{}));
        fails("thumbnail a number", changed(u"thumbnail_url"_s, 2));
        fails("media type a flag", changed(u"media_type"_s, true));
        fails("category a list", changed(u"category"_s, QJsonArray{}));
    }
    void parse()
    {
        QFETCH(QJsonObject, json);
        QFETCH(bool, parses);
        QFETCH(QString, thumbnail);
        QFETCH(QString, mediaType);
        QFETCH(QString, category);

        if (!parses) {
            QVERIFY_THROWS_EXCEPTION(FormatError, TvBackground::fromJson(json));
            return;
        }
        const TvBackground background = TvBackground::fromJson(json);
        // The passing rows leave the required members alone, so the base entry's values are
        // compared directly.
        QCOMPARE(background.backgroundId, u"bg-1"_s);
        QCOMPARE(background.title, u"숲"_s);
        QCOMPARE(background.imageUrl, u"http://127.0.0.1/a.jpg"_s);
        // The table's dash becomes nullopt, which an empty text would not equal.
        QCOMPARE(background.thumbnailUrl, thumbnail == u"-" ? std::nullopt : std::optional<QString>(thumbnail));
        QCOMPARE(background.mediaType, mediaType);
        QCOMPARE(background.isVideo(), mediaType == u"video");
        QCOMPARE(background.category, category);
        // A card shows the thumbnail, else the picture itself.
        QCOMPARE(background.cardImageUrl(), thumbnail == u"-" ? background.imageUrl : thumbnail);
    }
};

QTEST_GUILESS_MAIN(TestTvBackgroundRecords)
#include "tst_tv_background_records.moc"
