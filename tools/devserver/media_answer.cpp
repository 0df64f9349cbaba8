#include "media_answer.h"

#include <QFile>
#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <variant>

QByteArray toneWav(double pitch, int milliseconds, int rate)
{
    const int samples = int(qint64(rate) * milliseconds / 1000);
    const int fade = rate / 100;
    QByteArray pcm(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        const double envelope = std::min({1.0, double(i) / fade, double(samples - i) / fade});
        const double value = 0.3 * envelope * std::sin(2 * std::numbers::pi * pitch * i / rate);
        qToLittleEndian<qint16>(qint16(std::lround(value * 32767)), pcm.data() + 2 * i);
    }
    QByteArray wav;
    const auto put32 = [&wav](quint32 value) {
        char bytes[4];
        qToLittleEndian(value, bytes);
        wav.append(bytes, 4);
    };
    const auto put16 = [&wav](quint16 value) {
        char bytes[2];
        qToLittleEndian(value, bytes);
        wav.append(bytes, 2);
    };
    wav.append("RIFF");
    put32(quint32(36 + pcm.size()));
    wav.append("WAVEfmt ");
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(quint32(rate));
    put32(quint32(rate * 2));
    put16(2);
    put16(16);
    wav.append("data");
    put32(quint32(pcm.size()));
    wav.append(pcm);
    return wav;
}

namespace {

// The range a "Range: bytes=first-[last]" header asks of size bytes: none
// for the whole, or the 416 answer for one beyond the end.
std::variant<std::monostate, std::pair<qint64, qint64>, DevAnswer> rangeOf(const DevRequest &request, qint64 size)
{
    static const QRegularExpression pattern(QStringLiteral("^bytes=(\\d+)-(\\d*)$"));
    const auto match = pattern.match(QString::fromLatin1(request.header("Range")));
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
