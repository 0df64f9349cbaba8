#include "facility_skip.h"
#include "tone_server.h"

#include "plugins/mp4_gapless_trim.h"

#include <QTest>
#include <QtEndian>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr int toneMs = 1000;

// Where a box lies in a file: its offset and size.
struct Span {
    qsizetype at = -1;
    qsizetype size = 0;
};

// The box at the end of path, each step a child of the one before ("meta"
// is a full box: its children start after its version and flags).
Span find(const QByteArray &bytes, const QList<QByteArray> &path)
{
    qsizetype from = 0;
    qsizetype to = bytes.size();
    Span found;
    for (const QByteArray &type : path) {
        found = {};
        for (qsizetype at = from; at + 8 <= to;) {
            const auto size = qsizetype(qFromBigEndian<quint32>(bytes.constData() + at));
            if (size < 8)
                return {};
            if (bytes.mid(at + 4, 4) == type) {
                found = {at, size};
                break;
            }
            at += size;
        }
        if (found.at < 0)
            return {};
        from = found.at + 8 + (type == "meta" ? 4 : 0);
        to = found.at + found.size;
    }
    return found;
}

QByteArray box(const QByteArray &type, const QByteArray &body)
{
    QByteArray size(4, Qt::Uninitialized);
    qToBigEndian<quint32>(quint32(8 + body.size()), size.data());
    return size + type + body;
}

// The song's moov as ffmpeg writes it: the priming edit list.
QByteArray editedMoov()
{
    const std::optional<QByteArray> file = ToneFiles::shared().bytes(AudioFormat::m4a, 440, toneMs);
    if (!file)
        return {};
    const Span moov = find(*file, {"moov"});
    return moov.at < 0 ? QByteArray() : file->mid(moov.at, moov.size);
}

// The same song as iTunes tags it: no edit list, the delay, padding and
// sample count in an iTunSMPB item (moov/udta/meta/ilst/----).
QByteArray taggedMoov(const QByteArray &edited, qint64 delay, qint64 samples)
{
    QByteArray moov = edited;
    const Span edts = find(moov, {"moov", "trak", "edts"});
    moov.replace(edts.at + 4, 4, "free");
    const QByteArray text = " 00000000 " + QByteArray::number(delay, 16).rightJustified(8, '0') + " 00000000 "
        + QByteArray::number(samples, 16).rightJustified(16, '0') + " 00000000 00000000";
    const QByteArray item = box("----", box("mean", QByteArray(4, '\0') + "com.apple.iTunes")
                                            + box("name", QByteArray(4, '\0') + "iTunSMPB")
                                            + box("data", QByteArray("\0\0\0\1\0\0\0\0", 8) + text));
    const QList<QByteArray> path{"moov", "udta", "meta", "ilst"};
    const Span ilst = find(moov, path);
    moov.insert(ilst.at + ilst.size, item);
    for (qsizetype depth = 1; depth <= path.size(); ++depth) {
        const Span parent = find(moov, path.mid(0, depth));
        qToBigEndian<quint32>(quint32(parent.size + item.size()), moov.data() + parent.at);
    }
    return moov;
}

} // namespace

