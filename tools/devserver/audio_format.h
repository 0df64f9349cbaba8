#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QObject;
class QProcess;

// The formats a music catalogue stores its songs in. Compressed songs are
// encoded as a catalogue encodes them, with the information a decoder needs
// to cut the encoder's delay and padding (gapless playback):
//  - Ogg/Vorbis by ffmpeg (libvorbis; the granule positions carry it);
//  - MP3 by Debian's lame (its LAME/Xing header; GStreamer's lamemp3enc
//    writes none, and its delay and padding become silence between songs);
//  - AAC in MP4 by ffmpeg (the priming edit list; GStreamer's mp4mux writes
//    none).
enum class AudioFormat { wav, ogg, mp3, m4a };

inline constexpr AudioFormat audioFormats[] = {AudioFormat::wav, AudioFormat::ogg, AudioFormat::mp3, AudioFormat::m4a};

QString audioExtension(AudioFormat format);    // "ogg"
QString audioFormatName(AudioFormat format);   // "Ogg/Vorbis"
QByteArray audioContentType(AudioFormat format);
// By the file name's extension.
std::optional<AudioFormat> audioFormatOfFile(const QString &fileName);

// The program that encodes the format when it is not installed, or empty
// (always empty for WAV, which needs none).
QString missingAudioEncoder(AudioFormat format);

// Starts encoding a WAV file into the format (not WAV); the process belongs
// to parent and exits 0 once out is written. Null when the encoder is missing.
QProcess *startAudioEncoding(AudioFormat format, const QString &wavPath, const QString &outPath, QObject *parent);
// The same, waiting for the end; the encoder's complaint in error.
bool encodeAudioFile(AudioFormat format, const QString &wavPath, const QString &outPath, QString *error = nullptr);
