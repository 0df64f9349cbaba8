/*
 * Synthesizes a melody for each demo song, stores it in a cache folder and records the finished
 * file under the song's id. Songs already in the folder are taken as they are; the others are
 * written as WAV and, unless WAV is the wanted format, handed to an encoder process. A second pass
 * waits for the encoders and renames each result into place, so a file under its final name is a
 * complete one.
 */
#include "demo_media.h"

#include "media_answer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int rate = 44100;
// Bumped when the melodies change, so that a cache of older ones is not used.
constexpr int generation = 1;


// A melody on the major pentatonic scale of the song's key note, its notes
// and their lengths drawn from a generator seeded by the song, over a soft
// drone an octave below that moves every eight seconds: a song that sounds
// like itself and no other.
class Melody {
public:
    Melody(double pitch, quint32 seed)
        : _pitch(pitch)
        , _state(seed * 2654435761u + 1)
    {
        nextNote();
    }

    double sample(qint64 i)
    {
        // One step is enough only because samples are asked for in rising order, one by one, and
        // the shortest note lasts 11025 of them.
        if (i >= _noteEnd)
            nextNote();
        const double t = double(i - _noteStart) / rate;
        // Rises over 10 ms, so that a note does not start with a click; the decay below leaves
        // about 5% after one second.
        const double attack = std::min(1.0, t / 0.01);
        const double decay = std::exp(-t * 3.0);
        const double note = std::sin(2 * std::numbers::pi * _note * t) + 0.25 * std::sin(4 * std::numbers::pi * _note * t);
        const double bar = double(i) / rate / 8.0;
        // Alternates between the octave below and a fourth above that: for a pitch of 440 the
        // drone is 220 for eight seconds, then about 293.
        const double droneRoot = (int(bar) % 2 == 0) ? 0.5 : 0.5 * 4.0 / 3.0;
        const double drone = std::sin(2 * std::numbers::pi * _pitch * droneRoot * double(i) / rate);
        // The peaks add up to at most 0.22 * 1.25 + 0.06 = 0.335, well inside the range of -1 to
        // 1.
        return 0.22 * attack * decay * note + 0.06 * drone;
    }

private:
    quint32 next()
    {
        // Relies on unsigned wrap-around. The low bits of such a generator repeat after few steps,
        // so they are shifted out before the callers take a remainder.
        _state = _state * 1664525u + 1013904223u;
        return _state >> 8;
    }

    void nextNote()
    {
        static constexpr double scale[] = {1.0, 9.0 / 8, 5.0 / 4, 3.0 / 2, 5.0 / 3, 2.0};
        static constexpr double lengths[] = {0.25, 0.5, 0.5, 0.75, 1.0};
        _noteStart = _noteEnd;
        // The length is drawn before the pitch; swapping the two draws would change the melodies
        // and call for a new generation.
        _noteEnd = _noteStart + qint64(lengths[next() % std::size(lengths)] * rate);
        _note = _pitch * scale[next() % std::size(scale)];
    }

    double _pitch;
    quint32 _state;
    double _note = 0;
    qint64 _noteStart = 0;
    qint64 _noteEnd = 0;
};

// Streams the song's WAV to path in small blocks.
bool writeMelodyWav(const QString &path, const DemoMedia::Song &song, quint32 seed)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const qint64 samples = qint64(song.seconds) * rate;
    // 441 samples, or 10 ms, for the fade at either end.
    const qint64 fade = rate / 100;
    if (file.write(wavHeader(samples)) < 0)
        return false;
    Melody melody(song.pitch, seed);
    // One second of 16-bit mono, two bytes a sample; the last block may be filled in part, so
    // count decides how much is written.
    QByteArray block(rate * 2, Qt::Uninitialized);
    for (qint64 at = 0; at < samples; at += rate) {
        const qint64 count = std::min<qint64>(rate, samples - at);
        for (qint64 k = 0; k < count; ++k) {
            const qint64 i = at + k;
            const double envelope = std::min({1.0, double(i) / fade, double(samples - i) / fade});
            const double value = std::clamp(envelope * melody.sample(i), -1.0, 1.0);
            // Scaling by 32767 keeps a full +1.0 within qint16, and WAV samples are little-endian.
            qToLittleEndian<qint16>(qint16(std::lround(value * 32767)), block.data() + 2 * k);
        }
        if (file.write(block.constData(), count * 2) != count * 2)
            return false;
    }
    // Flushing brings out a write error still held in the buffer before the file is used.
    return file.flush();
}

} // namespace

bool DemoMedia::prepare(const QString &folder, const QList<Song> &songs, QString *error)
{
    const auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("cannot create %1").arg(folder));
    const QDir dir(folder);

    struct Pending {
        QString id;
        QString wav;
        QString part;
        QString file;
        std::unique_ptr<QProcess> encoder;
    };
    std::vector<Pending> pending;
    for (int n = 0; n < songs.size(); ++n) {
        const Song &song = songs.at(n);
        // The name carries what makes a cached file stale: id, generation and length, as in
        // "<id>-g1-180s". The seed is the song's place in the list and is not in the name, so
        // reordering songs does not remake files already there.
        const QString base = QStringLiteral("%1-g%2-%3s").arg(song.id).arg(generation).arg(song.seconds);
        const QString file = dir.filePath(base + u'.' + audioExtension(song.format));
        if (QFileInfo::exists(file)) {
            _files.insert(song.id, file);
            continue;
        }
        Pending job{song.id, dir.filePath(base + QStringLiteral(".wav.part")), file + QStringLiteral(".part"), file, nullptr};
        if (!writeMelodyWav(job.wav, song, quint32(n + 1)))
            return fail(QStringLiteral("cannot write %1").arg(job.wav));
        if (song.format == AudioFormat::wav) {
            job.part = job.wav;
        } else {
            // The encoder is not waited for here, so it can work while the next song is being
            // written.
            job.encoder.reset(startAudioEncoding(song.format, job.wav, job.part, nullptr));
            if (!job.encoder)
                return fail(QStringLiteral("no encoder for %1").arg(audioFormatName(song.format)));
        }
        pending.push_back(std::move(job));
    }

    bool done = true;
    for (Pending &job : pending) {
        if (job.encoder) {
            // Waits up to five minutes for this job, counted from when the loop reaches it.
            const bool encoded = job.encoder->waitForFinished(300000) && job.encoder->exitStatus() == QProcess::NormalExit
                && job.encoder->exitCode() == 0;
            // The WAV was just the encoder's input and goes whether or not encoding worked.
            QFile::remove(job.wav);
            if (!encoded) {
                QFile::remove(job.part);
                done = fail(QStringLiteral("%1: %2").arg(job.id, QString::fromLocal8Bit(job.encoder->readAll()).trimmed()));
                // A failed song does not stop the others: they are still put in place, and error
                // keeps the last reason.
                continue;
            }
        }
        if (!QFile::rename(job.part, job.file)) {
            done = fail(QStringLiteral("cannot write %1").arg(job.file));
            continue;
        }
        _files.insert(job.id, job.file);
    }
    return done;
}
