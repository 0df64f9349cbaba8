/*
 * Makes the demo video by running ffmpeg on the first call to loop() and keeps the outcome, bytes
 * or error text, for later calls. That first call blocks until ffmpeg ends or the wait runs out.
 */
#include "demo_video.h"

#include <QFile>
#include <QProcess>
#include <QtDebug>

DemoVideo &DemoVideo::shared()
{
    static DemoVideo video;
    return video;
}

std::optional<QByteArray> DemoVideo::loop(QString *error)
{
    // Set before the attempt, so a failure is final too: later calls neither start ffmpeg again
    // nor log again.
    if (!_tried) {
        _tried = true;
        const QString path = _folder.filePath(QStringLiteral("loop.mp4"));
        if (!_folder.isValid()) {
            _error = QStringLiteral("no temporary folder");
        } else {
            // A test pattern with a moving sweep and counter, so a still frame
            // tells a playing video from a stopped one.
            QProcess ffmpeg;
            // Joins error output to standard output, so the readAll() below picks up ffmpeg's
            // messages.
            ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
            ffmpeg.setStandardInputFile(QProcess::nullDevice());
            ffmpeg.start(QStringLiteral("ffmpeg"),
                         {QStringLiteral("-nostdin"), QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"),
                          QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                          QStringLiteral("-i"), QStringLiteral("testsrc2=duration=4:size=640x360:rate=15"),
                          QStringLiteral("-c:v"), QStringLiteral("mpeg4"), QStringLiteral("-q:v"), QStringLiteral("5"),
                          QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-movflags"),
                          QStringLiteral("+faststart"), path});
            // Waits at most 60 seconds. A failed start, a timeout, a crash and a nonzero exit code
            // all count as failure, even if a partial file exists.
            const bool done = ffmpeg.waitForFinished(60000) && ffmpeg.exitStatus() == QProcess::NormalExit
                && ffmpeg.exitCode() == 0;
            QFile file(path);
            if (done && file.open(QIODevice::ReadOnly))
                _loop = file.readAll();
            else
                _error = ffmpeg.error() == QProcess::FailedToStart
                    ? QStringLiteral("ffmpeg is missing")
                    : QString::fromLocal8Bit(ffmpeg.readAll()).trimmed();
        }
        if (!_loop)
            qWarning().noquote() << QStringLiteral("[DevServer] 배경 비디오를 만들지 못했습니다: ") + _error;
    }
    // Written on every call: the first failure's reason again, or an empty text after success.
    if (error)
        *error = _error;
    return _loop;
}
