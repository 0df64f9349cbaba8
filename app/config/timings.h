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
    // A background video download that receives nothing for this long is
    // given up (the update feed waits as long).
    ms videoTransferTimeout{30000};

    // Shared views
    ms toastDuration{3000};
    // A tab switch that a tapped tab label animates.
    ms tabSwitchDuration{300};

    // After an inquiry was sent, its screen turns to the inquiry history after this.
    ms inquiryHistoryDelay{1000};

    // The onboarding's completion screen opens the home tab by itself after this.
    ms onboardingCompleteAutoHome{5000};

    // Background mode: the panel hides after this long without input.
    ms backgroundPanelHide{5000};
    // The TV player's control panel hides after this long without input.
    ms tvControlsHide{10000};

    // Playback
    // Pause between the attempts to fetch a song's stream address.
    ms streamRetryDelay{3000};
    // After this many songs in a row failed, the engine waits streamFailureBackoff.
    int streamFailuresBeforeBackoff = 5;
    ms streamFailureBackoff{30000};
    // Stream addresses are signed and expire: preloaded ones are fetched anew after this.
    std::chrono::seconds preloadRefresh{2700};
    std::chrono::seconds serverHeartbeatInterval{30};
    // Before a sign-out, the player's last reports (the stop play log, the
    // last heartbeat) get this long to be answered while the session holds.
    ms signOutReportsWait{2000};
    // The watchdog that moves on when the player stopped behind the engine's back.
    std::chrono::seconds watchdogInterval{10};
    std::chrono::seconds networkRetryInterval{60};
    // Without user input for this long and nothing playing, playback starts by itself.
    ms autoPlayDelay{10000};
};
