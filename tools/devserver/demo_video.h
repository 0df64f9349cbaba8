#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// The background video the server offers: a few seconds of a moving test
// pattern (640 x 360, 15 frames a second, MPEG-4 video in MP4), made once
// per process with GStreamer (videotestsrc, avenc_mpeg4 of gst-libav,
// mp4mux) in a temporary folder and kept in memory. Nothing of it is
// committed: it is made wherever the server runs.
class DemoVideo {
public:
    // The one of this process (UI thread only).
    static DemoVideo &shared();

    // The MP4 file's bytes; none when GStreamer or one of its elements is
    // missing (the reason in error, and logged once).
    std::optional<QByteArray> loop(QString *error = nullptr);

private:
    QTemporaryDir _folder;
    std::optional<QByteArray> _loop;
    QString _error;
    bool _tried = false;
};
