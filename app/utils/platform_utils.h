#pragma once

#include <QCoroTask>

// Facts about the device the application runs on, fixed before the first frame.
class PlatformUtils {
public:
    // The TV layout flag of this run; never true on the desktop host. It is
    // the entry's own, set once by its start-up probe before the first
    // frame; false while no entry is installed. The container hands the flag
    // to what shows a TV form.
    static bool isTV();
    // The entry installs its flag for as long as it lives (null as it ends).
    static void installTV(const bool *flag);
    // Whether this device is a TV.
    static QCoro::Task<bool> detectTV();
};
