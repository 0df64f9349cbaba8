#pragma once

#include <QCoroTask>

// Core set-up of the push platform, done once at start.
class PushPlatform {
public:
    virtual ~PushPlatform() = default;
    virtual QCoro::Task<> initialize() = 0;
};
