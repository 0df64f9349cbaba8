/*
 * Maps each audio format to its extension, display name, content type and encoder command line,
 * and runs that encoder on a WAV file. The blocking encode builds on the asynchronous start, which
 * in turn asks whether the program is installed. WAV is the source format, so it has no encoder
 * and cannot be an encoding target.
 */
#include "audio_format.h"

#include <QProcess>
#include <QStandardPaths>
#include <QStringList>

namespace {

// Empty means that no program is needed, which missingAudioEncoder() relies on for WAV.
QString encoderProgram(AudioFormat format)
{
    switch (format) {
    case AudioFormat::wav: return {};
    case AudioFormat::ogg:
    case AudioFormat::m4a: return QStringLiteral("ffmpeg");
    case AudioFormat::mp3: return QStringLiteral("lame");
    }
    return {};
}

QStringList encoderArguments(AudioFormat format, const QString &wavPath, const QString &outPath)
{
    // Shared start of both ffmpeg calls: never read the terminal, print errors only, overwrite an
    // existing output and drop the source's metadata. ffmpeg applies options to the file that
    // follows them, so the codec options must come after this input and before outPath.
    const QStringList ffmpeg{QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                             QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-i"), wavPath,
                             QStringLiteral("-map_metadata"), QStringLiteral("-1")};
    switch (format) {
    case AudioFormat::wav: return {};
    case AudioFormat::ogg:
        return ffmpeg + QStringList{QStringLiteral("-c:a"), QStringLiteral("libvorbis"), QStringLiteral("-q:a"), QStringLiteral("4"),
                                    QStringLiteral("-f"), QStringLiteral("ogg"), outPath};
    case AudioFormat::mp3:
        // lame writes its LAME/Xing header (delay and padding) by default.
        return {QStringLiteral("--quiet"), QStringLiteral("-b"), QStringLiteral("128"), wavPath, outPath};
    case AudioFormat::m4a:
        // The index first, as a catalogue streams it: no range request to
        // the end of the file before the first sample.
        return ffmpeg + QStringList{QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-b:a"), QStringLiteral("128k"),
                                    QStringLiteral("-movflags"), QStringLiteral("+faststart"), QStringLiteral("-f"),
                                    QStringLiteral("ipod"), outPath};
    }
    return {};
}

} // namespace

QString audioExtension(AudioFormat format)
{
    switch (format) {
    case AudioFormat::wav: return QStringLiteral("wav");
    case AudioFormat::ogg: return QStringLiteral("ogg");
    case AudioFormat::mp3: return QStringLiteral("mp3");
    case AudioFormat::m4a: return QStringLiteral("m4a");
    }
    return {};
}

QString audioFormatName(AudioFormat format)
{
    switch (format) {
    case AudioFormat::wav: return QStringLiteral("WAV");
    case AudioFormat::ogg: return QStringLiteral("Ogg/Vorbis");
    case AudioFormat::mp3: return QStringLiteral("MP3");
    case AudioFormat::m4a: return QStringLiteral("AAC (M4A)");
    }
    return {};
}

QByteArray audioContentType(AudioFormat format)
{
    switch (format) {
    case AudioFormat::wav: return "audio/wav";
    case AudioFormat::ogg: return "audio/ogg";
    case AudioFormat::mp3: return "audio/mpeg";
    case AudioFormat::m4a: return "audio/mp4";
    }
    return {};
}

std::optional<AudioFormat> audioFormatOfFile(const QString &fileName)
{
    // Takes the text after the last dot: "a.b.ogg" gives "ogg". A name without a dot is compared
    // whole, and the comparison is case-sensitive, so "a.MP3" has no format.
    const QString extension = fileName.section(QLatin1Char('.'), -1);
    for (AudioFormat format : audioFormats) {
        if (extension == audioExtension(format))
            return format;
    }
    return std::nullopt;
}

QString missingAudioEncoder(AudioFormat format)
{
    // An empty answer covers two cases, no encoder needed and encoder found; callers that must
    // tell WAV apart test for it themselves.
    const QString program = encoderProgram(format);
    if (program.isEmpty() || !QStandardPaths::findExecutable(program).isEmpty())
        return {};
    return program;
}

QProcess *startAudioEncoding(AudioFormat format, const QString &wavPath, const QString &outPath, QObject *parent)
{
    if (format == AudioFormat::wav || !missingAudioEncoder(format).isEmpty())
        return nullptr;
    auto *process = new QProcess(parent);
    // Merged so that readAll() in encodeAudioFile() also returns what the encoder writes to
    // stderr.
    process->setProcessChannelMode(QProcess::MergedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    // Returns before the encoder has finished, so the caller has to wait for the process or listen
    // to its signals.
    process->start(encoderProgram(format), encoderArguments(format, wavPath, outPath));
    return process;
}

bool encodeAudioFile(AudioFormat format, const QString &wavPath, const QString &outPath, QString *error)
{
    QProcess *process = startAudioEncoding(format, wavPath, outPath, nullptr);
    if (!process) {
        if (error)
            *error = QStringLiteral("no encoder for %1").arg(audioFormatName(format));
        return false;
    }
    // Waits at most two minutes. The order matters: exit status and code mean something only once
    // the process has ended.
    const bool done = process->waitForFinished(120000) && process->exitStatus() == QProcess::NormalExit
        && process->exitCode() == 0;
    if (!done && error)
        *error = QString::fromLocal8Bit(process->readAll()).trimmed() + process->errorString();
    // Deleted after its output and error text have been read. If the wait timed out, the QProcess
    // destructor kills the encoder that is still running.
    delete process;
    return done;
}
