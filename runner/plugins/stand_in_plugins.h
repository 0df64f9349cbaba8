#pragma once

// Facilities whose Linux implementation comes with the feature that uses
// them. Each does nothing and says so once in the log.
#include "platform/video_player.h"

class StandInVideoPlayer : public VideoPlayer {
public:
    bool isAvailable() const override { return false; }
};
