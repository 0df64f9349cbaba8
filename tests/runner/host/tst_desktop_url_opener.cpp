/*
 * Checks which URLs the opener hands to the desktop and what it logs when it refuses one. The URL
 * handlers installed before the first test send an opened URL to one catcher object instead of a
 * real application. Each table row then compares three results of a single call: the return value,
 * what the catcher received and whether a log line appeared. The catcher is shared between rows,
 * so its list is emptied before each call.
 */
#include "support/log_capture.h"

#include "plugins/desktop_url_opener.h"

#include <QDesktopServices>
#include <QGuiApplication>
#include <QTest>

// Stands in for the browser: every scheme is routed here, so a test can see
// what would have left the application.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public Q_SLOTS:
    // Called by its name through the meta-object system, so it has to stay a slot named open that
    // takes one QUrl.
    void open(const QUrl &url) { opened << url; }
};

class TestDesktopUrlOpener : public QObject {
    Q_OBJECT

private:
    UrlCatcher _catcher;
    // Has to contain each scheme used in the rows below, the refused ones too. A scheme without a
    // handler would reach the real desktop if the opener let it through, and the catcher would not
    // see it.
    const QStringList _schemes{QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
                               QStringLiteral("mailto"), QStringLiteral("lumomusic"), QStringLiteral("javascript"),
                               QStringLiteral("ftp")};

private Q_SLOTS:
    void initTestCase()
    {
        for (const auto &scheme : _schemes)
            QDesktopServices::setUrlHandler(scheme, &_catcher, "open");
    }

    void cleanupTestCase()
    {
        // The handlers are process-wide and point at a member of this object, so they are taken
        // back while it still exists.
        for (const auto &scheme : _schemes)
            QDesktopServices::unsetUrlHandler(scheme);
    }

    void onlyWebPagesLeave_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("opened");
        QTest::newRow("https") << "https://www.lumomusic.example/support" << true;
        QTest::newRow("http") << "http://www.lumomusic.example/help/login" << true;
        // QUrl lower-cases the scheme while parsing, so this counts as https.
        QTest::newRow("upper-case scheme") << "HTTPS://www.lumomusic.example/download" << true;
        QTest::newRow("local file") << "file:///etc/passwd" << false;
        QTest::newRow("mail") << "mailto:someone@example.com" << false;
        QTest::newRow("own scheme") << "lumomusic://player" << false;
        QTest::newRow("script") << "javascript:alert(1)" << false;
        QTest::newRow("ftp") << "ftp://files.example.com/x" << false;
        // An accepted scheme is not enough: the host is empty here.
        QTest::newRow("no host") << "https:///path" << false;
        QTest::newRow("relative") << "/support" << false;
        QTest::newRow("empty") << "" << false;
    }

    void onlyWebPagesLeave()
    {
        QFETCH(QString, url);
        QFETCH(bool, opened);
        _catcher.opened.clear();
        LogCapture log;
        DesktopUrlOpener opener;
        QCOMPARE(opener.open(QUrl(url)), opened);
        QCOMPARE(_catcher.opened.size(), opened ? 1 : 0);
        // The tag belongs to refusals: a URL that was opened must not log it.
        QCOMPARE(log.contains(QStringLiteral("[URL]")), !opened);
    }

    void logLeavesTheQueryOut()
    {
        LogCapture log;
        // A file URL is refused and so gets logged, which lets the test look at what the log line
        // keeps.
        DesktopUrlOpener().open(QUrl(QStringLiteral("file:///tmp/x?code=SECRET")));
        QVERIFY(log.contains(QStringLiteral("file:///tmp/x")));
        QVERIFY(!log.contains(QStringLiteral("SECRET")));
    }
};

QTEST_MAIN(TestDesktopUrlOpener)
#include "tst_desktop_url_opener.moc"
