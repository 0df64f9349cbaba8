#include "plugins/mp4_gapless_trim.h"

#include <QByteArray>
#include <QList>

#include <cstdlib>
#include <cstring>

namespace {

constexpr quint64 nsPerSecond = 1000000000;
// A time scale past any audio's, or a length past a day, is no song's: such
// a header is left to the demuxer, and no product of its numbers below can
// overflow.
constexpr quint64 maxScale = 1000000;
constexpr quint64 maxSeconds = 86400;
constexpr qint64 maxSamples = qint64(maxScale * maxSeconds);

quint64 toNs(quint64 samples, quint64 rate, bool roundUp)
{
    const unsigned __int128 scaled = static_cast<unsigned __int128>(samples) * nsPerSecond + (roundUp ? rate - 1 : 0);
    return quint64(scaled / rate);
}

quint64 read(const unsigned char *at, int bytes)
{
    quint64 value = 0;
    for (int i = 0; i < bytes; ++i)
        value = (value << 8) | at[i];
    return value;
}

void write(unsigned char *at, int bytes, quint64 value)
{
    for (int i = bytes - 1; i >= 0; --i, value >>= 8)
        at[i] = static_cast<unsigned char>(value & 0xff);
}

// One box: its type and its body (after the header, and after the version
// and flags of a full box where the reader skips them). A box that was not
// found has none; every box inside it is not found either.
struct Box {
    unsigned char *begin = nullptr;
    unsigned char *body = nullptr;
    unsigned char *end = nullptr;

    explicit operator bool() const { return begin != nullptr; }
    std::size_t bodySize() const { return std::size_t(end - body); }
    bool is(const char *type) const { return std::memcmp(begin + 4, type, 4) == 0; }
};

// The boxes inside [from, to); none when one runs past the end.
QList<Box> children(unsigned char *from, unsigned char *to)
{
    QList<Box> boxes;
    while (to - from >= 8) {
        quint64 size = read(from, 4);
        std::size_t header = 8;
        if (size == 1) {
            if (to - from < 16)
                return {};
            size = read(from + 8, 8);
            header = 16;
        } else if (size == 0) {
            size = quint64(to - from);
        }
        if (size < header || size > quint64(to - from))
            return {};
        boxes.append({from, from + header, from + size});
        from += size;
    }
    return boxes;
}

Box child(const Box &parent, const char *type, std::size_t skip = 0)
{
    if (!parent || parent.bodySize() < skip)
        return {};
    for (const Box &box : children(parent.body + skip, parent.end)) {
        if (box.is(type))
            return box;
    }
    return {};
}

// The time scale and duration of an 'mvhd' or 'mdhd' body, and where the
// duration is written (version 1 has 64-bit times). None (a scale of 0) for
// a header that is missing or unreadable.
struct Timing {
    quint64 scale = 0;
    quint64 duration = 0;
    unsigned char *durationAt = nullptr;
    int durationBytes = 4;

    explicit operator bool() const { return scale != 0; }
};

Timing timing(const Box &header)
{
    const int version = header && header.bodySize() >= 1 ? header.body[0] : -1;
    const std::size_t times = version == 1 ? 8 : 4;
    if ((version != 0 && version != 1) || header.bodySize() < 4 + 2 * times + 4 + times)
        return {};
    unsigned char *scaleAt = header.body + 4 + 2 * times;
    Timing t{read(scaleAt, 4), read(scaleAt + 4, int(times)), scaleAt + 4, int(times)};
    if (t.scale == 0 || t.scale > maxScale || t.duration > t.scale * maxSeconds)
        return {};
    return t;
}

// The one edit of an edit list: its media start and its length in the
// movie's time scale. None for an empty edit, a rate other than 1 or more
// than one edit (the demuxer's own reading stands for those).
struct Edit {
    qint64 mediaStart = 0;
    quint64 length = 0;
};

std::optional<Edit> plainEdit(const Box &elst)
{
    const std::size_t size = elst.bodySize();
    const int version = size >= 1 ? elst.body[0] : -1;
    const std::size_t field = version == 1 ? 8 : 4;
    if ((version != 0 && version != 1) || size < 8 || read(elst.body + 4, 4) != 1 || size < 8 + 2 * field + 4)
        return std::nullopt;
    const unsigned char *entry = elst.body + 8;
    const quint64 length = read(entry, int(field));
    const quint64 rawStart = read(entry + field, int(field));
    const qint64 mediaStart = field == 8 ? qint64(rawStart) : qint64(qint32(quint32(rawStart)));
    if (mediaStart < 0 || mediaStart > maxSamples || length > maxSamples || read(entry + 2 * field, 4) != 0x00010000)
        return std::nullopt;
    return Edit{mediaStart, length};
}

// iTunes' gapless tag: " 00000000 DELAY PADDING COUNT ...", hexadecimal, in
// moov/udta/meta/ilst/'----' with the name "iTunSMPB".
std::optional<Mp4GaplessTrim> iTunSmpb(const Box &moov)
{
    const Box meta = child(child(moov, "udta"), "meta");
    // 'meta' is a full box in MP4 files (QuickTime's has no version).
    Box ilst = child(meta, "ilst", 4);
    if (!ilst)
        ilst = child(meta, "ilst");
    if (!ilst)
        return std::nullopt;
    for (const Box &item : children(ilst.body, ilst.end)) {
        if (!item.is("----"))
            continue;
        const Box name = child(item, "name");
        const Box data = child(item, "data");
        if (!name || !data || name.bodySize() < 4 || data.bodySize() < 8)
            continue;
        if (QByteArray(reinterpret_cast<const char *>(name.body + 4), qsizetype(name.bodySize() - 4)) != "iTunSMPB")
            continue;
        const QList<QByteArray> fields =
            QByteArray(reinterpret_cast<const char *>(data.body + 8), qsizetype(data.bodySize() - 8)).simplified().split(' ');
        if (fields.size() < 4)
            return std::nullopt;
        bool ok[3] = {};
        const qint64 delay = fields.at(1).toLongLong(&ok[0], 16);
        const qint64 padding = fields.at(2).toLongLong(&ok[1], 16);
        const qint64 count = fields.at(3).toLongLong(&ok[2], 16);
        if (!ok[0] || !ok[1] || !ok[2] || delay < 0 || padding < 0 || count <= 0 || delay > maxSamples
            || count > maxSamples)
            return std::nullopt;
        Q_UNUSED(padding) // the count says where the song ends; the padding follows it
        return Mp4GaplessTrim{0, delay, count};
    }
    return std::nullopt;
}

} // namespace

