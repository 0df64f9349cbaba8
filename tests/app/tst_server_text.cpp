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
            bool hasMarkup = matches.hasNext();
            while (matches.hasNext())
                fields.insert(matches.next().captured(1));
            // The album's name, which the user typed (too short for a picture).
            if (text.contains(u"<b>앨범</b>"_s)) {
                fields.insert(u"album-name"_s);
                hasMarkup = true;
            }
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
        const QString albumName = u"<b>앨범</b> &amp; 이름"_s;
        QVERIFY(wait(f.container.albumProvider().createAlbum(albumName)));
        PlaybackNotifier &playback = f.container.playbackProvider();
        QTRY_VERIFY(playback.state().currentSong().has_value());

        AppRouter &router = f.container.routerProvider();
        QString wrong;
        // What is wrong with a screen, once every field has come from the
        // server and been laid out (or the wait is over); empty when nothing.
        const auto shows = [&](const QString &screen, const QSet<QString> &expected) {
            TextSweep sweep;
            // What is still missing after the wait is named below.
            [[maybe_unused]] const bool complete = QTest::qWaitFor([&] {
                sweep = {};
                sweep.sweep(f.window.contentItem());
                return sweep.fields.contains(expected);
            });
            QStringList missing;
            for (const QString &field : expected) {
                if (!sweep.fields.contains(field))
                    missing << field;
            }
            if (!missing.isEmpty())
                return screen + u": not shown: "_s + missing.join(u", "_s);
            if (!sweep.readAsMarkup.isEmpty())
                return screen + u": read as markup: "_s + sweep.readAsMarkup.join(u'\n');
            return QString();
        };

        router.go(u"/home"_s);
        QVERIFY2((wrong = shows(u"home"_s, {u"store-name"_s, u"song-title"_s, u"song-artist"_s})).isEmpty(), qPrintable(wrong));
        router.go(u"/"_s);
        QTRY_VERIFY(f.find(u"playerPage"_s));
        QQuickItem *lyrics = f.find(u"lyricsButton"_s);
        QTRY_VERIFY(lyrics && lyrics->isVisible());
        QTest::mouseClick(&f.window, Qt::LeftButton, Qt::NoModifier,
                          lyrics->mapToScene(QPointF(lyrics->width() / 2, lyrics->height() / 2)).toPoint());
        QVERIFY2((wrong = shows(u"player"_s, {u"store-name"_s, u"song-title"_s, u"song-lyrics"_s})).isEmpty(), qPrintable(wrong));
        router.go(u"/playlist"_s);
        QVERIFY2((wrong = shows(u"queue"_s, {u"song-title"_s, u"song-artist"_s})).isEmpty(), qPrintable(wrong));
        router.go(u"/my-albums"_s);
        QVERIFY2((wrong = shows(u"albums"_s, {u"album-name"_s})).isEmpty(), qPrintable(wrong));
        router.go(u"/menu"_s);
        router.push(u"/user-info"_s);
        QVERIFY2((wrong = shows(u"user"_s, {u"user-name"_s, u"user-email"_s})).isEmpty(), qPrintable(wrong));
        router.pop();
        router.push(u"/notification-center"_s);
        QVERIFY2((wrong = shows(u"notifications"_s, {u"notification-title"_s, u"notification-message"_s})).isEmpty(), qPrintable(wrong));
        router.pop();
        router.push(u"/faq"_s);
        // The markup entry is the tab's last: the list's end, its tile opened.
        QTRY_VERIFY(!allShown(f.window.contentItem(), u"faqList"_s).isEmpty()
                    && allShown(allShown(f.window.contentItem(), u"faqList"_s).first(), u"faqTile"_s).size() > 1);
        QQuickItem *faqList = allShown(f.window.contentItem(), u"faqList"_s).first();
        faqList->setProperty("contentY", faqList->property("contentHeight").toReal() - faqList->height());
        QVERIFY2((wrong = shows(u"faq"_s, {u"faq-question"_s})).isEmpty(), qPrintable(wrong));
        for (QQuickItem *tile : allShown(faqList, u"faqTile"_s)) {
            if (tile->property("question").toString().contains(u"/markup/"_s))
                tile->setProperty("expanded", true);
        }
        QVERIFY2((wrong = shows(u"faq"_s, {u"faq-question"_s, u"faq-answer"_s})).isEmpty(), qPrintable(wrong));
        router.pop();
        router.push(u"/notices"_s);
        QVERIFY2((wrong = shows(u"notices"_s, {u"notice-title"_s, u"notice-category"_s})).isEmpty(), qPrintable(wrong));
        QObject *notices = f.find(u"noticesPage"_s)->property("controller").value<QObject *>();
        QVERIFY(notices);
        QMetaObject::invokeMethod(notices, "open", Q_ARG(QString, u"notice-9"_s));
        QTRY_VERIFY(f.find(u"noticeSheet"_s));
        QVERIFY2((wrong = shows(u"notice sheet"_s, {u"notice-title"_s})).isEmpty(), qPrintable(wrong));
        const QString body = f.find(u"noticeBody"_s)->property("text").toString();
        QVERIFY2(body.contains(u"그림"_s) && body.contains(u"font-weight:700"_s) && !body.contains(u"<img"_s),
                 qPrintable(body));
        QVERIFY(f.container.overlayProvider().closeTopDialog());
        QTRY_VERIFY(!f.find(u"noticeSheet"_s));
        router.pop();
        router.push(u"/inquiry"_s);
        QTRY_VERIFY(f.find(u"inquiryPage"_s));
        QObject *inquiries = f.find(u"inquiryPage"_s)->property("controller").value<QObject *>();
        QVERIFY(inquiries);
        QMetaObject::invokeMethod(inquiries, "tapTab", Q_ARG(int, 1));
        QVERIFY2((wrong = shows(u"inquiries"_s, {u"inquiry-title"_s})).isEmpty(), qPrintable(wrong));
        QMetaObject::invokeMethod(inquiries, "open", Q_ARG(QString, u"inquiry-user-7777-1"_s));
        QVERIFY2((wrong = shows(u"inquiry sheet"_s, {u"inquiry-title"_s, u"inquiry-content"_s, u"inquiry-reply"_s})).isEmpty(), qPrintable(wrong));

        // A round trip through the views' own network access, after which a
        // picture asked for by any of those texts would have arrived.
        QVERIFY(QmlFixture::pictureRoundTrip(f.engine, QUrl(server.rootUrl().toString() + u"/covers/after-the-screens?w=4"_s)));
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
