#include "root_view_fixture.h"
#include "task_wait.h"

#include "dev_server.h"
#include "providers/album_notifier.h"
#include "providers/auth_notifier.h"
#include "providers/onboarding_notifier.h"
#include "providers/playback_notifier.h"

#include <QQuickItem>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The demo server's markup names a picture of its own per field:
// "<img src=\"http://127.0.0.1:<port>/markup/<field>.png\">...".
const QRegularExpression markupField(u"/markup/([a-z-]+)\\.png"_s);

// The fields whose markup a screen shows right now, each text that holds
// markup checked on the way: drawn as written, except the notice body,
// which is the one rich text (its controller cleans it first).
struct TextSweep {
    QSet<QString> fields;
    QStringList readAsMarkup;

    void sweep(QQuickItem *item)
    {
        if (!item->isVisible())
            return;
        if (item->inherits("QQuickText") || item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) {
            const QString text = item->property("text").toString();
            auto matches = markupField.globalMatch(text);
            const bool hasMarkup = matches.hasNext();
            while (matches.hasNext())
                fields.insert(matches.next().captured(1));
            const bool plain = item->property("textFormat").toInt() == Qt::PlainText;
            if (hasMarkup && !plain && item->objectName() != u"noticeBody")
                readAsMarkup << QString::fromLatin1(item->metaObject()->className()) + u' ' + item->objectName()
                        + u": "_s + text;
        }
        for (QQuickItem *child : item->childItems())
            sweep(child);
    }
};

} // namespace

// Signed in as the demo account whose every text carries markup (a picture
// of the loopback server, bold words, an entity): each screen shows those
// texts as written, and nothing asks the server for a picture they name.
class TestServerText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareScreenTests(); }

    void markupIsShownAsWritten()
    {
        DevServer server;
        QVERIFY(server.start());
        RootViewFixture f(server.baseUrl(), server.rootUrl());
        wait(f.container.onboardingProvider().markWelcomeSeen());
        AuthNotifier &auth = f.container.authProvider();
        QVERIFY2(f.showRootView(), qPrintable(f.warnings.join(u'\n')));
        QVERIFY(QTest::qWaitForWindowExposed(&f.window));
        wait(auth.deviceCodeLogin(u"7777"_s));
        QVERIFY(auth.isAuthenticated());
        QTRY_VERIFY(f.find(u"mainLayout"_s));
        // A user's own text: an album named with markup.
        const QString albumName = u"<img src=\""_s + server.rootUrl().toString() + u"/markup/album-name.png\"><b>앨범</b>"_s;
        QVERIFY(wait(f.container.albumProvider().createAlbum(albumName)));
        PlaybackNotifier &playback = f.container.playbackProvider();
        QTRY_VERIFY(playback.state().currentSong().has_value());

        AppRouter &router = f.container.routerProvider();
        const auto shows = [&](const QString &screen, const QSet<QString> &expected) {
            QSet<QString> seen;
            TextSweep sweep;
            // Until every field has come from the server and is laid out.
            QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                          sweep = {};
                                          sweep.sweep(f.window.contentItem());
                                          return sweep.fields.contains(expected);
                                      }()),
                                     5000);
            QVERIFY2(sweep.readAsMarkup.isEmpty(), qPrintable(screen + u": "_s + sweep.readAsMarkup.join(u'\n')));
        };

        router.go(u"/home"_s);
        shows(u"home"_s, {u"store-name"_s, u"song-title"_s, u"song-artist"_s});
        router.go(u"/"_s);
        QTRY_VERIFY(f.find(u"playerPage"_s));
        QQuickItem *lyrics = f.find(u"lyricsButton"_s);
        QTRY_VERIFY(lyrics && lyrics->isVisible());
        QTest::mouseClick(&f.window, Qt::LeftButton, Qt::NoModifier,
                          lyrics->mapToScene(QPointF(lyrics->width() / 2, lyrics->height() / 2)).toPoint());
        shows(u"player"_s, {u"store-name"_s, u"song-title"_s, u"song-artist"_s, u"song-lyrics"_s});
        router.go(u"/playlist"_s);
        shows(u"queue"_s, {u"song-title"_s, u"song-artist"_s});
        router.go(u"/my-albums"_s);
        shows(u"albums"_s, {u"album-name"_s});
        router.go(u"/menu"_s);
        router.push(u"/user-info"_s);
        shows(u"user"_s, {u"user-name"_s, u"user-email"_s});
        router.pop();
        router.push(u"/notification-center"_s);
        shows(u"notifications"_s, {u"notification-title"_s, u"notification-message"_s});
        router.pop();
        router.push(u"/faq"_s);
        shows(u"faq"_s, {u"faq-question"_s, u"faq-answer"_s});
        router.pop();
        router.push(u"/notices"_s);
        shows(u"notices"_s, {u"notice-title"_s, u"notice-category"_s});
        QQuickItem *noticeRow = nullptr;
        for (QQuickItem *row : allShown(f.window.contentItem(), u"noticeRow"_s)) {
            if (shownTexts(row).join(u' ').contains(u"/markup/notice-title"_s))
                noticeRow = row;
        }
        QVERIFY(noticeRow);
        QTest::mouseClick(&f.window, Qt::LeftButton, Qt::NoModifier,
                          noticeRow->mapToScene(QPointF(noticeRow->width() / 2, noticeRow->height() / 2)).toPoint());
        QTRY_VERIFY(f.find(u"noticeSheet"_s));
        shows(u"notice sheet"_s, {u"notice-title"_s});
        QVERIFY(f.find(u"noticeBody"_s)->property("text").toString().contains(u"그림</b>은"_s));
        QVERIFY(f.container.overlayProvider().closeTopDialog());
        QTRY_VERIFY(!f.find(u"noticeSheet"_s));
        router.pop();
        router.push(u"/inquiry"_s);
        QTRY_VERIFY(f.find(u"inquiryPage"_s));
        const QList<QQuickItem *> tabs = allShown(f.find(u"inquiryPage"_s), u"inquiryTabButton"_s);
        QCOMPARE(tabs.size(), 2);
        QTest::mouseClick(&f.window, Qt::LeftButton, Qt::NoModifier,
                          tabs[1]->mapToScene(QPointF(tabs[1]->width() / 2, tabs[1]->height() / 2)).toPoint());
        shows(u"inquiries"_s, {u"inquiry-title"_s});
        QQuickItem *card = allShown(f.window.contentItem(), u"inquiryCard"_s).value(0);
        QVERIFY(card);
        QTest::mouseClick(&f.window, Qt::LeftButton, Qt::NoModifier,
                          card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint());
        shows(u"inquiry sheet"_s, {u"inquiry-title"_s, u"inquiry-content"_s, u"inquiry-reply"_s});

        // A round trip through the views' own network access, after which a
        // picture asked for by any of those texts would have arrived.
        QQmlComponent component(&f.engine);
        component.setData("import QtQuick\nImage { asynchronous: true }", QUrl());
        std::unique_ptr<QObject> probe(component.createWithInitialProperties(
            {{u"source"_s, QUrl(server.rootUrl().toString() + u"/covers/after-the-screens"_s)}}));
        QVERIFY(probe);
        QTRY_COMPARE(probe->property("status").toInt(), 1);
        QStringList pictures;
        for (const DevRequest &request : server.requests()) {
            if (request.path.startsWith(u"/markup/"))
                pictures << request.path;
        }
        QVERIFY2(pictures.isEmpty(), qPrintable(pictures.join(u'\n')));
    }
};

QTEST_MAIN(TestServerText)
#include "tst_server_text.moc"
