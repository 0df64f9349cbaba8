#pragma once

#include "audio_format.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QTemporaryDir>

#include <optional>

// Short tones (see toneWav) in every audio format, each encoded once per
// process in a temporary folder and kept in memory: a test or a benchmark
// that plays the same tone again does not start an encoder again.
class ToneFiles {
public:
    // The one of this process (UI thread only).
    static ToneFiles &shared();

    // The tone's file; none when the format's encoder is missing or failed
    // (the reason is logged).
    std::optional<QByteArray> bytes(AudioFormat format, double pitch, int milliseconds);

private:
    QTemporaryDir _folder;
    QHash<QString, QByteArray> _encoded;
};
