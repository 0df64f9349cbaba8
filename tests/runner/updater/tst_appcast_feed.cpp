/*
 * Checks the feed parser and the version comparison on XML built in memory, without any network.
 * The helpers feed and item wrap short fragments into a whole document, while rows about broken or
 * unusual markup write theirs out. Parsed items go on to AppcastFeed::newest, whose choice rests
 * on the version order that compareVersions is tested for separately.
 */
#include "plugins/appcast_feed.h"
#include "utils/format_error.h"

#include <QTest>

namespace {

// The namespace is declared on the root, so fragments passed in can use the sparkle prefix without
// declaring it.
QByteArray feed(const QByteArray &items)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<rss version=\"2.0\" xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\">\n"
           "<channel><title>루모뮤직</title>\n"
        + items + "</channel></rss>\n";
}

// The extra markup lands inside the item, after its version element.
QByteArray item(const QByteArray &version, const QByteArray &extra = {})
{
    return "<item><title>" + version + "</title><sparkle:version>" + version + "</sparkle:version>" + extra
        + "</item>\n";
}

} // namespace

class TestAppcastFeed : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsAnItemWhole()
    {
        const auto items = AppcastFeed::parse(feed(
            "<item><title>루모뮤직 1.2.0</title>"
            "<pubDate>Thu, 05 Mar 2026 10:30:00 +0900</pubDate>"
            "<sparkle:version>1.2.0</sparkle:version>"
            "<sparkle:shortVersionString>1.2</sparkle:shortVersionString>"
            "<description><![CDATA[<ul><li>fixes</li></ul>]]></description>"
            "<enclosure url=\"https://download.lumomusic.example/lumomusic-1.2.0.deb\" length=\"10\" "
            "type=\"application/octet-stream\"/></item>"));
        // A mismatch ends the test here, so front() below is never called on an empty list.
        QCOMPARE(items.size(), 1);
        const AppcastItem &first = items.front();
        QCOMPARE(first.title, QStringLiteral("루모뮤직 1.2.0"));
        QCOMPARE(first.version, QStringLiteral("1.2.0"));
        QCOMPARE(first.displayVersion(), QStringLiteral("1.2"));
        QCOMPARE(first.enclosureUrl, QUrl(QStringLiteral("https://download.lumomusic.example/lumomusic-1.2.0.deb")));
        // 10:30 at +0900 is 01:30 UTC on the same day, so the offset must be applied and not
        // dropped.
        QCOMPARE(first.publicationDate, QDateTime(QDate(2026, 3, 5), QTime(1, 30), Qt::UTC));
    }

    void newest_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("newest");
        QTest::newRow("one item") << feed(item("1.2.0")) << 1 << "1.2.0";
        // As text 1.9.2 would win, but 10 is greater than 9. The newest stands in the middle so
        // that taking the first or the last item fails too.
        QTest::newRow("several, newest in the middle")
            << feed(item("1.9.2") + item("1.10.0") + item("1.2.0")) << 3 << "1.10.0";
        QTest::newRow("version on the enclosure")
            << feed("<item><title>x</title><enclosure url=\"https://d.example/a.deb\" sparkle:version=\"2.0.1\" "
                    "sparkle:shortVersionString=\"2.0\"/></item>")
            << 1 << "2.0.1";
        // If the enclosure's 9.0.0 were used, it would show up as the result, so 1.1.0 proves
        // which of the two counts.
        QTest::newRow("element beats the enclosure")
            << feed(item("1.1.0", "<enclosure url=\"https://d.example/a.deb\" sparkle:version=\"9.0.0\"/>")) << 1
            << "1.1.0";
        QTest::newRow("item without a version is left out")
            << feed("<item><title>no version</title><enclosure url=\"https://d.example/a.deb\"/></item>"
                    + item("1.0.1"))
            << 1 << "1.0.1";
        QTest::newRow("only items without a version") << feed("<item><title>x</title></item>") << 0 << "";
        // A channel without items is a valid feed with nothing in it, unlike a feed without a
        // channel, which has to throw below.
        QTest::newRow("empty channel") << feed({}) << 0 << "";
        // A prefix is only a local name in XML; the namespace address it is bound to identifies
        // the element.
        QTest::newRow("other prefix for the same namespace")
            << QByteArray("<rss xmlns:s=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>"
                          "<item><s:version>3.0.0</s:version></item></channel></rss>")
            << 1 << "3.0.0";
    }

    void newest()
    {
        QFETCH(QByteArray, xml);
        QFETCH(int, count);
        QFETCH(QString, newest);
        const auto items = AppcastFeed::parse(xml);
        QCOMPARE(items.size(), count);
        const auto found = AppcastFeed::newest(items);
        // No newest item is compared as an empty string, which is what the rows with a count of 0
        // expect.
        QCOMPARE(found ? found->version : QString(), newest);
    }

    void malformedFeedsThrow_data()
    {
        QTest::addColumn<QByteArray>("xml");
        QTest::newRow("unclosed element") << QByteArray("<rss><channel><item><title>1.0</item></channel></rss>");
        QTest::newRow("truncated") << feed(item("1.2.0")).left(120);
        QTest::newRow("not xml") << QByteArray("<html>404 Not Found");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("undeclared prefix") << QByteArray("<rss><channel><item><sparkle:version>1</sparkle:version>"
                                                         "</item></channel></rss>");
        // Well-formed XML that even holds a channel, so it has to be refused for its root element.
        QTest::newRow("another document") << QByteArray("<html><body><channel/></body></html>");
        QTest::newRow("no channel") << QByteArray("<rss version=\"2.0\"/>");
        // XML allows a single root element. The first one is complete and readable here, so the
        // parser must read on to the end to notice the second.
        QTest::newRow("junk after the root") << (feed(item("1.2.0")) + "<rss/>");
    }

    void malformedFeedsThrow()
    {
        QFETCH(QByteArray, xml);
        // Another exception type fails the test as well: FormatError is what callers can rely on.
        QVERIFY_THROWS_EXCEPTION(FormatError, AppcastFeed::parse(xml));
    }

    void compareVersions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("numeric, not text") << "1.10.0" << "1.9.2" << 1;
        QTest::newRow("equal") << "1.2.0" << "1.2.0" << 0;
        QTest::newRow("missing part is zero") << "1.2" << "1.2.0" << 0;
        QTest::newRow("extra part counts") << "1.2.0.1" << "1.2" << 1;
        QTest::newRow("major first") << "2.0.0" << "1.99.99" << 1;
        QTest::newRow("older") << "1.0.0" << "1.0.1" << -1;
        QTest::newRow("leading zeros") << "1.02.0" << "1.2.0" << 0;
        // Both second parts have 20 digits and exceed the largest unsigned 64-bit number, about
        // 1.8e19. They differ in the last digit only, so clamping or rounding would make them
        // equal.
        QTest::newRow("beyond 64 bits") << "1.99999999999999999999" << "1.99999999999999999998" << 1;
        // Were the v to turn the first part into zero, this would come out older than 1.2.9.
        QTest::newRow("leading v") << "v1.3.0" << "1.2.9" << 1;
        // A pre-release therefore ranks equal to its release and neither counts as newer.
        QTest::newRow("suffix ignored") << "1.2.0-beta" << "1.2.0" << 0;
        QTest::newRow("empty is zero") << "" << "0.0.0" << 0;
    }

    void compareVersions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        // The leading :: is needed because this slot has the same name and hides the free
        // function.
        QCOMPARE(::compareVersions(a, b), order);
        // Swapping the arguments must flip the sign. The comparison is exact, so results have to
        // be -1, 0 or 1 and not just any negative or positive number.
        QCOMPARE(::compareVersions(b, a), -order);
    }
};

QTEST_GUILESS_MAIN(TestAppcastFeed)
#include "tst_appcast_feed.moc"
