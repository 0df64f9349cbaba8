#pragma once

#include "platform/video_player.h"

#include <optional>

// Whether Qt Multimedia (GStreamer underneath) can play the background
// catalogue's videos: an MP4 demuxer and a decoder of MPEG-4 or H.264 video.
// Asked once; the answer is logged and kept.
class QtMultimediaVideoPlayer : public VideoPlayer {
public:
    bool isAvailable() const override;

private:
    mutable std::optional<bool> _available;
};
