/*
 * Checks that demo songs are generated into a folder with the right length and format, are reused
 * by a later preparation, and can be answered whole or in part over HTTP. Each test prepares songs
 * in its own temporary folder, asks for a song's file by name and inspects the file or the answer
 * built from it.
 */
#include "facility_skip.h"
#include "demo_media.h"
#include "dev_request.h"
#include "media_answer.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// The demo songs of lumo-devserver: as long as their song, each its own,
// made once, and served by byte ranges from their files.
class TestDemoMedia : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void songsAreMadeOnceAtTheirLength()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        const QList<DemoMedia::Song> songs{{u"a"_s, 261.63, 3, AudioFormat::wav}, {u"b"_s, 293.66, 3, AudioFormat::wav}};
        DemoMedia media;
        QString error;
        QVERIFY2(media.prepare(folder.path(), songs, &error), qPrintable(error));
        const QString a = media.fileOf(u"a"_s);
        const QString b = media.fileOf(u"b"_s);
        // For 3 s this is 44 + 3 * 44100 * 2 = 264644 bytes.
        QVERIFY(QFileInfo::exists(a) && QFileInfo::exists(b));
        // 16-bit mono at 44.1 kHz behind a 44-byte header.
        QCOMPARE(QFileInfo(a).size(), 44 + 3 * 44100 * 2);
        QFile fa(a), fb(b);
        QVERIFY(fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly));
        // Both songs have the same length and format, so only their pitch can make the bytes
        // differ.
        QVERIFY(fa.readAll() != fb.readAll());
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2);

        // A second object over the same folder must find the existing file: an unchanged
        // modification time shows that it was not written again.
        const QDateTime made = QFileInfo(a).lastModified();
        DemoMedia again;
        QVERIFY(again.prepare(folder.path(), songs, &error));
        QCOMPARE(again.fileOf(u"a"_s), a);
        QCOMPARE(QFileInfo(a).lastModified(), made);
    }

    void encodedSongsLeaveNoWav()
    {
        if (!missingAudioEncoder(AudioFormat::ogg).isEmpty())
            SKIP_WITHOUT_FACILITY("Ogg/Vorbis needs the encoder ffmpeg (tools/setup installs it)");
        QTemporaryDir folder;
        DemoMedia media;
        QString error;
        QVERIFY2(media.prepare(folder.path(), {{u"c"_s, 329.63, 2, AudioFormat::ogg}}, &error), qPrintable(error));
        QVERIFY(media.fileOf(u"c"_s).endsWith(u".ogg"_s));
        // The encoded file must be the only one left, so an intermediate file that stayed behind
        // fails the comparison.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QFileInfo(media.fileOf(u"c"_s)).fileName()});
    }

    void fileIsServedByRanges()
    {
        QTemporaryDir folder;
        DemoMedia media;
        QString error;
        QVERIFY(media.prepare(folder.path(), {{u"d"_s, 349.23, 1, AudioFormat::wav}}, &error));
        QFile file(media.fileOf(u"d"_s));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();

        // Without a Range header the answer carries the whole file.
        DevRequest request;
        request.method = "GET";
        QCOMPARE(fileRangeAnswer(request, file.fileName(), "audio/wav").body, std::optional<QByteArray>(bytes));
        // Both ends of a byte range are inclusive, so 100-199 means 100 bytes starting at offset
        // 100.
        request.headers = {{"Range", "bytes=100-199"}};
        const DevAnswer part = fileRangeAnswer(request, file.fileName(), "audio/wav");
        QCOMPARE(part.status, 206);
        QCOMPARE(part.body, std::optional<QByteArray>(bytes.mid(100, 100)));
        // Offsets count from zero, so a range starting at the file's size begins one byte past the
        // last and cannot be satisfied.
        request.headers = {{"Range", "bytes=%1-"_ba.replace("%1", QByteArray::number(bytes.size()))}};
        QCOMPARE(fileRangeAnswer(request, file.fileName(), "audio/wav").status, 416);
    }
};

QTEST_GUILESS_MAIN(TestDemoMedia)

#include "tst_demo_media.moc"
