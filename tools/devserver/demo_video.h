#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// The background video the server offers: 4 s of a moving test pattern
// (640 x 360, 15 frames a second, MPEG-4 video in MP4), made once per
// process by ffmpeg in a temporary folder and kept in memory. Nothing of it
// is committed: it is made wherever the server runs. (GStreamer's
// avenc_mpeg4 of Debian 12 loses the frames' times, so its file lasts one
// frame.)
class DemoVideo {
public:
    // The one of this process (UI thread only).
    static DemoVideo &shared();

    // The MP4 file's bytes; none when ffmpeg is missing or failed (the
    // reason in error, and logged once).
    std::optional<QByteArray> loop(QString *error = nullptr);

private:
    QTemporaryDir _folder;
    std::optional<QByteArray> _loop;
    QString _error;
    bool _tried = false;
};