quint64 Mp4GaplessTrim::startNs() const
{
    return toNs(quint64(priming), quint64(rate), true);
}

quint64 Mp4GaplessTrim::endNs() const
{
    return toNs(quint64(priming + samples), quint64(rate), false);
}

quint64 Mp4GaplessTrim::lengthNs() const
{
    return toNs(quint64(samples), quint64(rate), false);
}

std::optional<Mp4GaplessTrim> Mp4GaplessTrim::take(unsigned char *data, std::size_t size)
{
    const QList<Box> top = children(data, data + size);
    if (top.size() != 1 || !top.first().is("moov"))
        return std::nullopt;
    const Box &moov = top.first();
    const Timing movie = timing(child(moov, "mvhd"));
    Box trak;
    for (const Box &box : children(moov.body, moov.end)) {
        if (!box.is("trak"))
            continue;
        if (trak)
            return std::nullopt; // more than one track
        trak = box;
    }
    if (!movie || !trak)
        return std::nullopt;

    // One AAC track: its media time scale is its sample rate.
    const Box mdia = child(trak, "mdia");
    const Box hdlr = child(mdia, "hdlr");
    const Box stsd = child(child(child(mdia, "minf"), "stbl"), "stsd");
    const Timing media = timing(child(mdia, "mdhd"));
    if (!media || !hdlr || hdlr.bodySize() < 12 || std::memcmp(hdlr.body + 8, "soun", 4) != 0 || !stsd
        || stsd.bodySize() < 16 || std::memcmp(stsd.body + 12, "mp4a", 4) != 0)
        return std::nullopt;

    const Box edts = child(trak, "edts");
    const Box elst = child(edts, "elst");
    std::optional<Mp4GaplessTrim> trim;
    if (elst) {
        const auto edit = plainEdit(elst);
        if (!edit)
            return std::nullopt;
        // The edit's length is in the movie's coarser time scale (often
        // milliseconds); the track's own length is exact where they agree.
        qint64 samples = qint64((edit->length * media.scale + movie.scale / 2) / movie.scale);
        const qint64 wholeTrack = qint64(media.duration) - edit->mediaStart;
        if (std::abs(samples - wholeTrack) * qint64(movie.scale) < qint64(media.scale))
            samples = wholeTrack;
        trim = Mp4GaplessTrim{qint64(media.scale), edit->mediaStart, samples};
    } else if (!edts) {
        trim = iTunSmpb(moov);
        if (trim)
            trim->rate = qint64(media.scale);
    }
    if (!trim || trim->samples <= 0 || trim->priming + trim->samples > qint64(media.duration))
        return std::nullopt;

    const quint64 wholeMedia = (media.duration * movie.scale + media.scale - 1) / media.scale;
    if (movie.durationBytes == 4 && wholeMedia > 0xffffffffu)
        return std::nullopt;
    if (wholeMedia > movie.duration)
        write(movie.durationAt, movie.durationBytes, wholeMedia);
    if (elst)
        std::memcpy(elst.begin + 4, "free", 4);
    return trim;
}
