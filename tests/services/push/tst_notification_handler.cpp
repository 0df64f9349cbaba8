/*
 * Checks how a tapped push notification turns into navigation. One half feeds key-value data to
 * the static extractDeepLink and compares the link it picks; the other sends the same kind of data
 * through handleNotificationTap, or a bare link through navigateByDeepLink, and looks at the
 * effect. The handler acts through two callbacks on a real AppRouter and through a recording URL
 * opener, so no browser starts. Routing ties these together and reduces the effect to one string
 * that a table row can state.
 */
#include "log_capture.h"

#include "config/app_router.h"
#include "platform/url_opener.h"
#include "services/push/notification_handler.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Stands in for the system's URL opener: it notes the address and reports whatever result the test
// has chosen.
class RecordingUrlOpener : public UrlOpener {
public:
    QList<QUrl> opened;
    bool succeed = true;
    bool open(const QUrl &url) override
    {
        // Recorded before the result is returned, so an attempt that is told to fail still counts
        // as an attempt.
        opened << url;
        return succeed;
    }
};

// The location before the tap. outcome() compares against it, so an expected target has to be a
// different location; a tap leading back here would read as "nothing".
const QString start = u"/my-albums"_s;

// The tap routing over a signed-in router that shows the albums tab, and
// what each tap did: "go /x" (nothing under it), "push /x" (the albums tab
// under it), "open <url>", or "nothing".
struct Routing {
    Routing() { router->go(start); }

    std::unique_ptr<AppRouter> router = std::make_unique<AppRouter>(RouteTable::forPlatform(false), [] {
        RedirectState signedIn;
        signedIn.isAuthenticated = true;
        return signedIn;
    });
    RecordingUrlOpener opener;
    // The callbacks capture this and the handler gets the address of opener, so router and opener
    // are declared above it and outlive it. The base address is what the download rows of
    // routes_data build on.
    NotificationHandler handler{{.go = [this](const QString &location) { router->go(location); },
                                 .push = [this](const QString &location) { router->push(location); }},
                                &opener, QUrl(u"http://127.0.0.1:9/base/"_s)};

    // Works out after the tap what it did. Call it once per tap: telling a push from a go pops the
    // router, which changes the state being inspected.
    QString outcome()
    {
        // An opened address takes precedence over the router's location, and the last one opened
        // is reported.
        if (!opener.opened.isEmpty())
            return u"open "_s + opener.opened.last().toString();
        const QString location = router->location();
        if (location == start)
            return u"nothing"_s;
        // Popping reveals what lay beneath. After a push of /notices the pop brings back
        // /my-albums, giving "push /notices"; after a go to /home the albums tab is not
        // underneath, giving "go /home".
        if (router->pop() && router->location() == start)
            return u"push "_s + location;
        return u"go "_s + location;
    }
};

// Builds message data from a flat list of alternating keys and values, which keeps the table rows
// short. A repeated key keeps its last value.
QVariantMap dataOf(const QStringList &pairs)
{
    QVariantMap data;
    // The bound i + 1 drops a key left without a value at the end instead of reading past the
    // list.
    for (qsizetype i = 0; i + 1 < pairs.size(); i += 2)
        data.insert(pairs[i], pairs[i + 1]);
    return data;
}

} // namespace

