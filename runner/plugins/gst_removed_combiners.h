#pragma once

#include <gst/gst.h>

// At a hand-over playbin takes the finished child's stream combiner (an
// input-selector) to NULL and removes it, on the streaming thread. A state
// change of the whole pipeline that is under way on another thread (a play,
// a pause, or the one GStreamer makes by itself once a flushing seek has
// prerolled) may already hold that element from its walk over the children
// and set it to PLAYING after playbin stopped it; its last reference goes
// with it running, and GStreamer's element, refusing to clean up outside
// NULL ("Trying to dispose element inputselector…, but it is in PLAYING"),
// leaves its source pad and its contexts alive for good (among them the
// HTTP session that the sources share, with its thread). This keeps
// every combiner that playbin removes in NULL: its state is locked, which
// such a walk respects, and taken to NULL again, after any change that
// walk had begun.
void keepRemovedCombinersStopped(GstElement *playbin);
