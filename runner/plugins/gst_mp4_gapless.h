#pragma once

#include <gst/gst.h>

// AAC songs in MP4 played sample-exact: no priming before a song, no padding
// after it, no frame lost at its end (mp4_gapless_trim.h says why qtdemux
// needs help). Each qtdemux that playbin builds gets its 'moov' box
// rewritten as it reads it (the download makes it read the file in pull
// mode, the box in one piece), and its audio stream's segment and length
// set to the song's: the decoder then cuts the priming and the padding as
// it clips to the segment, and the next song follows the last sample.
void trimMp4Gaplessly(GstElement *playbin);
