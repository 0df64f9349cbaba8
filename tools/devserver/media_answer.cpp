#include "media_answer.h"

#include <QRegularExpression>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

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

DevAnswer byteRangeAnswer(const DevRequest &request, const QByteArray &bytes, const QByteArray &contentType)
{
    static const QRegularExpression pattern(QStringLiteral("^bytes=(\\d+)-(\\d*)$"));
    const auto match = pattern.match(QString::fromLatin1(request.header("Range")));
    if (!match.hasMatch())
        return DevAnswer::raw(200, bytes, contentType).withHeader("Accept-Ranges", "bytes");
    const qint64 size = bytes.size();
    const qint64 first = match.captured(1).toLongLong();
    const qint64 last = match.captured(2).isEmpty() ? size - 1 : std::min(size - 1, match.captured(2).toLongLong());
    if (first >= size || last < first)
        return DevAnswer::empty(416).withHeader("Content-Range", "bytes */" + QByteArray::number(size));
    return DevAnswer::raw(206, bytes.mid(first, last - first + 1), contentType)
        .withHeader("Accept-Ranges", "bytes")
        .withHeader("Content-Range",
                    "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) + '/' + QByteArray::number(size));
}
