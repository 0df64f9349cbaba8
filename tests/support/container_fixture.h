#pragma once

#include "auth_fixture.h"
#include "fake_platform.h"
#include "memory_preferences.h"
#include "virtual_clock.h"

#include "main/root_container.h"
#include "services/audio/lumo_audio_handler.h"

#include <memory>

// The application's one container against the loopback server, on virtual
// time, with preferences in memory. Nobody is signed in yet.
struct ServerContainer : StartedServer {
    VirtualClock clock;
    FakePlatform platform;
    MemoryPreferences *preferences = platform.registry.add<Preferences>(std::make_unique<MemoryPreferences>(),
                                                                        "MemoryPreferences");
    std::unique_ptr<AppContainer> container = std::make_unique<AppContainer>(
        platform.registry, AppConfig{server.baseUrl(), server.rootUrl(), server.rootUrl()}, Timings{},
        std::make_unique<LumoAudioHandler>());

    ServerContainer() { container->setClock(clock); }

    AuthNotifier &auth() { return container->authProvider(); }
    OnboardingNotifier &onboarding() { return container->onboardingProvider(); }
    AppRouter &router() { return container->routerProvider(); }
    OverlayController &overlay() { return container->overlayProvider(); }
};
