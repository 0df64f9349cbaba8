/*
 * Loads the real TV background item from QML and checks what a viewer would see: an image fading
 * in, black for an image that fails, and a looping silent video. Images and the clip come from a
 * loopback server, and the video passes through a disk cache in a temporary folder before the
 * player opens it. The server, folder, player and cache are set up once and shared by the tests,
 * while each test builds its own QML fixture.
 */
#include "facility_skip.h"
#include "qml_fixture.h"

#include "dev_server.h"
#include "plugins/qt_multimedia_video_player.h"
#include "services/background/background_video_cache.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QByteArray widgetQml = R"(
TvBackgroundWidget {
    width: 450
    height: 800
}
)";

} // namespace

class TestTvBackgroundWidget : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        prepareScreenTests(false);
        QVERIFY(_server.start());
        // Checked before the cache is built, because the cache path is derived from this folder.
        QVERIFY(_cacheRoot.isValid());
        // The cache the views are handed: here on a fresh folder.
        _cache = std::make_unique<BackgroundVideoCache>(_cacheRoot.filePath(u"tv_bg"_s), &_videoPlayer);
    }

    void anImageFadesIn()
    {
        QmlFixture f;
        QVERIFY(f.ready());
        const QString url = _server.rootUrl().toString() + u"/covers/background?w=300"_s;
        QQuickItem *widget = f.create(widgetQml, {{u"url"_s, url}});
        QVERIFY(widget);
        QQuickItem *image = f.find(widget, u"backgroundImage"_s);
        QVERIFY(image);
        QCOMPARE(image->property("fillMode").toInt(), 2); // Image.PreserveAspectCrop
        QTRY_VERIFY(widget->property("ready").toBool());
        // Ready before the fade has run.
        QVERIFY(image->opacity() < 1.0);
        // Waits for the end of the fade; only then can black be expected to be hidden and the
        // screenshot show the full picture.
        QTRY_COMPARE(image->opacity(), 1.0);
        QVERIFY(!f.find(widget, u"backgroundBlack"_s)->isVisible());
        QVERIFY(!f.find(widget, u"backgroundVideo"_s)->property("active").toBool());
        saveScreenshot(f.window, u"tv_background_image"_s);
    }

    void aFailedImageIsBlack()
    {
        QmlFixture f;
        QVERIFY(f.ready());
        QQuickItem *widget = f.create(widgetQml, {{u"url"_s, _server.rootUrl().toString() + u"/nothing.jpg"_s}});
        QVERIFY(widget);
        QTRY_VERIFY(f.find(widget, u"backgroundBlack"_s)->isVisible());
        QVERIFY(!widget->property("ready").toBool());
    }

    void aVideoPlaysLoopingAndSilent()
    {
        // Asked before anything is created, so a machine without the decoder skips instead of
        // running into the long timeout below.
        if (!_videoPlayer.isAvailable())
            SKIP_WITHOUT_FACILITY("Qt Multimedia cannot decode MP4 here (gstreamer1.0-libav missing)");
        QmlFixture f;
        QVERIFY(f.ready());
        const QString url = _server.rootUrl().toString() + u"/tv/videos/loop.mp4"_s;
        QQuickItem *widget = f.create(
            widgetQml, {{u"url"_s, url}, {u"isVideo"_s, true}, {u"videoCache"_s, QVariant::fromValue(_cache.get())}});
        QVERIFY(widget);
        // Right after creation the clip is not yet playing, so black has to cover the gap.
        QVERIFY(f.find(widget, u"backgroundBlack"_s)->isVisible());
        QVERIFY(!widget->property("ready").toBool());

        QQuickItem *video = f.find(widget, u"backgroundVideo"_s);
        QVERIFY(video);
        // Longer than the five seconds QTRY_VERIFY allows, since both the download and the start
        // of decoding fall into this wait.
        QTRY_VERIFY_WITH_TIMEOUT(widget->property("ready").toBool(), 20000);
        QObject *player = video->property("item").value<QObject *>()->property("player").value<QObject *>();
        QVERIFY(player);
        QCOMPARE(player->property("source").toUrl(), QUrl::fromLocalFile(_cache->pathOf(url)));
        QCOMPARE(player->property("loops").toInt(), -1); // MediaPlayer.Infinite
        // A MediaPlayer without an audio output plays no sound, so null is the proof of silence.
        QCOMPARE(player->property("audioOutput").value<QObject *>(), nullptr);
        QVERIFY(!f.find(widget, u"backgroundBlack"_s)->isVisible());
        // It runs through the file, not only says so.
        QTRY_VERIFY(player->property("position").toLongLong() > 0);
        QCOMPARE(f.warnings, QStringList());
        saveScreenshot(f.window, u"tv_background_video"_s, 1500);
    }

private:
    DevServer _server;
    QTemporaryDir _cacheRoot;
    QtMultimediaVideoPlayer _videoPlayer;
    // Declared last so that it is destroyed first: it holds a pointer to _videoPlayer and works in
    // a folder under _cacheRoot.
    std::unique_ptr<BackgroundVideoCache> _cache;
};

QTEST_MAIN(TestTvBackgroundWidget)
#include "tst_tv_background_widget.moc"
