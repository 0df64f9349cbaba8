/*
 * Checks the disk cache that turns a video address into a local file. The tests look an address
 * up, wait for the task, and compare the returned path, the files in the folder and the number of
 * GET requests that arrived. Most failures come from answers queued on the development server; the
 * two small TCP servers defined here supply what it is not used for, a body cut short and a
 * transfer that stalls. Running through the tests is one rule: a video file exists only after a
 * complete download, and lookups share both the download and the file.
 */
#include "auth_fixture.h"
#include "log_capture.h"
#include "task_wait.h"

#include "demo_video.h"
#include "dev_server.h"
#include "services/background/background_video_cache.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Lets a test table hold this type in a column. The macro specialises a Qt template and so has to
// stand outside the unnamed namespace.
Q_DECLARE_METATYPE(std::optional<DevAnswer>)

namespace {

const QString loopPath = u"/tv/videos/loop.mp4"_s;

// A cache on a fresh folder against the loopback server.
struct CacheFixture : StartedServer {
    // Members are built in this order and destroyed in reverse: the folder path needs root, and
    // the cache is gone before the temporary directory is removed.
    QTemporaryDir root;
    // Neither level of this path exists at first, so the cache has to create the parents too.
    QString folder = root.filePath(u"cache/tv_bg"_s);
    BackgroundVideoCache cache{folder};

    QString urlOf(const QString &path) const { return server.rootUrl().toString() + path; }
    int gets(const QString &path = loopPath) const { return int(server.requestsTo("GET", path).size()); }
    // Every entry of the folder, temporary files of a save included.
    QStringList files() const { return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System); }
    // Gives the error text, or an empty string when the lookup succeeded. Any other exception type
    // passes through and fails the test.
    QString failureOf(const QString &url)
    {
        try {
            wait(cache.localFile(url));
        } catch (const BackgroundVideoError &error) {
            return QString::fromUtf8(error.what());
        }
        return {};
    }
};

