#pragma once

#include <chrono>

// Every fixed duration of the application in one place, so that tests run
// them in short or virtual time instead of waiting real seconds.
struct Timings {
    using ms = std::chrono::milliseconds;

    // Start-up
    ms restoreTimeout{5000};
    std::chrono::seconds updateCheckInterval{3600};
    ms splashLogoDelay{300};
    ms splashLogoDuration{800};
    ms splashGlowPeriod{2000};
    ms splashCompleteAfter{2600};

    // Server access
    ms apiConnectTimeout{10000};
    ms apiReceiveTimeout{10000};
    // A token renewal that gets no answer in this time counts as a network failure.
    ms refreshTimeout{30000};

    // Shared views
    ms toastDuration{3000};

    // Background mode: the panel hides after this long without input.
    ms backgroundPanelHide{5000};
};
