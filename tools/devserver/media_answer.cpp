/*
 * Builds sine tones as WAV bytes and answers requests for whole media or parts of them. toneWav
 * puts the header from wavHeader before its samples. byteRangeAnswer and fileRangeAnswer both
 * leave the choice between whole, part and refusal to rangeOf, and differ in where the bytes come
 * from.
 */
#include "media_answer.h"

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <variant>

namespace {

// WAV fields are little-endian whatever the host's byte order, hence the explicit conversion.
void put32(QByteArray &bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

void put16(QByteArray &bytes, quint16 value)
{
    char raw[2];
    qToLittleEndian(value, raw);
    bytes.append(raw, 2);
}

} // namespace

QByteArray wavHeader(qint64 samples, int rate)
{
    const quint32 size = quint32(samples * 2);
    QByteArray header("RIFF");
    // This size leaves out the first 8 bytes of the file: 44 - 8 = 36, plus the samples.
    put32(header, 36 + size);
    header.append("WAVEfmt ");
    put32(header, 16);
    put16(header, 1); // PCM
    put16(header, 1); // mono
    put32(header, quint32(rate));
    // Bytes per second, at 2 bytes a sample: 44100 gives 88200. The next two fields are the bytes
    // per sample frame and the bits per sample.
    put32(header, quint32(rate * 2));
    put16(header, 2);
    put16(header, 16);
    header.append("data");
    put32(header, size);
    return header;
}

QByteArray toneWav(double pitch, int milliseconds, int rate)
{
    // Widened before multiplying, since 44100 * 60000 for one minute already exceeds a 32-bit int.
    const int samples = int(qint64(rate) * milliseconds / 1000);
    // A hundredth of a second: 441 samples at 44100.
    const int fade = rate / 100;
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        // Climbs from 0 to 1 over the first fade samples and falls again over the last ones. A
        // tone shorter than two fades never reaches 1.
        const double envelope = std::min({1.0, double(i) / fade, double(samples - i) / fade});
        const double value = 0.3 * envelope * std::sin(2 * std::numbers::pi * pitch * i / rate);
        qToLittleEndian<qint16>(qint16(std::lround(value * 32767)), pcm.data() + 2 * i);
    }
    return wavHeader(samples, rate) + pcm;
}

namespace {

// The range a "Range: bytes=first-[last]" header asks of size bytes: none
// for the whole, or the 416 answer for one beyond the end.
std::variant<std::monostate, std::pair<qint64, qint64>, DevAnswer> rangeOf(const DevRequest &request, qint64 size)
{
    static const QRegularExpression pattern(QStringLiteral("^bytes=(\\d+)-(\\d*)$"));
    const auto match = pattern.match(QString::fromLatin1(request.header("Range")));
    // A missing header, several ranges or a suffix range such as "bytes=-500" does not match and
    // gets the whole content.
    if (!match.hasMatch())
        return std::monostate{};
    const qint64 first = match.captured(1).toLongLong();
    const qint64 last = match.captured(2).isEmpty() ? size - 1 : std::min(size - 1, match.captured(2).toLongLong());
    if (first >= size || last < first)
        return DevAnswer::empty(416).withHeader("Content-Range", "bytes */" + QByteArray::number(size));
    return std::pair{first, last};
}

DevAnswer partAnswer(QByteArray part, qint64 first, qint64 last, qint64 size, const QByteArray &contentType)
{
    return DevAnswer::raw(206, std::move(part), contentType)
        .withHeader("Accept-Ranges", "bytes")
        .withHeader("Content-Range",
                    "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/' + QByteArray::number(size));
}

} // namespace

DevAnswer byteRangeAnswer(const DevRequest &request, const QByteArray &bytes, const QByteArray &contentType)
{
    const auto range = rangeOf(request, bytes.size());
    if (const auto *refusal = std::get_if<DevAnswer>(&range))
        return *refusal;
    // Both ends are inclusive, hence the + 1: 0 to 99 is 100 bytes.
    if (const auto *part = std::get_if<std::pair<qint64, qint64>>(&range))
        return partAnswer(bytes.mid(part->first, part->second - part->first + 1), part->first, part->second, bytes.size(), contentType);
    return DevAnswer::raw(200, bytes, contentType).withHeader("Accept-Ranges", "bytes");
}

DevAnswer fileRangeAnswer(const DevRequest &request, const QString &path, const QByteArray &contentType)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return DevAnswer::empty(404);
    const qint64 size = file.size();
    const auto range = rangeOf(request, size);
    if (const auto *refusal = std::get_if<DevAnswer>(&range))
        return *refusal;
    if (const auto *part = std::get_if<std::pair<qint64, qint64>>(&range)) {
        file.seek(part->first);
        return partAnswer(file.read(part->second - part->first + 1), part->first, part->second, size, contentType);
    }
    return DevAnswer::raw(200, file.readAll(), contentType).withHeader("Accept-Ranges", "bytes");
}
