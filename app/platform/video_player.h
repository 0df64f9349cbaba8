#pragma once

// Whether the host can play the background videos (MP4 files). The view
// itself plays them through Qt Multimedia, looping and silent; without this
// facility, or when it says no, a video background stays black.
class VideoPlayer {
public:
    virtual ~VideoPlayer() = default;
    virtual bool isAvailable() const = 0;
};
