#pragma once

#include "dev_answer.h"
#include "dev_request.h"

#include <QByteArray>

// A mono 16-bit PCM WAV of a sine tone with short fades, so that it does not
// click. The dev server's songs are such tones: no recorded audio is needed.
QByteArray toneWav(double pitch, int milliseconds, int rate = 44100);
// The 44-byte header of a mono 16-bit PCM WAV file of that many samples.
QByteArray wavHeader(qint64 samples, int rate = 44100);

// The bytes of a file as a storage server sends them: whole, or the part a
// "Range: bytes=first-[last]" header asks for (GStreamer's HTTP source seeks
// that way and fails on a server that ignores it).
DevAnswer byteRangeAnswer(const DevRequest &request, const QByteArray &bytes, const QByteArray &contentType);
// The same from a file, reading only the part asked for; 404 when it cannot
// be read.
DevAnswer fileRangeAnswer(const DevRequest &request, const QString &path, const QByteArray &contentType);
