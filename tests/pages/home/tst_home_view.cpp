#include "log_capture.h"
#include "idle_wait.h"
#include "router_view_fixture.h"

#include <QFontDatabase>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QJsonArray>
#include <QJsonObject>
#include <QQuickItem>
#include <QTest>

#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The application's router view signed in as the demo store 1234, which
// opens on the home tab over the loopback server's demo content.
struct HomeView : RouterViewFixture {
    // With songs, the player restores the demo queue, so a song is current.
    explicit HomeView(bool withSongs = false)
    {
        skipWelcome();
        if (withSongs) {
            const auto [access, refresh] = server.demo().issueTokens(u"user-1234"_s);
            wait(tokens().saveTokens(access, refresh));
            wait(tokens().saveStoreId(u"store-1234"_s));
            wait(auth().checkAuthStatus());
        } else {
            signInAsStore1234();
        }
    }

    QQuickItem *page() const { return findShown(u"homePage"_s); }
    QQuickItem *shown(const QString &name) const { return page() ? findShown(name, page()) : nullptr; }
    QString text(const QString &name) const
    {
        QQuickItem *item = shown(name);
        return item ? item->property("text").toString() : QString();
    }

    // With LUMO_SCREENSHOT_DIR set, the window as a PNG there, for a look.
    void grab(const QString &name)
    {
        saveScreenshot(view, name, 3000); // the covers, drawn by the loopback server
    }

    // False when the scrolled list was not drawn.
    bool scrollTo(qreal y)
    {
        QQuickItem *list = shown(u"homeList"_s);
        list->setProperty("contentY", y);
        return frameDrawn(view);
    }
};

} // namespace

