#pragma once

#include "platform/push_platform.h"

#include <stdexcept>

// The Linux desktop has no push messaging for this application: the core's
// set-up succeeds and does nothing, and there is no messaging client, so the
// push set-up after a sign-in stops at its first step.
class LinuxPushPlatform : public PushPlatform {
public:
    QCoro::Task<> initialize() override { co_return; }
    PushMessaging *messaging() override { throw std::runtime_error("no push messaging core on this platform"); }
};
