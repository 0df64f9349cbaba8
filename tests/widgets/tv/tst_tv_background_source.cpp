#include "fake_platform.h"
#include "log_capture.h"
#include "task_wait.h"

#include "demo_video.h"
#include "dev_server.h"
#include "services/background/background_video_cache.h"
#include "widgets/tv/tv_background_source.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

const QString loopPath = u"/tv/videos/loop.mp4"_s;
const QString probePath = u"/tv/videos/probe.mp4"_s;

// One view's source over a cache on a fresh folder and the loopback server.
struct SourceFixture {
    SourceFixture()
    {
        if (!server.start())
            throw std::runtime_error("loopback server did not start");
        server.route("GET", probePath, [](const DevRequest &) { return DevAnswer::raw(200, "probe", "video/mp4"); });
        player.available = true;
    }

    // A download of the test's own through the same cache, of another file:
    // what the cache sent before has reached the server by then, and what
    // its answers set off has run.
    void roundTrip() { wait(cache.localFile(server.rootUrl().toString() + probePath)); }

    DevServer server;
    QTemporaryDir root;
    FakeVideoPlayer player;
    BackgroundVideoCache cache{root.filePath(u"tv_bg"_s), &player};
    std::unique_ptr<TvBackgroundSource> source = std::make_unique<TvBackgroundSource>(cache);

    // Addresses of the same served file that the cache keeps apart.
    QString video(const QString &name) const { return server.rootUrl().toString() + loopPath + u"?v="_s + name; }
    QUrl fileOf(const QString &url) const { return QUrl::fromLocalFile(cache.pathOf(url)); }
    int gets() const { return int(server.requestsTo("GET", loopPath).size()); }
    static DevAnswer whole() { return DevAnswer::raw(200, DemoVideo::shared().loop().value(), "video/mp4"); }
};

} // namespace

class TestTvBackgroundSource : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aVideoBecomesItsLocalFile()
    {
        SourceFixture f;
        f.source->setUrl(f.video(u"a"_s));
        QVERIFY(!f.source->ready());
        f.source->setIsVideo(true);
        QTRY_COMPARE(f.source->localFile(), f.fileOf(f.video(u"a"_s)));
        QVERIFY(f.source->ready());
        QVERIFY(QFileInfo::exists(f.cache.pathOf(f.video(u"a"_s))));
    }

    void anImageLooksNothingUp()
    {
        SourceFixture f;
        f.source->setUrl(f.video(u"a"_s));
        f.roundTrip();
        QCOMPARE(f.gets(), 0);
        QVERIFY(f.source->localFile().isEmpty());
    }

    // A lookup for an earlier URL that ends late neither shows nor replaces
    // the current one.
    void anOverTakenLookupIsDropped()
    {
        SourceFixture f;
        DevHold *first = f.server.holdNext("GET", loopPath);
        f.source->setIsVideo(true);
        f.source->setUrl(f.video(u"a"_s));
        QTRY_VERIFY(first->hasArrived());
        f.source->setUrl(f.video(u"b"_s));
        QTRY_COMPARE(f.source->localFile(), f.fileOf(f.video(u"b"_s)));

        QSignalSpy changes(f.source.get(), &TvBackgroundSource::localFileChanged);
        first->release(SourceFixture::whole());
        QTRY_VERIFY(QFileInfo::exists(f.cache.pathOf(f.video(u"a"_s))));
        f.roundTrip();
        QCOMPARE(f.source->localFile(), f.fileOf(f.video(u"b"_s)));
        QCOMPARE(changes.size(), 0);
    }

    // Turning the same URL into an image and back gives up the file (and
    // with it the view's player) and prepares it again.
    void flippingTheKindPreparesAgain()
    {
        SourceFixture f;
        f.source->setUrl(f.video(u"a"_s));
        f.source->setIsVideo(true);
        QTRY_VERIFY(f.source->ready());
        const int generation = f.source->generation();

        QSignalSpy changes(f.source.get(), &TvBackgroundSource::localFileChanged);
        f.source->setIsVideo(false);
        QVERIFY(!f.source->ready());
        QCOMPARE(changes.size(), 1);
        f.source->setIsVideo(true);
        QTRY_VERIFY(f.source->ready());
        QCOMPARE(changes.size(), 2); // cleared, then set again from the file
        QCOMPARE(f.source->generation(), generation + 2);
        QCOMPARE(f.gets(), 1); // the second time from the file
    }

    // The view went while its video was downloading: the download still ends
    // (the file is kept for next time) and nothing touches the gone view.
    void aViewGoneMeanwhileIsLeftAlone()
    {
        SourceFixture f;
        DevHold *hold = f.server.holdNext("GET", loopPath);
        f.source->setUrl(f.video(u"a"_s));
        f.source->setIsVideo(true);
        QTRY_VERIFY(hold->hasArrived());
        f.source.reset();
        hold->release(SourceFixture::whole());
        QTRY_VERIFY(QFileInfo::exists(f.cache.pathOf(f.video(u"a"_s))));
        f.roundTrip();
    }

    void failuresAreLoggedAndStayBlack_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("playable");
        QTest::addColumn<bool>("cached");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<int>("gets");
        QTest::newRow("unknown video") << u"/tv/videos/missing.mp4"_s << true << true
                                       << u"[TvBg] 비디오 초기화 실패: 다운로드 실패: 404"_s << 1;
        QTest::newRow("no video back end") << loopPath << false << true << u"[TvBg] 비디오 초기화 실패: "_s << 0;
        QTest::newRow("no cache handed in") << loopPath << true << false
                                            << u"[TvBg] 비디오 초기화 실패: 비디오를 재생할 수 없는 환경입니다"_s << 0;
    }
    void failuresAreLoggedAndStayBlack()
    {
        QFETCH(QString, path);
        QFETCH(bool, playable);
        QFETCH(bool, cached);
        QFETCH(QString, logged);
        QFETCH(int, gets);
        SourceFixture f;
        f.player.available = playable;
        if (!cached)
            f.source->setCache(nullptr);
        LogCapture log;
        f.source->setUrl(f.server.rootUrl().toString() + path);
        f.source->setIsVideo(true);
        QTRY_VERIFY(log.contains(logged));
        QCOMPARE(int(f.server.requestsTo("GET", path).size()), gets);
        QVERIFY(!f.source->ready());
    }
};

QTEST_GUILESS_MAIN(TestTvBackgroundSource)
#include "tst_tv_background_source.moc"
