#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

// One request as the loopback server received it.
struct DevRequest {
    int index = 0; // arrival order, from 0 since the server started (or since clearRequests)
    QByteArray method; // "GET", "POST", ...
    QString path;      // the URL path, as "/api/v1/auth/refresh"
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;

    // The first header of that name (case-insensitive), or a null array.
    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    // The body decoded as JSON; undefined when it is not JSON.
    QJsonValue json() const;
};
