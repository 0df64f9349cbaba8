#pragma once

#include "memory_key_store.h"
#include "task_wait.h"
#include "virtual_clock.h"

#include "dev_server.h"
#include "services/api/api_client.h"
#include "services/auth/auth_service.h"
#include "services/auth/token_manager.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <stdexcept>

// Remembers the record of every keychain write, so that a test sees in which
// order the sign-in's members arrived.
class RecordingKeyStore : public MemoryKeyStore {
public:
    QList<QJsonObject> written;

    QCoro::Task<> write(QString key, QString value) override
    {
        written << QJsonDocument::fromJson(value.toUtf8()).object();
        return MemoryKeyStore::write(std::move(key), std::move(value));
    }

    // The members each write added, one write per entry: "accessToken,refreshToken|userId".
    QString additions() const
    {
        QStringList steps;
        QSet<QString> seen;
        for (const auto &record : written) {
            QStringList added;
            for (const auto &key : record.keys()) {
                if (!seen.contains(key))
                    added << key;
                seen.insert(key);
            }
            steps << added.join(u',');
        }
        return steps.join(u'|');
    }

    QJsonObject blob() const
    {
        return QJsonDocument::fromJson(items.value(QLatin1String(TokenManager::blobKey)).toUtf8()).object();
    }
};

struct StartedServer {
    DevServer server;
    StartedServer()
    {
        if (!server.start())
            throw std::runtime_error("loopback server did not start");
        server.route("GET", DevServer::api(roundTripPath), [](const DevRequest &) { return DevAnswer::data(QJsonObject()); });
    }

    static inline const QString roundTripPath = QStringLiteral("/test/round-trip");

    // Sends a request of the test's own through `api` and waits for its
    // answer: what the same client sent before it has reached the server by
    // then, and what was posted meanwhile has run. The positive event before
    // a check that nothing was sent.
    void roundTrip(ApiClient &api)
    {
        wait(api.get(roundTripPath));
        QCoreApplication::sendPostedEvents();
    }
};

// For checks that something was NOT sent: delivers what is posted, then
// waits for round trips of the test's own through the screen's client, so
// that every request sent so far, and one that an answer to those set off,
// has reached the server before the check. Virtual time does not move.
inline void idle(StartedServer &server, ApiClient &api)
{
    for (int trip = 0; trip < 2; ++trip) {
        VirtualClock::drain();
        server.roundTrip(api);
    }
    VirtualClock::drain();
}

// A sign-in service against the loopback server, over an in-memory keychain.
struct AuthFixture : StartedServer {
    explicit AuthFixture(QString reviewerCode = {})
        : service(api, tokens, std::move(reviewerCode))
    {
    }

    RecordingKeyStore keys;
    TokenManager tokens{keys};
    ApiClient api{tokens, server.baseUrl()};
    AuthService service;

    QJsonObject lastBody(const QByteArray &method, const QString &path) const
    {
        const auto found = server.requestsTo(method, DevServer::api(path));
        return found.isEmpty() ? QJsonObject() : found.last().json().toObject();
    }
};