class TestNotificationHandler : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void extractDeepLink_data()
    {
        QTest::addColumn<QStringList>("data");
        // An empty string here stands for an empty optional, as extractDeepLink() below checks.
        QTest::addColumn<QString>("link"); // empty: none

        QTest::newRow("deep_link_value first")
            << QStringList{"deep_link_value", "lumomusic://notices/1", "deep_link", "lumomusic://inquiries/2"}
            << "lumomusic://notices/1";
        QTest::newRow("deep_link second") << QStringList{"deep_link", "lumomusic://inquiries/2", "deeplink", "x"}
                                          << "lumomusic://inquiries/2";
        QTest::newRow("deeplink last") << QStringList{"deeplink", "https://127.0.0.1/a"} << "https://127.0.0.1/a";
        // The keys are tried in order, and a key that is present ends the search even when its
        // value is empty: the address under deep_link is not used.
        QTest::newRow("empty deep_link_value hides the others")
            << QStringList{"deep_link_value", "", "deep_link", "https://127.0.0.1/a"} << "";
        QTest::newRow("empty value, app default instead")
            << QStringList{"deep_link_value", "", "deep_link", "https://127.0.0.1/a", "deep_link_type", "app",
                           "notification_type", "notice", "related_id", "9"}
            << "lumomusic://notices/9";
        QTest::newRow("content update") << QStringList{"deep_link_type", "app", "notification_type", "content_update", "related_id", "5"}
                                        << "lumomusic://lumolists/5";
        QTest::newRow("inquiry reply") << QStringList{"deep_link_type", "app", "notification_type", "inquiry_reply", "related_id", "6"}
                                       << "lumomusic://inquiries/6";
        // The id must be present for a default link to be built, although this link does not
        // contain it.
        QTest::newRow("subscription") << QStringList{"deep_link_type", "app", "notification_type", "subscription", "related_id", "7"}
                                      << "lumomusic://subscription";
        QTest::newRow("app update default") << QStringList{"deep_link_type", "app", "notification_type", "app_update", "related_id", "8"}
                                            << "lumomusic://notifications";
        QTest::newRow("unknown type default") << QStringList{"deep_link_type", "app", "notification_type", "marketing", "related_id", "8"}
                                              << "lumomusic://notifications";
        QTest::newRow("app without related id") << QStringList{"deep_link_type", "app", "notification_type", "notice"} << "";
        QTest::newRow("app with empty related id")
            << QStringList{"deep_link_type", "app", "notification_type", "notice", "related_id", ""} << "";
        QTest::newRow("not app") << QStringList{"deep_link_type", "none", "notification_type", "notice", "related_id", "3"} << "";
        QTest::newRow("nothing") << QStringList{} << "";
    }

    void extractDeepLink()
    {
        QFETCH(QStringList, data);
        QFETCH(QString, link);
        const std::optional<QString> found = NotificationHandler::extractDeepLink(dataOf(data));
        // An optional holding an empty string would pass this comparison too; the has_value()
        // check after it tells the two apart.
        QCOMPARE(found.value_or(QString()), link);
        QCOMPARE(found.has_value(), !link.isEmpty());
    }

    void routes_data()
    {
        QTest::addColumn<QStringList>("data");
        QTest::addColumn<QString>("outcome");

        // Wraps a link as data under deep_link_value, the key extractDeepLink tries first.
        const auto link = [](const char *text) { return QStringList{"deep_link_value", QString::fromLatin1(text)}; };
        // The id is not carried into the route: 42 does not appear in the location.
        QTest::newRow("lumolists with an id") << link("lumomusic://lumolists/42") << "go /home";
        QTest::newRow("notices") << link("lumomusic://notices/3") << "push /notices";
        QTest::newRow("inquiries") << link("lumomusic://inquiries/3?x=1") << "push /inquiry";
        QTest::newRow("subscription") << link("lumomusic://subscription") << "go /menu";
        QTest::newRow("notifications") << link("lumomusic://notifications") << "push /notification-center";
        QTest::newRow("promotion") << link("lumomusic://promotion/summer") << "go /home";
        // QUrl lowercases the scheme and host when parsing, so capitals still match.
        QTest::newRow("host in capitals") << link("LUMOMUSIC://Notices/3") << "push /notices";
        QTest::newRow("other host") << link("lumomusic://somewhere/1") << "push /notification-center";
        // Without the two slashes, notices is the path and the host is empty, so this ends at the
        // centre like an unknown host.
        QTest::newRow("no host") << link("lumomusic:notices") << "push /notification-center";
        QTest::newRow("https") << link("https://127.0.0.1/event") << "open https://127.0.0.1/event";
        QTest::newRow("http") << link("http://127.0.0.1/event") << "open http://127.0.0.1/event";
        QTest::newRow("mailto ignored") << link("mailto:help@127.0.0.1") << "nothing";
        QTest::newRow("file ignored") << link("file:///etc/passwd") << "nothing";
        // The space in the host makes the URL invalid, which is treated as an ignored link and not
        // as an unknown host.
        QTest::newRow("unparsable ignored") << link("lumomusic://no tices/%zz") << "nothing";
        QTest::newRow("no link: the centre") << QStringList{"notification_type", "notice"} << "push /notification-center";
        QTest::newRow("subscription by default")
            << QStringList{"notification_type", "subscription", "deep_link_type", "app", "related_id", "1"} << "go /menu";
        QTest::newRow("update with its address")
            << QStringList{"notification_type", "app_update", "deep_link_value", "https://127.0.0.1/new.dmg"}
            << "open https://127.0.0.1/new.dmg";
        QTest::newRow("update without an address")
            << QStringList{"notification_type", "app_update"} << "open http://127.0.0.1:9/base/download";
        // For app_update the address is taken from deep_link_value; a deep_link leaves the
        // download page in place.
        QTest::newRow("update with deep_link only")
            << QStringList{"notification_type", "app_update", "deep_link", "https://127.0.0.1/other"}
            << "open http://127.0.0.1:9/base/download";
        // An address that is not http or https is replaced by the download page, so the file path
        // does not reach the opener.
        QTest::newRow("update with a non-web address")
            << QStringList{"notification_type", "app_update", "deep_link_value", "file:///tmp/run.sh"}
            << "open http://127.0.0.1:9/base/download";
    }

    void routes()
    {
        QFETCH(QStringList, data);
        QFETCH(QString, outcome);
        // A fresh router and opener for each row, so no earlier tap shows in the outcome.
        Routing routing;

        routing.handler.handleNotificationTap(dataOf(data));

        QCOMPARE(routing.outcome(), outcome);
    }

    void ignoredLinksSayWhy()
    {
        Routing routing;
        // Created before the call, since the messages are logged while it runs.
        LogCapture log;

        routing.handler.navigateByDeepLink(u"mailto:help@127.0.0.1"_s);

        QVERIFY(log.contains(u"[NotificationHandler] 딥링크 네비게이션: mailto:help@127.0.0.1"_s));
        QVERIFY(log.contains(u"[NotificationHandler] 지원하지 않는 링크 무시: mailto:help@127.0.0.1"_s));
    }

    void openerFailureIsLogged()
    {
        Routing routing;
        routing.opener.succeed = false;
        LogCapture log;

        routing.handler.navigateByDeepLink(u"https://127.0.0.1/a"_s);

        // A failed opening is logged and not tried again.
        QCOMPARE(routing.opener.opened.size(), 1);
        QVERIFY(log.contains(u"[NotificationHandler] 외부 URL 열기 실패: https://127.0.0.1/a"_s));
    }
};

// A core application is enough here, as the router and the fake opener need no windows.
QTEST_GUILESS_MAIN(TestNotificationHandler)
#include "tst_notification_handler.moc"
