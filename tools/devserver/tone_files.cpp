/*
 * Produces tones in the requested format and remembers the encoded ones. bytes() returns WAV
 * straight from toneWav; for other formats it writes a temporary WAV, has it encoded and caches
 * the output under its key.
 */
#include "tone_files.h"

#include "media_answer.h"

#include <QFile>
#include <QtDebug>

ToneFiles &ToneFiles::shared()
{
    static ToneFiles files;
    return files;
}

std::optional<QByteArray> ToneFiles::bytes(AudioFormat format, double pitch, int milliseconds)
{
    if (format == AudioFormat::wav)
        return toneWav(pitch, milliseconds);
    // The pitch is rounded to two decimals, so 440.001 and 440 share one entry.
    const QString key = QStringLiteral("%1-%2.%3").arg(pitch, 0, 'f', 2).arg(milliseconds).arg(audioExtension(format));
    if (const auto found = _encoded.constFind(key); found != _encoded.constEnd())
        return *found;
    if (!missingAudioEncoder(format).isEmpty() || !_folder.isValid())
        return std::nullopt;

    const QString wavPath = _folder.filePath(key + QStringLiteral(".wav"));
    const QString outPath = _folder.filePath(key);
    QFile wav(wavPath);
    if (!wav.open(QIODevice::WriteOnly) || wav.write(toneWav(pitch, milliseconds)) < 0)
        return std::nullopt;
    // Closing flushes the samples to disk before encodeAudioFile is given the path.
    wav.close();
    QString error;
    const bool encoded = encodeAudioFile(format, wavPath, outPath, &error);
    QFile::remove(wavPath);
    QFile out(outPath);
    if (!encoded || !out.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << QStringLiteral("[DevServer] %1 인코딩 실패: %2").arg(audioFormatName(format), error);
        return std::nullopt;
    }
    return *_encoded.insert(key, out.readAll());
}
