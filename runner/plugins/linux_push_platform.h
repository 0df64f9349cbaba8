#pragma once

#include "platform/push_platform.h"

// There is no push platform core on the Linux desktop; its set-up succeeds
// and does nothing.
class LinuxPushPlatform : public PushPlatform {
public:
    QCoro::Task<> initialize() override { co_return; }
};
