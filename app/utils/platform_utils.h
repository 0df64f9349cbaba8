#pragma once

#include <QCoroTask>

// Facts about the device the application runs on, fixed before the first frame.
class PlatformUtils {
public:
    // The TV layout flag; never true on the desktop host.
    static bool isTV;
    static QCoro::Task<> detectTV();
};
