#pragma once

#include "audio_format.h"
#include "dev_server.h"
#include "media_answer.h"
#include "tone_files.h"

// Serves tones at /media/<name>.<wav|ogg|mp3|m4a>: each name its own pitch,
// the length from "?ms=" or the given default. Compressed tones are encoded
// once per process (ToneFiles); toneUrl with a length encodes ahead, so
// that no request (a gapless hand-over's least of all) waits for an encoder.
inline double tonePitch(const QString &name)
{
    return 220.0 + 20.0 * double(qHash(name) % 24);
}

inline void serveTones(DevServer &server, int defaultMs)
{
    server.route("GET", QStringLiteral("/media/*"), [defaultMs](const DevRequest &request) {
        const QString file = request.path.section(u'/', -1);
        const std::optional<AudioFormat> format = audioFormatOfFile(file);
        if (!format)
            return DevAnswer::empty(404);
        const QString length = request.query.queryItemValue(QStringLiteral("ms"));
        const int ms = length.isEmpty() ? defaultMs : length.toInt();
        const std::optional<QByteArray> bytes = ToneFiles::shared().bytes(*format, tonePitch(file.section(u'.', 0, -2)), ms);
        if (!bytes)
            return DevAnswer::empty(404);
        return byteRangeAnswer(request, *bytes, audioContentType(*format));
    });
}

inline QUrl toneUrl(const DevServer &server, const QString &name, std::optional<int> ms = std::nullopt,
                    AudioFormat format = AudioFormat::wav)
{
    QUrl url = server.rootUrl();
    url.setPath(QStringLiteral("/media/") + name + u'.' + audioExtension(format));
    if (ms) {
        url.setQuery(QStringLiteral("ms=%1").arg(*ms));
        if (format != AudioFormat::wav)
            ToneFiles::shared().bytes(format, tonePitch(name), *ms);
    }
    return url;
}

// Why a format's tones cannot be made here (its encoder is not installed),
// or empty.
inline QString missingToneEncoder(AudioFormat format)
{
    const QString missing = missingAudioEncoder(format);
    return missing.isEmpty() ? QString()
                             : QStringLiteral("%1 needs the encoder %2 (tools/setup installs it)").arg(audioFormatName(format), missing);
}
