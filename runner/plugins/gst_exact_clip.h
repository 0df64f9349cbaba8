#pragma once

#include <gst/gst.h>

// Every song ends on its own last sample, with nothing of the next one's
// time. An audio decoder cuts its output at the end of its segment (where
// the container says the song ends: Ogg's last granule position, MP4's edit
// or the trim of gst_mp4_gapless.h), and GStreamer 1.22's audio decoders do
// that in nanoseconds, rounding the samples to cut down: a buffer's time is
// its first sample's rounded down, so one sample past the end is kept
// whenever the segment's end is not a whole nanosecond after it. A
// Vorbis song then lasts one sample more than its source and the next song
// starts under that sample. This cuts each audio decoder's buffers at the
// segment's end by samples, to the nearest.
void clipDecodedAudioExactly(GstElement *playbin);
