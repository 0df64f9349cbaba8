#pragma once

#include "dev_server.h"
#include "media_answer.h"

// Serves tones at /media/<name>.wav: each name its own pitch, the length
// from "?ms=" or the given default.
inline void serveTones(DevServer &server, int defaultMs)
{
    server.route("GET", QStringLiteral("/media/*"), [defaultMs](const DevRequest &request) {
        const QString name = request.path.section(u'/', -1);
        if (!name.endsWith(QLatin1String(".wav")))
            return DevAnswer::empty(404);
        const QString length = request.query.queryItemValue(QStringLiteral("ms"));
        const int ms = length.isEmpty() ? defaultMs : length.toInt();
        const double pitch = 220.0 + 20.0 * double(qHash(name) % 24);
        return byteRangeAnswer(request, toneWav(pitch, ms), "audio/wav");
    });
}

inline QUrl toneUrl(const DevServer &server, const QString &name, std::optional<int> ms = std::nullopt)
{
    QUrl url = server.rootUrl();
    url.setPath(QStringLiteral("/media/") + name + QStringLiteral(".wav"));
    if (ms)
        url.setQuery(QStringLiteral("ms=%1").arg(*ms));
    return url;
}
