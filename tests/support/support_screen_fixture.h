#pragma once

#include "auth_fixture.h"
#include "task_wait.h"
#include "virtual_clock.h"

#include "config/timings.h"
#include "platform/url_opener.h"
#include "providers/app_notifier.h"
#include "providers/support_notifier.h"
#include "services/support/support_service.h"
#include "overlay/overlay_controller.h"

#include <QTest>
#include <QUrlQuery>

// A browser that records the addresses it was asked to open.
class OpenedUrls : public UrlOpener {
public:
    QList<QUrl> opened;
    bool open(const QUrl &url) override
    {
        opened << url;
        return true;
    }
};

// The support screens' world for code 1234's account on the loopback
// server with its demo FAQ, notices and inquiries: the support state, the
// overlay (its sheets answered by the test), the toast and a clock that
// moves only when told. Requests are counted from the sign-in's end.
struct SupportScreenFixture : AuthFixture {
    SupportScreenFixture()
    {
        wait(service.verifyDeviceCode(QStringLiteral("1234")));
        server.clearRequests();
    }

    VirtualClock clock;
    Timings timings;
    SupportService support{api};
    SupportNotifier notifier{support};
    OverlayController overlay;
    AppNotifier toast{timings, clock};

    const SupportState &state() const { return notifier.state(); }

    bool settled()
    {
        return QTest::qWaitFor([this] { return !state().isLoading && !state().isSubmitting; });
    }

    QList<DevRequest> gets(const QString &path) const { return server.requestsTo("GET", DevServer::api(path)); }

    // The queries of the GETs to the path, in order.
    QStringList queries(const QString &path) const
    {
        QStringList found;
        for (const DevRequest &request : gets(path))
            found << request.query.toString(QUrl::FullyDecoded);
        return found;
    }
};
