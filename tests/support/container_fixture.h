/*
 * Wires a RootContainer to the loopback server through members built in declaration order: the
 * platform's key store goes into the root services, then the registry and those services go into
 * the container.
 */
#pragma once

#include "auth_fixture.h"
#include "fake_platform.h"
#include "memory_preferences.h"
#include "root_services_fixture.h"
#include "virtual_clock.h"

#include "main/root_container.h"
#include "services/audio/lumo_audio_handler.h"

#include <memory>

// The application's one container against the loopback server, on virtual
// time, with preferences in memory and the test's own token store. Nobody
// is signed in yet.
struct ServerContainer : StartedServer {
    explicit ServerContainer(bool tv = false)
        : rootServices(*platform.keyStore, tv)
    {
        // The body runs after all members are built, so the container's own construction happens
        // before it has this clock.
        container->setClock(clock);
    }

    VirtualClock clock;
    FakePlatform platform;
    // Registered before the container below is handed the registry; the plain pointer lets a test
    // reach the same object.
    MemoryPreferences *preferences = platform.registry.add<Preferences>(std::make_unique<MemoryPreferences>(),
                                                                        "MemoryPreferences");
    RootServicesFixture rootServices;
    // Declared last, so it is destroyed first, while the clock, registry and root services it was
    // given still exist.
    std::unique_ptr<RootContainer> container = std::make_unique<RootContainer>(
        platform.registry, AppConfig{server.baseUrl(), server.rootUrl(), server.rootUrl()}, Timings{},
        std::make_unique<LumoAudioHandler>(), rootServices.services());

    TokenManager &tokens() { return rootServices.tokens; }
    AuthNotifier &auth() { return container->authProvider(); }
    OnboardingNotifier &onboarding() { return container->onboardingProvider(); }
    AppRouter &router() { return container->routerProvider(); }
    OverlayController &overlay() { return container->overlayProvider(); }
};
