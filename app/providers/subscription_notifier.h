#pragma once

#include "providers/subscription_state.h"
#include "utils/with.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class SubscriptionService;

// Owns the subscription state that the user information screen shows. The
// fetch never throws: a failure keeps the previous subscription and sets the
// error message. The state belongs to the signed-in account: reset() empties
// it at sign-out, and a fetch that ends after a reset publishes nothing.
class SubscriptionNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the state container")
    // The wire names: "none", "trial", "monthly", "yearly".
    Q_PROPERTY(QString planType READ planType NOTIFY stateChanged)
    // The wire names: "active", "canceled", "expired", "trial".
    Q_PROPERTY(QString status READ status NOTIFY stateChanged)
    // Invalid without an expiry date.
    Q_PROPERTY(QDateTime expiresAt READ expiresAt NOTIFY stateChanged)
    Q_PROPERTY(bool trialAvailable READ trialAvailable NOTIFY stateChanged)
    // 0 when the server sent no count.
    Q_PROPERTY(int daysRemaining READ daysRemaining NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)

public:
    explicit SubscriptionNotifier(SubscriptionService &service, QObject *parent = nullptr);

    const SubscriptionState &state() const { return _state; }

    // Overlapping fetches are not serialised: the one that ends last wins.
    QCoro::Task<> fetchCurrentSubscription();
    // The account signed out: back to the initial state at once.
    void reset();

    QString planType() const { return toString(_state.subscription.planType); }
    QString status() const { return toString(_state.subscription.status); }
    QDateTime expiresAt() const { return _state.subscription.expiresAt.value_or(QDateTime()); }
    bool trialAvailable() const { return _state.subscription.trialAvailable; }
    int daysRemaining() const { return int(_state.subscription.daysRemaining.value_or(0)); }
    bool isLoading() const { return _state.isLoading; }

Q_SIGNALS:
    void stateChanged(const SubscriptionState &previous, const SubscriptionState &current);

private:
    // Stores the state first, then tells the listeners, so that a listener
    // that changes the state again is not overwritten.
    void _publish(SubscriptionState &&state);
    template<typename Edit>
    void _change(Edit &&edit)
    {
        _publish(with(_state, std::forward<Edit>(edit)));
    }

    SubscriptionService &_service;
    SubscriptionState _state;
    // Raised by reset(); a fetch publishes only while it is unchanged.
    quint64 _generation = 0;
};
