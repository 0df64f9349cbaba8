/*
 * Hands QML the splash's times as plain whole numbers copied out of Timings.
 */
#pragma once

#include "config/timings.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The splash's animation times in milliseconds; by default the application's.
struct SplashTimings {
    Q_GADGET
    QML_VALUE_TYPE(splashTimings)
    Q_PROPERTY(int logoDelay MEMBER logoDelay CONSTANT)
    Q_PROPERTY(int logoDuration MEMBER logoDuration CONSTANT)
    Q_PROPERTY(int glowPeriod MEMBER glowPeriod CONSTANT)
    Q_PROPERTY(int completeAfter MEMBER completeAfter CONSTANT)

public:
    // The values fill the members by position, so their order must follow the declarations below;
    // two swapped ints would still compile.
    static SplashTimings from(const Timings &timings)
    {
        return {int(timings.splashLogoDelay.count()), int(timings.splashLogoDuration.count()),
                int(timings.splashGlowPeriod.count()), int(timings.splashCompleteAfter.count())};
    }

    // The defaults come from a default-made Timings, so they equal what from returns for unchanged
    // settings.
    int logoDelay = int(Timings{}.splashLogoDelay.count());
    int logoDuration = int(Timings{}.splashLogoDuration.count());
    int glowPeriod = int(Timings{}.splashGlowPeriod.count());
    int completeAfter = int(Timings{}.splashCompleteAfter.count());

    bool operator==(const SplashTimings &) const = default;
};