// Answers every connection with a 200 whose body stops far short of its
// Content-Length, then closes: a transfer cut in the middle.
class CutBodyServer : public QTcpServer {
public:
    CutBodyServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, hence the loop.
            while (QTcpSocket *socket = nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, socket, [socket] {
                    socket->readAll();
                    // Promises 100000 bytes while the next write sends 1000, so the client can
                    // tell from the length that the body is incomplete.
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\nContent-Length: 100000\r\n\r\n");
                    socket->write(QByteArray(1000, 'x'));
                    socket->flush();
                    // Closes only after the pending bytes are written, so the client does get the
                    // headers and the partial body.
                    socket->disconnectFromHost();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
};

// Its first connection gets the headers of a 200 and a little of the body,
// then nothing more, the connection left open; later ones get the whole body.
class StallingServer : public QTcpServer {
public:
    static constexpr qint64 length = 100000;
    int connections = 0;

    StallingServer()
    {
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection()) {
                // Fixed when the connection is accepted: the counter becomes 1 for the first,
                // which stalls, and 2 for the next, which is served in full.
                const bool stall = ++connections == 1;
                connect(socket, &QTcpSocket::readyRead, socket, [socket, stall] {
                    socket->readAll();
                    socket->write("HTTP/1.1 200 OK\r\nContent-Type: video/mp4\r\nContent-Length: "
                                  + QByteArray::number(length) + "\r\n\r\n");
                    // Sends 1000 or 100000 bytes under the same promised length. The socket is not
                    // closed here in either case, so a stalled client sees neither more data nor
                    // an end.
                    socket->write(QByteArray(stall ? 1000 : length, 'x'));
                    socket->flush();
                });
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
    }
};

} // namespace

class TestBackgroundVideoCache : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Changing the hash would orphan every cached file: these are fixed.
    void hashIsFnv1a64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hash");
        // With no input bytes the hash is simply the FNV-1a 64-bit start value.
        QTest::newRow("empty") << QString() << u"cbf29ce484222325"_s;
        QTest::newRow("one letter") << u"a"_s << u"af63dc4c8601ec8c"_s;
        QTest::newRow("loopback video") << u"http://127.0.0.1:3050/tv/videos/loop.mp4"_s << u"ecd9c14867f8236e"_s;
        // Non-ASCII text shows which bytes are hashed: UTF-8, not the UTF-16 units that QString
        // holds.
        QTest::newRow("utf-8 bytes") << u"https://cdn.example/배경 영상.mp4"_s << u"6b84cba6cd8f0f32"_s;
        // This hash has 14 hex digits. Padding it to 16 would give a different file name, and
        // videos already cached under the short name would no longer be found.
        QTest::newRow("no leading zeros") << u"https://videos.example/12.mp4"_s << u"aa6a48155373e1"_s;
    }
    void hashIsFnv1a64()
    {
        QFETCH(QString, text);
        QFETCH(QString, hash);
        QCOMPARE(BackgroundVideoCache::hashOf(text), hash);
        BackgroundVideoCache cache(u"/somewhere/tv_bg"_s);
        QCOMPARE(cache.pathOf(text), u"/somewhere/tv_bg/tv_bg_"_s + hash + u".mp4"_s);
    }

    void missDownloadsOnceThenTheFileIsUsed()
    {
        CacheFixture f;
        LogCapture log;
        const QString url = f.urlOf(loopPath);
        const QString path = wait(f.cache.localFile(url));
        QCOMPARE(path, f.cache.pathOf(url));
        QCOMPARE(f.gets(), 1);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // Compares every byte with the video the server holds, not just the size.
        QCOMPARE(file.readAll(), DemoVideo::shared().loop().value());
        QVERIFY(log.contains(u"[TvBg] 비디오 다운로드 시작: "_s + url));
        QVERIFY(log.contains(u"[TvBg] 비디오 캐시 완료: %1 (%2 bytes)"_s.arg(path).arg(file.size())));
        // The video must be the folder's only entry, hidden ones included, so no temporary file of
        // the save may remain.
        QCOMPARE(f.files(), QStringList{QFileInfo(path).fileName()});

        QCOMPARE(wait(f.cache.localFile(url)), path);
        QVERIFY(log.contains(u"[TvBg] 비디오 캐시 히트: "_s + path));
        // The next run finds the same file.
        BackgroundVideoCache nextRun(f.folder);
        // A second cache object has no memory of the first, so this hit must come from the file on
        // disk.
        QCOMPARE(wait(nextRun.localFile(url)), path);
        // Three lookups through two cache objects, still one request.
        QCOMPARE(f.gets(), 1);
    }

    void lookupsDuringADownloadShareIt()
    {
        CacheFixture f;
        const QString url = f.urlOf(loopPath);
        // Keeps the request unanswered, so that the second lookup surely starts while the first
        // download is still running.
        DevHold *hold = f.server.holdNext("GET", loopPath);
        auto first = f.cache.localFile(url);
        auto second = f.cache.localFile(url);
        // Runs the event loop until the request has arrived; releasing the answer comes after
        // that.
        QTRY_VERIFY(hold->hasArrived());
        hold->release(DevAnswer::raw(200, DemoVideo::shared().loop().value(), "video/mp4"));
        // A task can be moved but not copied, so it is handed over to wait.
        QCOMPARE(wait(std::move(first)), f.cache.pathOf(url));
        QCOMPARE(wait(std::move(second)), f.cache.pathOf(url));
        QCOMPARE(f.gets(), 1);
    }

    // Only a whole 200 makes a file; after a failure the next lookup asks again.
    void failedDownloadsWriteNothing_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<std::optional<DevAnswer>>("answer"); // none: the server's own route
        QTest::addColumn<QString>("failure");
        QTest::newRow("unknown video") << u"/tv/videos/missing.mp4"_s << std::optional<DevAnswer>() << u"다운로드 실패: 404"_s;
        QTest::newRow("server error") << loopPath << std::optional(DevAnswer::raw(500, "oops")) << u"다운로드 실패: 500"_s;
        // 206 belongs to the success codes but carries only a part, so a check for any 2xx would
        // wrongly store it.
        QTest::newRow("partial content") << loopPath << std::optional(DevAnswer::raw(206, "part", "video/mp4"))
                                         << u"다운로드 실패: 206"_s;
    }
    void failedDownloadsWriteNothing()
    {
        QFETCH(QString, path);
        QFETCH(std::optional<DevAnswer>, answer);
        QFETCH(QString, failure);
        CacheFixture f;
        if (answer)
            f.server.enqueue("GET", path, *answer);
        const QString url = f.urlOf(path);
        // Only the start is compared; the message may go on after the status code.
        QVERIFY(f.failureOf(url).startsWith(failure));
        QVERIFY(!QFileInfo::exists(f.cache.pathOf(url)));
        QCOMPARE(f.files(), QStringList());

        // No negative cache: the second view of the address downloads again.
        const bool servedNow = path == loopPath;
        // The queued answer was used up by the first lookup. The loop video now comes from the
        // server's own route and succeeds, while the unknown one fails again.
        if (servedNow)
            QCOMPARE(wait(f.cache.localFile(url)), f.cache.pathOf(url));
        else
            QVERIFY(f.failureOf(url).startsWith(failure));
        // Two requests whether the second lookup succeeded or not: the failure itself was not
        // remembered.
        QCOMPARE(f.gets(path), 2);
    }

    void aCutTransferLeavesNoFile()
    {
        CacheFixture f;
        CutBodyServer cut;
        QVERIFY(cut.listen(QHostAddress::LocalHost));
        // listen() was given no port, so the system picks a free one and the address is built from
        // it.
        const QString url = u"http://127.0.0.1:%1/tv/videos/cut.mp4"_s.arg(cut.serverPort());
        QVERIFY(f.failureOf(url).startsWith(u"다운로드 실패: "_s));
        QCOMPARE(f.files(), QStringList());
    }

    // A download that stalls mid-body is given up after the transfer
    // time-out, writes nothing and holds no later lookup.
    void aStalledTransferTimesOut()
    {
        CacheFixture f;
        // Set before the first lookup, and short so that the test need not sit through the normal
        // limit.
        f.cache.setTransferTimeout(std::chrono::milliseconds(300));
        StallingServer stalling;
        QVERIFY(stalling.listen(QHostAddress::LocalHost));
        const QString url = u"http://127.0.0.1:%1/tv/videos/stall.mp4"_s.arg(stalling.serverPort());

        QCoro::Task<QString> first = f.cache.localFile(url);
        // Joins the download already under way. The single connection counted below proves that it
        // did not open its own.
        QCoro::Task<QString> joined = f.cache.localFile(url);
        // Waits for both tasks with an upper limit of 10 seconds, so a time-out that never fires
        // fails the test and does not hang it.
        QTRY_VERIFY_WITH_TIMEOUT(first.isReady() && joined.isReady(), 10000);
        // Both callers must get the error: the one who started the download and the one who joined
        // it.
        for (QCoro::Task<QString> *task : {&first, &joined}) {
            try {
                wait(std::move(*task));
                QFAIL("a stalled download gave a file");
            } catch (const BackgroundVideoError &error) {
                QCOMPARE(QString::fromUtf8(error.what()), u"다운로드 실패: 시간 초과"_s);
            }
        }
        QCOMPARE(f.files(), QStringList());
        QCOMPARE(stalling.connections, 1);

        // The next lookup downloads afresh and gets the whole file.
        QCoro::Task<QString> again = f.cache.localFile(url);
        QTRY_VERIFY_WITH_TIMEOUT(again.isReady(), 10000);
        const QString path = wait(std::move(again));
        // The failed download must no longer be registered as running, or this lookup would have
        // joined it and no second connection would appear.
        QCOMPARE(stalling.connections, 2);
        QCOMPARE(QFileInfo(path).size(), StallingServer::length);
        QCOMPARE(f.files(), QStringList{QFileInfo(path).fileName()});
    }

    void theDownloadCarriesNoToken()
    {
        AuthFixture auth;
        wait(auth.service.verifyDeviceCode(u"1234"_s));
        wait(auth.api.get(u"/stores/me"_s));
        // The counterpart to the checks below: the signed-in client does send a token to this very
        // server, so its absence from the download is down to the cache.
        QVERIFY(auth.server.requestsTo("GET", DevServer::api(u"/stores/me"_s)).last().hasHeader("Authorization"));

        QTemporaryDir root;
        BackgroundVideoCache cache(root.filePath(u"tv_bg"_s));
        wait(cache.localFile(auth.server.rootUrl().toString() + loopPath));
        const auto downloads = auth.server.requestsTo("GET", loopPath);
        QCOMPARE(downloads.size(), 1);
        QVERIFY(!downloads.first().hasHeader("Authorization"));
        QVERIFY(!downloads.first().hasHeader("Cookie"));
    }

    void filesAreTheUsersAlone()
    {
        static constexpr auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        static constexpr auto others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        // Owner and group/others bits only: Qt adds the "user" bits of the one asking.
        const auto modeOf = [](const QString &path) { return QFile::permissions(path) & (ownerOnly | others); };
        CacheFixture f;
        const QString path = wait(f.cache.localFile(f.urlOf(loopPath)));
        // The whole mask must match: the owner has all three rights and nobody else has any. For
        // the file, only the absence of group and other rights is checked.
        QCOMPARE(modeOf(f.folder), ownerOnly);
        QCOMPARE(QFile::permissions(path) & others, QFileDevice::Permissions());

        // A folder that is already there, open to all, is narrowed.
        QTemporaryDir root;
        const QString open = root.filePath(u"tv_bg"_s);
        QVERIFY(QDir().mkpath(open));
        // Gives group and others read and enter rights, the usual 0755. Using the cache must take
        // them away even though it did not create the folder.
        QVERIFY(QFile::setPermissions(open, ownerOnly | QFileDevice::ReadOther | QFileDevice::ExeOther
                                                | QFileDevice::ReadGroup | QFileDevice::ExeGroup));
        BackgroundVideoCache cache(open);
        wait(cache.localFile(f.urlOf(loopPath)));
        QCOMPARE(modeOf(open), ownerOnly);
    }

    // In the user's cache, not in the shared temporary folder.
    void theDefaultFolderIsTheUsersCache()
    {
        const QString folder = BackgroundVideoCache::defaultDirectory();
        const QString userCache = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
        // An empty location would turn the expected folder into "/tv_bg", and the comparison could
        // still hold.
        QVERIFY(!userCache.isEmpty());
        QCOMPARE(folder, userCache + u"/tv_bg"_s);
        // The folder may be neither directly inside the temporary directory nor, by the next
        // check, that directory itself.
        QVERIFY(QFileInfo(folder).absolutePath() != QDir::tempPath());
        QVERIFY(QDir::cleanPath(folder) != QDir::tempPath());
        QCOMPARE(BackgroundVideoCache().directory(), folder);
    }

    void anUnwritableFolderFailsWithoutADownload()
    {
        StartedServer s;
        QTemporaryDir root;
        // An ordinary file stands where a parent folder is needed, so creating the folder fails
        // whatever rights the test runs with; permission bits would not stop root.
        QFile blocker(root.filePath(u"blocker"_s));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        BackgroundVideoCache cache(root.filePath(u"blocker/tv_bg"_s));
        QVERIFY_THROWS_EXCEPTION(BackgroundVideoError, wait(cache.localFile(s.server.rootUrl().toString() + loopPath)));
        // No request at all: the folder has to be prepared before the download starts, so a video
        // that cannot be stored is not fetched.
        QCOMPARE(s.server.requestsTo("GET", loopPath).size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestBackgroundVideoCache)
#include "tst_background_video_cache.moc"
