#pragma once

#include <gst/gst.h>

// playbin's download keeps each child in a file of the user's cache folder
// ("<program>-XXXXXX"), which it removes when it closes the child. A process
// that ends without closing it (killed at a shutdown, crashed) leaves the
// file behind: a whole song, again at every such end. This removes each
// file from the folder as soon as it is made; the download goes on through
// its open descriptor, and the system frees the space when that closes,
// however the process ends.
void unlinkDownloadFilesOnCreation(GstElement *playbin);
