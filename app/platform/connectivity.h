#pragma once

#include <QList>
#include <QObject>

enum class ConnectionKind { wifi, ethernet, mobile, none };

// The current network connections and their changes.
class Connectivity : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QList<ConnectionKind> currentKinds() const = 0;

Q_SIGNALS:
    void kindsChanged(const QList<ConnectionKind> &kinds);
};