// The encoder's delay and padding read from a song's moov, in both ways a
// catalogue file carries them, and the moov left so that the demuxer hands
// over every frame untrimmed.
class TestMp4GaplessTrim : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (const QString missing = missingToneEncoder(AudioFormat::m4a); !missing.isEmpty())
            SKIP_WITHOUT_FACILITY(qPrintable(missing));
        QVERIFY(!editedMoov().isEmpty());
    }

    void trimIsRead_data()
    {
        QTest::addColumn<QByteArray>("moov");
        const QByteArray edited = editedMoov();
        QTest::newRow("edit list") << edited;
        QTest::newRow("iTunSMPB") << taggedMoov(edited, 1024, 44100 * toneMs / 1000);
    }

    void trimIsRead()
    {
        QFETCH(QByteArray, moov);
        QByteArray taken = moov;
        const auto trim = Mp4GaplessTrim::take(reinterpret_cast<unsigned char *>(taken.data()), std::size_t(taken.size()));
        QVERIFY(trim);
        // ffmpeg's AAC encoder primes with one frame.
        QCOMPARE(trim->rate, 44100);
        QCOMPARE(trim->priming, 1024);
        QCOMPARE(trim->samples, 44100 * toneMs / 1000);
        QCOMPARE(trim->lengthNs(), quint64(toneMs) * 1000000);
        // No priming sample survives a clip at the start, no padding sample
        // one at the end (GStreamer rounds samples down from nanoseconds).
        QCOMPARE(trim->startNs() * 44100 / 1000000000, 1024u);
        QCOMPARE((trim->endNs() * 44100 + 999999999) / 1000000000, quint64(1024 + 44100 * toneMs / 1000));

        // The demuxer sees no edit and a movie as long as the whole track.
        QCOMPARE(taken.size(), moov.size());
        QCOMPARE(find(taken, {"moov", "trak", "edts", "elst"}).at, -1);
        const QByteArray mvhd = taken.mid(find(taken, {"moov", "mvhd"}).at);
        const QByteArray mdhd = taken.mid(find(taken, {"moov", "trak", "mdia", "mdhd"}).at);
        const double movieSeconds = double(qFromBigEndian<quint32>(mvhd.constData() + 24)) / qFromBigEndian<quint32>(mvhd.constData() + 20);
        const double trackSeconds = double(qFromBigEndian<quint32>(mdhd.constData() + 24)) / qFromBigEndian<quint32>(mdhd.constData() + 20);
        QVERIFY2(movieSeconds >= trackSeconds, qPrintable(u"movie %1 s, track %2 s"_s.arg(movieSeconds).arg(trackSeconds)));
    }

    // What the demuxer reads right by itself stays as it is.
    void otherMoviesAreLeftAlone_data()
    {
        QTest::addColumn<QByteArray>("moov");
        const QByteArray edited = editedMoov();
        QByteArray empty = edited;
        // An empty edit (media time -1) first: a delayed start, not priming.
        const Span elst = find(empty, {"moov", "trak", "edts", "elst"});
        qToBigEndian<qint32>(-1, empty.data() + elst.at + 8 + 8 + 4);
        QTest::newRow("empty edit") << empty;
        QByteArray untagged = taggedMoov(edited, 1024, 44100);
        untagged.replace(untagged.indexOf("iTunSMPB"), 8, "iTunNORM");
        QTest::newRow("no gapless tag") << untagged;
        QTest::newRow("not a moov") << edited.mid(8);
        // Numbers no song has, which would overflow the sums taken of them.
        QTest::newRow("delay past a day") << taggedMoov(edited, std::numeric_limits<qint64>::max(), 44100);
        QTest::newRow("samples past a day") << taggedMoov(edited, 1024, std::numeric_limits<qint64>::max() - 512);
    }

    void otherMoviesAreLeftAlone()
    {
        QFETCH(QByteArray, moov);
        QByteArray taken = moov;
        QVERIFY(!Mp4GaplessTrim::take(reinterpret_cast<unsigned char *>(taken.data()), std::size_t(taken.size())));
        QCOMPARE(taken, moov);
    }

    // A header cut short anywhere (its outer size made to match) is read
    // within its bytes: the sanitizers see every read.
    void cutHeadersStayInBounds()
    {
        const QByteArray edited = editedMoov();
        for (qsizetype size = 8; size < edited.size(); ++size) {
            QByteArray cut = edited.left(size);
            qToBigEndian<quint32>(quint32(size), cut.data());
            Mp4GaplessTrim::take(reinterpret_cast<unsigned char *>(cut.data()), std::size_t(cut.size()));
        }
    }
};

QTEST_GUILESS_MAIN(TestMp4GaplessTrim)
#include "tst_mp4_gapless_trim.moc"