class TestHomeView : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // No GPU under CI: the effects (rounded covers) then draw nothing.
        if (qEnvironmentVariableIsEmpty("LUMO_SCREENSHOT_DIR"))
            QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QFontDatabase::addApplicationFont(u":/fonts/lucide.ttf"_s);
    }

    // The front page with the demo content: the first banner, the greeting
    // with the store's name, one row per theme and the personalised row.
    void showsTheGreetingAndTheThemeRows()
    {
        HomeView f;
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        QTRY_VERIFY(f.page());
        QTRY_COMPARE(f.text(u"greetingStore"_s).contains(u"루모 카페 본점"_s), true);
        QTRY_VERIFY(f.shown(u"themeRow2"_s));
        QVERIFY(!f.shown(u"themeRow3"_s));
        QVERIFY(f.shown(u"personalizedRow"_s));
        QVERIFY(!f.shown(u"featuredSection"_s));
        QVERIFY(!f.shown(u"themesSpinner"_s));
        QVERIFY(!f.shown(u"recentSection"_s));
        QCOMPARE(f.text(u"bannerTitle"_s), u"비 오는 날엔 재즈"_s);
        QCOMPARE(f.text(u"bannerSubtitle"_s), u"창밖의 빗소리와 어울리는 선곡"_s);
        QVERIFY(f.shown(u"bannerDots"_s));
        QVERIFY(f.shown(u"bannerBadge"_s));
        f.grab(u"home_top"_s);

        QVERIFY(f.scrollTo(520));
        f.grab(u"home_scrolled"_s);
        QQuickItem *list = f.shown(u"homeList"_s);
        QVERIFY(f.scrollTo(list->property("contentHeight").toReal() - list->height()));
        f.grab(u"home_bottom"_s);

        // A theme's "더보기" opens its screen.
        QQuickItem *more = f.findShown(u"moreButton"_s, f.shown(u"themeRow2"_s));
        QVERIFY(more);
        f.click(more);
        QCOMPARE(f.router().location(), u"/home/theme/theme-energy"_s);
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join(u'\n')));
    }

    // The themes area is one item of the list: its rows outside the list's
    // viewport are left undrawn (opacity 0, which the renderer skips) and
    // drawn as soon as a scroll brings any of them in, by a pixel too; a row
    // scrolled out is left undrawn again.
    void themeRowsAreDrawnOnlyInTheView()
    {
        HomeView f;
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        QTRY_VERIFY(f.shown(u"personalizedRow"_s));
        QQuickItem *list = f.shown(u"homeList"_s);
        QTRY_VERIFY(f.shown(u"themeRow2"_s));
        const QStringList rows{u"themeRow0"_s, u"themeRow1"_s, u"themeRow2"_s, u"personalizedRow"_s};
        // Each row's top and bottom in the list's viewport.
        const auto place = [&](const QString &name) {
            QQuickItem *row = f.shown(name);
            const qreal top = row->mapToItem(list, QPointF(0, 0)).y();
            return std::pair{top, top + row->height()};
        };
        const auto inView = [&](const QString &name) {
            const auto [top, bottom] = place(name);
            return bottom > 0 && top < list->height();
        };
        const auto check = [&](const char *when) {
            for (const QString &name : rows) {
                const bool expected = inView(name);
                if ((f.shown(name)->opacity() > 0) != expected)
                    return QString::fromLatin1(when) + u": "_s + name + (expected ? u" is in view, not drawn"_s : u" is out of view, drawn"_s);
            }
            return QString();
        };
        // The sections above the themes take their heights as their
        // answers and pictures arrive; the last row is below the fold once
        // they have.
        QTRY_VERIFY(inView(u"themeRow0"_s) && !inView(u"personalizedRow"_s));
        QString wrong = check("at the top");
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        // The personalised row's top one pixel above the viewport's foot.
        QVERIFY(f.scrollTo(list->property("contentY").toReal() + place(u"personalizedRow"_s).first - list->height() + 1));
        QVERIFY(inView(u"personalizedRow"_s));
        wrong = check("the last row a pixel in");
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));

        QVERIFY(f.scrollTo(list->property("contentHeight").toReal() - list->height()));
        QVERIFY(!inView(u"themeRow0"_s));
        wrong = check("at the bottom");
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    // A lumolist's rounded cover draws its picture under the software
    // renderer too: the grab shows the server's picture at the cover's place.
    void coverDrawsItsPicture()
    {
        HomeView f;
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        QTRY_VERIFY(f.shown(u"themeRow0"_s));
        QQuickItem *image = nullptr;
        const std::function<void(QQuickItem *)> findLoaded = [&](QQuickItem *item) {
            for (QQuickItem *child : item->childItems()) {
                if (!image && child->inherits("QQuickImage") && child->property("status").toInt() == 1
                    && child->parentItem()->property("borderRadius").toReal() > 0)
                    image = child;
                findLoaded(child);
            }
        };
        QTRY_VERIFY((findLoaded(f.shown(u"themeRow0"_s)), image != nullptr));

        QNetworkAccessManager network;
        std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(image->property("source").toUrl())));
        QTRY_VERIFY(reply->isFinished());
        const QImage picture = QImage::fromData(reply->readAll());
        QVERIFY(!picture.isNull());

        // A quarter in from the top left corner: off the rounded corner and
        // off the picture's darker disc in the middle.
        const QPointF at(image->width() / 4, image->height() / 4);
        const qreal paintedWidth = image->property("paintedWidth").toReal();
        const qreal paintedHeight = image->property("paintedHeight").toReal();
        const QPoint inPicture(int((0.5 + (at.x() - image->width() / 2) / paintedWidth) * picture.width()),
                               int((0.5 + (at.y() - image->height() / 2) / paintedHeight) * picture.height()));
        const QColor expected = picture.pixelColor(inPicture);
        const QImage grab = f.view.grabWindow();
        const QPointF scene = image->mapToScene(at) * grab.devicePixelRatio();
        const QColor drawn = grab.pixelColor(scene.toPoint());
        const auto near = [](int a, int b) { return std::abs(a - b) <= 24; };
        QVERIFY2(near(drawn.red(), expected.red()) && near(drawn.green(), expected.green())
                     && near(drawn.blue(), expected.blue()),
                 qPrintable(u"drawn "_s + drawn.name() + u", the picture's "_s + expected.name()));
    }

    // Without themes the featured grid shows in their place.
    void showsTheFeaturedGridWithoutThemes()
    {
        HomeView f;
        f.server.enqueue("GET", DevServer::api(u"/home-themes"_s), DevAnswer::data(QJsonArray()));
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        QTRY_VERIFY(f.shown(u"featuredGrid"_s));
        QVERIFY(!f.shown(u"themeRow0"_s));
        QVERIFY(!f.shown(u"personalizedRow"_s));
        QVERIFY(f.scrollTo(420));
        f.grab(u"home_featured"_s);
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join(u'\n')));
    }

    // Signing out takes the page, its covers loaded, off the screen.
    void signingOutLeavesTheHome()
    {
        HomeView f;
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        QTRY_VERIFY(f.shown(u"themeRow2"_s));
        wait(f.auth().logout());
        QTRY_VERIFY(f.findShown(u"loginPage"_s));
        QTRY_VERIFY(!f.find(u"homePage"_s));
    }

    // A banner image that does not load leaves the dark background and is
    // logged with its address.
    void bannerImageFailureIsLogged()
    {
        LogCapture log;
        HomeView f;
        QUrl missing = f.server.rootUrl();
        missing.setPath(u"/no-such-banner.png"_s);
        f.server.enqueue("GET", DevServer::api(u"/banners"_s),
                         DevAnswer::data(QJsonArray{QJsonObject{{"banner_id", "b"},
                                                                {"title", "배너"},
                                                                {"image_url", missing.toString()}}}));
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        QTRY_VERIFY(log.contains(u"[Home] 배너 이미지 로드 실패: "_s));
        QVERIFY(log.contains(u"[Home] 배너 이미지 URL: "_s + missing.toString()));
        QVERIFY(!f.shown(u"bannerImage"_s));
        QVERIFY(!f.shown(u"bannerDots"_s));
        QVERIFY(!f.shown(u"bannerBadge"_s));
        QCOMPARE(f.text(u"bannerSubtitle"_s), u"매장에 어울리는 음악을 AI가 추천해 드립니다."_s);
    }

    // While a song is current: the recent section and the mini player, both
    // of which lead to the player.
    void showsTheCurrentSong()
    {
        HomeView f(true);
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        QTRY_VERIFY(f.shown(u"recentSection"_s));
        QTRY_VERIFY(f.shown(u"homeMiniPlayer"_s));
        QTRY_VERIFY(f.shown(u"themeRow0"_s));
        QVERIFY(!f.text(u"recentTitle"_s).isEmpty());
        // The mini player's and the covers' shadows.
        QVERIFY2(misfitShadows(f.page()).isEmpty(), qPrintable(misfitShadows(f.page()).join(u'\n')));
        f.grab(u"home_with_song"_s);
        f.click(f.shown(u"resumeButton"_s));
        QCOMPARE(f.router().location(), u"/"_s);
        // The demo songs have no covers of their own: the stock cover's
        // address is a loopback port nobody listens on in tests.
        f.warnings.removeIf([](const QString &warning) { return warning.contains(u"Connection refused"_s); });
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join(u'\n')));
    }

    // The bar's buttons reach the engine through the page that floats it.
    void miniPlayerButtonsReachTheEngine()
    {
        HomeView f(true);
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        QTRY_VERIFY(f.shown(u"homeMiniPlayer"_s));
        QQuickItem *next = f.find(u"miniPlayerNext"_s, f.shown(u"homeMiniPlayer"_s));
        QTRY_VERIFY(next->x() > 0);
        const PlaybackState &state = f.container->playbackProvider().state();
        const int index = state.songIndex;
        QVERIFY(index + 1 < state.playlist.size());

        f.click(next);

        QTRY_COMPARE(f.container->playbackProvider().state().songIndex, index + 1);
    }
};

QTEST_MAIN(TestHomeView)
#include "tst_home_view.moc"
