#pragma once

#include "container_fixture.h"
#include "task_wait.h"

using namespace Qt::StringLiterals;

// The application's container with a new user (code 2468, no store yet)
// signed in on the loopback server: the router has sent it to step 1.
struct OnboardingFixture : ServerContainer {
    OnboardingFixture() { wait(auth().deviceCodeLogin(u"2468"_s)); }

    QStringList rootStack() { return router().navigator(rootNavigatorKey).locations(); }
    qsizetype requests(const QByteArray &method, const QString &path) const
    {
        return server.requestsTo(method, DevServer::api(path)).size();
    }
};
