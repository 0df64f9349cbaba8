/*
 * Runs AppcastUpdater against loopback servers and checks what it reports, logs and requests. A
 * test sets up the server's answer, gives the updater the feed address and starts a check, then
 * either waits for checkFinished or takes the answer of newerVersion. Both ways share one running
 * check, so the server's request count shows whether a call was dropped, joined or sent. The spies
 * are connected before the check starts so that no report is missed.
 */
#include "feed_server.h"
#include "support/log_capture.h"
#include "support/task_wait.h"

#include "plugins/appcast_updater.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Versions appear in the order given. An empty list makes a readable feed without items, which the
// "no versions" row uses.
QByteArray feedWith(const QList<QByteArray> &versions)
{
    QByteArray items;
    for (const auto &version : versions)
        items += "<item><title>" + version + "</title><sparkle:version>" + version
            + "</sparkle:version><enclosure url=\"https://download.lumomusic.example/lumomusic-" + version
            + ".deb\"/></item>";
    return "<?xml version=\"1.0\"?><rss version=\"2.0\" "
           "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>"
        + items + "</channel></rss>";
}

// A loopback port that nobody listens on.
QUrl closedPortUrl()
{
    // Listening on port 0 yields a port that was free a moment ago. The number has to be read
    // before close, because a closed server reports port 0.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return QUrl(QStringLiteral("http://127.0.0.1:%1/desktop/appcast.xml").arg(port));
}

} // namespace

