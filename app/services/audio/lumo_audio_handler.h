#pragma once

#include "platform/media_session.h"

// The media-session handler of the playback engine. Until the engine lands it
// only exists so that the start-up can create and register one.
class LumoAudioHandler : public MediaSessionHandler {
    Q_OBJECT
public:
    using MediaSessionHandler::MediaSessionHandler;
};
