#pragma once

// Plays local video files, looping and muted, for the background view. The
// view itself draws through Qt Multimedia; the host tells whether it can.
class VideoPlayer {
public:
    virtual ~VideoPlayer() = default;
    virtual bool isAvailable() const = 0;
};
