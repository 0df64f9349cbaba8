#pragma once

#include <QtGlobal>

#include <cstddef>
#include <optional>

// The encoder's delay and padding of an AAC song in MP4, and the header
// change that lets GStreamer's demuxer hand over every frame of it.
//
// An AAC encoder puts priming samples before the song and pads its last
// frame; a catalogue file says how many, as an edit list (the track's edit
// starts after the priming and lasts the song) or, from iTunes, as an
// iTunSMPB tag (delay, padding, sample count). GStreamer 1.22's qtdemux does
// not read iTunSMPB, and it ends an edited track early: it stops at the
// first frame whose media time (priming included) reaches the movie's
// length, so the song's last frame is lost: up to a priming's worth of
// samples (136 of a 2 s ffmpeg tone), heard as silence before the next song.
//
// take() reads the trim from a 'moov' box and rewrites the box in place, at
// its size: the track's edit list becomes a 'free' box and the movie's
// length becomes the track's whole media, so that the demuxer plays the
// track untrimmed and to its end; the player then cuts the priming and the
// padding by the stream's segment (gst_mp4_gapless.h). Only a movie of one
// AAC track is read; any other movie, or an edit list other than one plain
// edit, is left alone.
struct Mp4GaplessTrim {
    qint64 rate = 0;      // the track's time scale, its samples a second
    qint64 priming = 0;   // samples before the song's first
    qint64 samples = 0;   // the song's own

    // The song in the track's media time, in nanoseconds: from the first
    // song sample (rounded up, so that no priming sample is kept) to the end
    // of its last (rounded down, so that no padding sample is kept).
    quint64 startNs() const;
    quint64 endNs() const;
    // The song's own length.
    quint64 lengthNs() const;

    // moov: a whole 'moov' box, header included.
    static std::optional<Mp4GaplessTrim> take(unsigned char *moov, std::size_t size);
};
