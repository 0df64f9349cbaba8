#pragma once

#include <QCoroTask>

// The window's background (full-screen) mode. Until that mode is built this
// only takes part in the start-up.
class BackgroundModeService {
public:
    static BackgroundModeService &instance();
    QCoro::Task<> initialize();
};
