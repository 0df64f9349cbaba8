#pragma once

#include "platform/audio_session.h"

// Linux has no audio session to configure: the sound server mixes every
// stream, so configuring for music succeeds and does nothing.
class LinuxAudioSession : public AudioSession {
    Q_OBJECT
public:
    using AudioSession::AudioSession;
    QCoro::Task<> configureForMusic() override { co_return; }
};
