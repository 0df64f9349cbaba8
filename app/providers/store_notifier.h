#pragma once

#include "models/store_requests.h"
#include "providers/store_state.h"
#include "utils/with.h"

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class StoreService;

// Owns the store state that the home, player and store information screens
// read. None of its operations throws: failures end in the state's error
// message (a user without a store is not an error). The state belongs to the
// signed-in account: reset() empties it when the account signs out, and an
// answer that arrives after a reset is dropped.
class StoreNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the state container")
    Q_PROPERTY(bool hasStore READ hasStore NOTIFY stateChanged)
    // The store's name, empty without a store.
    Q_PROPERTY(QString storeName READ storeName NOTIFY stateChanged)
    // The mood of the store's preferences, empty without them.
    Q_PROPERTY(QString storeMood READ storeMood NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY stateChanged)
    // In the server's order.
    Q_PROPERTY(QList<PresetResponse> presets READ presets NOTIFY stateChanged)

public:
    explicit StoreNotifier(StoreService &service, QObject *parent = nullptr);

    const StoreState &state() const { return _state; }

    // Loads the user's store. Not found clears it without an error; any other
    // failure keeps the previous store and sets the error message.
    QCoro::Task<> fetchMyStore();
    // Loads the presets unless some are held (also an empty answer is kept,
    // so the next call asks again). A failure is only logged.
    QCoro::Task<> fetchPresets();
    // Saves the held store's edit; false (with the error message) when there
    // is no store or the save failed.
    QCoro::Task<bool> updateStore(UpdateStoreRequest request);
    Q_INVOKABLE void clearError();
    // The account signed out: back to the initial state (the presets stay).
    // Calls still waiting publish nothing when they end.
    void reset();

    bool hasStore() const { return _state.store.has_value(); }
    QString storeName() const;
    QString storeMood() const;
    bool isLoading() const { return _state.isLoading; }
    QString errorMessageText() const { return _state.errorMessage.value_or(QString()); }
    const QList<PresetResponse> &presets() const { return _state.presets; }

Q_SIGNALS:
    void stateChanged(const StoreState &previous, const StoreState &current);

private:
    // Stores the state first, then tells the listeners, so that a listener
    // that changes the state again is not overwritten.
    void _publish(StoreState &&state);
    template<typename Edit>
    void _change(Edit &&edit)
    {
        _publish(with(_state, std::forward<Edit>(edit)));
    }

    StoreService &_service;
    StoreState _state;
    // Raised by reset(); a call publishes only while it is unchanged.
    quint64 _generation = 0;
};
