#pragma once

#include "audio_format.h"

#include <QHash>
#include <QList>
#include <QString>

// The demo songs' audio for running the application: a melody of its own per
// song, as long as the catalogue says the song is (minutes), encoded as a
// catalogue encodes it. Each song is written once into a cache folder (the
// WAV streamed to disk, never held in memory, then encoded) and served from
// its file; a later start finds it there.
class DemoMedia {
public:
    struct Song {
        QString id;
        double pitch = 0; // Hz of the melody's key note
        int seconds = 0;
        AudioFormat format = AudioFormat::wav;
    };

    // Makes every song missing from folder (the encoders run side by side).
    // False, with the reason, when one could not be made.
    bool prepare(const QString &folder, const QList<Song> &songs, QString *error);

    // The prepared file of a song, or empty (not prepared: the caller serves
    // a short tone instead).
    QString fileOf(const QString &id) const { return _files.value(id); }

private:
    QHash<QString, QString> _files;
};
