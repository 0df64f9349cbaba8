#pragma once

#include <QCoroTask>

class PushMessaging;

// The push platform's core, set up once at start.
class PushPlatform {
public:
    virtual ~PushPlatform() = default;
    virtual QCoro::Task<> initialize() = 0;
    // The messaging client, owned by the platform. Throws when the core is
    // not set up (or the platform has none).
    virtual PushMessaging *messaging() = 0;
};
