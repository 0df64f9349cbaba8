#pragma once

#include "container_fixture.h"
#include "task_wait.h"

#include "services/auth/token_manager.h"

using namespace Qt::StringLiterals;

// The application's container with a new user (code 2468, no store yet)
// signed in on the loopback server: the router has sent it to step 1.
struct OnboardingFixture : ServerContainer {
    OnboardingFixture()
    {
        TokenManager::install(*platform.keyStore);
        wait(auth().deviceCodeLogin(u"2468"_s));
    }

    AuthNotifier &auth() { return container->authProvider(); }
    OnboardingNotifier &onboarding() { return container->onboardingProvider(); }
    AppRouter &router() { return container->routerProvider(); }
    OverlayController &overlay() { return container->overlayProvider(); }
    QStringList rootStack() { return router().navigator(rootNavigatorKey).locations(); }
    qsizetype requests(const QByteArray &method, const QString &path) const
    {
        return server.requestsTo(method, DevServer::api(path)).size();
    }
};