class TestAppcastUpdater : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outcomes_data()
    {
        QTest::addColumn<QString>("feedUrl"); // empty: the fixture's
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<AppcastUpdater::Outcome>("outcome");
        QTest::addColumn<QString>("latest");
        // A piece of the expected log text, not the whole line: rows whose failure detail isn't
        // fixed stop after the common beginning.
        QTest::addColumn<QString>("logged");

        const auto available = AppcastUpdater::Outcome::updateAvailable;
        const auto upToDate = AppcastUpdater::Outcome::upToDate;
        const auto failed = AppcastUpdater::Outcome::failed;
        QTest::newRow("newer") << "" << 200 << feedWith({"1.2.0"}) << QByteArray() << available << "1.2.0"
                               << "[Update] 새 버전이 있습니다: 1.2.0 (현재 1.0.0)";
        QTest::newRow("newest of several") << "" << 200 << feedWith({"1.0.0", "1.10.0", "1.9.2"}) << QByteArray()
                                           << available << "1.10.0" << "새 버전이 있습니다: 1.10.0 (현재 1.0.0)";
        QTest::newRow("same") << "" << 200 << feedWith({"1.0.0"}) << QByteArray() << upToDate << "1.0.0"
                              << "[Update] 최신 버전입니다 (1.0.0)";
        // The version found is reported even when it isn't newer, so latest is 0.9.0 while the
        // outcome is upToDate.
        QTest::newRow("feed older than us") << "" << 200 << feedWith({"0.9.0"}) << QByteArray() << upToDate
                                            << "0.9.0" << "[Update] 최신 버전입니다 (1.0.0)";
        QTest::newRow("not found") << "" << 404 << QByteArray("gone") << QByteArray() << failed << ""
                                   << "[Update] 업데이트 확인 실패 (무시): HTTP 404";
        QTest::newRow("malformed") << "" << 200 << QByteArray("<rss><channel><item>") << QByteArray() << failed
                                   << "" << "[Update] 업데이트 확인 실패 (무시): ";
        // A feed that parses but names no version counts as a failure, not as up to date.
        QTest::newRow("no versions") << "" << 200 << feedWith({}) << QByteArray() << failed << ""
                                     << "[Update] 업데이트 확인 실패 (무시): ";
        // The fixture's server is never asked in this row, so the status 0 is only a filler.
        QTest::newRow("unreachable") << closedPortUrl().toString() << 0 << QByteArray() << QByteArray() << failed
                                     << "" << "[Update] 업데이트 확인 실패 (무시): ";
        // Plain http is accepted for the fixture's loopback address but not for another host. The
        // logged text tells this refusal from an ordinary network error.
        QTest::newRow("plain http to another host")
            << "http://download.lumomusic.example/desktop/appcast.xml" << 0 << QByteArray() << QByteArray() << failed
            << "" << "안전하지 않은 업데이트 주소입니다";
        // The first address is allowed and answers, so this shows that the target of a redirect is
        // checked as well.
        QTest::newRow("redirect to plain http elsewhere")
            << "" << 302 << QByteArray() << QByteArray("http://download.lumomusic.example/appcast.xml") << failed
            << "" << "안전하지 않은 주소로 넘기려 했습니다";
    }

    void outcomes()
    {
        QFETCH(QString, feedUrl);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QByteArray, location);
        QFETCH(AppcastUpdater::Outcome, outcome);
        QFETCH(QString, latest);
        QFETCH(QString, logged);

        FeedServer server;
        QVERIFY(server.isListening());
        server.status = status;
        server.body = body;
        server.location = location;

        // In place before the updater exists, so that messages from the whole check are caught.
        LogCapture log;
        AppcastUpdater updater(QStringLiteral("1.0.0"));
        QSignalSpy finished(&updater, &AppcastUpdater::checkFinished);
        updater.setFeedUrl(feedUrl.isEmpty() ? server.url() : QUrl(feedUrl));
        updater.checkForUpdatesInBackground();
        // The answer arrives through the event loop, which this macro keeps running while it
        // waits.
        QTRY_COMPARE(finished.count(), 1);

        QCOMPARE(finished.at(0).at(0).value<AppcastUpdater::Outcome>(), outcome);
        QCOMPARE(finished.at(0).at(1).toString(), latest);
        // The third argument is the error text: filled when the check failed and empty otherwise.
        QCOMPARE(finished.at(0).at(2).toString().isEmpty(), outcome != AppcastUpdater::Outcome::failed);
        QVERIFY2(log.contains(logged), qPrintable(log.lines.join(u'\n')));
        // Back to idle after failures too; an updater stuck in checking would drop later requests.
        QVERIFY(!updater.isChecking());
    }

    void followsAnAllowedRedirect()
    {
        FeedServer feed;
        feed.body = feedWith({"1.2.0"});
        FeedServer mover;
        mover.status = 301;
        mover.location = feed.url().toEncoded();

        AppcastUpdater updater(QStringLiteral("1.0.0"));
        QSignalSpy finished(&updater, &AppcastUpdater::checkFinished);
        updater.setFeedUrl(mover.url());
        updater.checkForUpdatesInBackground();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).value<AppcastUpdater::Outcome>(), AppcastUpdater::Outcome::updateAvailable);
        // The outcome alone could not show the path taken; the count proves that the second server
        // gave the feed.
        QCOMPARE(feed.requests, 1);
    }

    void comparesWithTheApplicationVersion()
    {
        FeedServer server;
        server.body = feedWith({"1.0.0"});
        // Set before the updater is made, since the updater gets no version of its own here. The
        // feed offers the same 1.0.0, so the answer has to be upToDate.
        QCoreApplication::setApplicationVersion(QStringLiteral("1.0.0"));
        AppcastUpdater updater;
        QSignalSpy finished(&updater, &AppcastUpdater::checkFinished);
        updater.setFeedUrl(server.url());
        updater.checkForUpdatesInBackground();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished.at(0).at(0).value<AppcastUpdater::Outcome>(), AppcastUpdater::Outcome::upToDate);
    }

    void aSecondRequestWhileCheckingIsDropped()
    {
        FeedServer server;
        server.body = feedWith({"1.2.0"});
        AppcastUpdater updater(QStringLiteral("1.0.0"));
        QSignalSpy finished(&updater, &AppcastUpdater::checkFinished);
        updater.setFeedUrl(server.url());
        updater.checkForUpdatesInBackground();
        // No event has been processed since the first call, so that check is certainly still
        // running.
        updater.checkForUpdatesInBackground();
        QTRY_COMPARE(finished.count(), 1);
        // A check of the test's own through the same updater: what the
        // dropped call would have sent and reported came before its answer.
        QCOMPARE(wait(updater.newerVersion()), std::optional<QString>(u"1.2.0"_s));
        QCOMPARE(finished.count(), 2); // the two calls' one, and the test's own
        // One request for the first call and one for newerVersion. A third would mean that the
        // dropped call had been sent after all.
        QCOMPARE(server.requests, 2);
    }

    void scheduleRepeatsTheCheck()
    {
        FeedServer server;
        server.body = feedWith({"1.0.0"});
        AppcastUpdater updater(QStringLiteral("1.0.0"));
        Updater &facility = updater;
        facility.setFeedUrl(server.url());

        // An hour is far longer than the test, so this only checks that the interval is stored and
        // the schedule is on. The 30 ms set below make the timer fire.
        facility.setScheduledCheckInterval(3600s);
        QVERIFY(updater.isScheduled());
        QCOMPARE(updater.scheduledCheckInterval(), 3600s);

        QSignalSpy finished(&updater, &AppcastUpdater::checkFinished);
        updater.setScheduledCheckInterval(30ms);
        // Nobody asks: the timer alone checks, again and again.
        QTRY_VERIFY(finished.count() >= 2);
        QVERIFY(server.requests >= 2);

        // An interval of zero switches the schedule off.
        facility.setScheduledCheckInterval(0s);
        QVERIFY(!updater.isScheduled());
    }

    void newerVersionAnswersWhatTheFeedHas_data()
    {
        QTest::addColumn<QString>("feedUrl"); // empty: the fixture's
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("answer"); // "-": nothing newer, "!": throws
        // Feed 1.0.0 and 1.2.0 against the running 1.0.0: the answer is the version itself, 1.2.0.
        QTest::newRow("newer") << "" << feedWith({"1.0.0", "1.2.0"}) << "1.2.0";
        QTest::newRow("same") << "" << feedWith({"1.0.0"}) << "-";
        QTest::newRow("older") << "" << feedWith({"0.9.0"}) << "-";
        QTest::newRow("unreadable feed") << "" << QByteArray("<rss><channel><item>") << "!";
        QTest::newRow("unreachable") << closedPortUrl().toString() << QByteArray() << "!";
        // Fails before any request: it must not wait for an answer that
        // has already been given.
        QTest::newRow("no feed address") << "none" << QByteArray() << "!";
    }

    // The button's question: an unreadable feed is never "up to date".
    void newerVersionAnswersWhatTheFeedHas()
    {
        QFETCH(QString, feedUrl);
        QFETCH(QByteArray, body);
        QFETCH(QString, answer);
        FeedServer server;
        server.body = body;
        AppcastUpdater updater(QStringLiteral("1.0.0"));
        // The word none stands for an updater that was never given an address, which differs from
        // the empty string that selects the fixture's server.
        if (feedUrl != u"none")
            updater.setFeedUrl(feedUrl.isEmpty() ? server.url() : QUrl(feedUrl));
        Updater &facility = updater;

        std::optional<QString> newer;
        // Kept apart from newer, since an empty optional already means that nothing newer exists.
        // A failure must arrive as an exception.
        bool threw = false;
        try {
            newer = wait(facility.newerVersion());
        } catch (const std::exception &) {
            threw = true;
        }
        // Compared in both directions: a row marked "!" has to throw, and the others must not.
        QCOMPARE(threw, answer == u"!");
        if (answer == u"-")
            QVERIFY(!newer);
        else if (!threw)
            QCOMPARE(newer, std::optional<QString>(answer));
    }

    // Asked while the scheduled check runs: it joins that one.
    void newerVersionJoinsARunningCheck()
    {
        FeedServer server;
        server.body = feedWith({"1.3.0"});
        AppcastUpdater updater(QStringLiteral("1.0.0"));
        updater.setFeedUrl(server.url());
        updater.checkForUpdatesInBackground();
        // Makes sure there is a check to join; otherwise newerVersion would start its own and the
        // count of 1 below would prove nothing.
        QVERIFY(updater.isChecking());
        QCOMPARE(wait(updater.newerVersion()), std::optional<QString>(u"1.3.0"_s));
        // Two questions but one request, so the answer came from the check already under way.
        QCOMPARE(server.requests, 1);
    }

    void dyingMidCheckIsSafe()
    {
        FeedServer server;
        server.body = feedWith({"1.2.0"});
        // Held by pointer so that the test can destroy it while its request is still open.
        auto updater = std::make_unique<AppcastUpdater>(QStringLiteral("1.0.0"));
        QSignalSpy finished(updater.get(), &AppcastUpdater::checkFinished);
        updater->setFeedUrl(server.url());
        updater->checkForUpdatesInBackground();
        QVERIFY(updater->isChecking());
        // No events have run since the check began, so the answer is still outstanding when the
        // updater goes.
        updater.reset();
        // A check of the test's own on the same feed, to its end: the gone
        // updater's answer would have come before it.
        AppcastUpdater after(QStringLiteral("1.0.0"));
        after.setFeedUrl(server.url());
        QCOMPARE(wait(after.newerVersion()), std::optional<QString>(u"1.2.0"_s));
        // The spy outlives the updater and keeps its count, so a report sent during or after
        // destruction would show here.
        QCOMPARE(finished.count(), 0);
    }
};

// Networking and timers need an event loop but no window, so a QCoreApplication is enough.
QTEST_GUILESS_MAIN(TestAppcastUpdater)
#include "tst_appcast_updater.moc"
