#pragma once

#include "providers/auth_state.h"
#include "utils/with.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class AuthService;
class PushService;
class SecureKeyStoreError;
class StoreService;

// Owns the sign-in state. Screens read it through the properties (one per
// field that a screen shows) and call the operations; stateChanged carries
// the previous and the new state for listeners that compare them.
class AuthNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the state container")
    Q_PROPERTY(bool isAuthenticated READ isAuthenticated NOTIFY stateChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY stateChanged)
    Q_PROPERTY(bool isNewUser READ isNewUser NOTIFY stateChanged)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY stateChanged)
    Q_PROPERTY(bool hasError READ hasError NOTIFY stateChanged)
    Q_PROPERTY(bool hasPendingDeviceCodeResult READ hasPendingDeviceCodeResult NOTIFY stateChanged)
    Q_PROPERTY(QString errorCode READ errorCodeText NOTIFY stateChanged)
    Q_PROPERTY(QString forceLogoutMessage READ forceLogoutMessageText NOTIFY stateChanged)
    Q_PROPERTY(QString sessionExpiredMessage READ sessionExpiredMessageText NOTIFY stateChanged)

public:
    explicit AuthNotifier(AuthService &service, QObject *parent = nullptr);
    ~AuthNotifier() override;

    const AuthState &state() const { return _state; }
    // Out of line: assigning the guarded pointer needs the whole class.
    void setPushService(PushService *push);
    // Runs when a logout or a deletion begins, before anything is sent for
    // it: the player's last reports reach the server while the session
    // still holds. Its failures are its own.
    void setBeforeSignOut(std::function<QCoro::Task<>()> step);

    QCoro::Task<> checkAuthStatus();
    QCoro::Task<> deviceCodeLogin(QString code);
    QCoro::Task<> confirmDeviceCodeLogin();
    void cancelPendingLogin();
    QCoro::Task<> logout();
    QCoro::Task<> deleteAccount();
    void clearError();
    void clearForceLogoutMessage();
    void clearNewUserFlag();
    QCoro::Task<> onForceLogout(QString message);
    void onSessionExpired();

    bool isAuthenticated() const { return _state.isAuthenticated; }
    bool isLoading() const { return _state.isLoading; }
    bool isNewUser() const { return _state.isNewUser; }
    QString errorMessageText() const { return _state.errorMessage.value_or(QString()); }
    bool hasError() const { return _state.errorMessage.has_value(); }
    bool hasPendingDeviceCodeResult() const { return _state.pendingDeviceCodeResult.has_value(); }
    QString errorCodeText() const { return _state.errorCode.value_or(QString()); }
    QString forceLogoutMessageText() const { return _state.forceLogoutMessage.value_or(QString()); }
    QString sessionExpiredMessageText() const { return _state.sessionExpiredMessage.value_or(QString()); }

Q_SIGNALS:
    void stateChanged(const AuthState &previous, const AuthState &current);
    // Every end of a session: a logout, a deletion, an expiry, a forced
    // logout, also one the state never showed as signed in (a start-up
    // restore whose renewal was refused). Emitted before the state that
    // follows is published, so that its listener acts before anyone else
    // hears of the end.
    void sessionEnded();

private:
    void _setState(AuthState state);
    template<typename Edit>
    void _change(Edit &&edit)
    {
        _setState(with(_state, std::forward<Edit>(edit)));
    }
    QCoro::Task<> _onLoginSuccess(AuthResponse response);
    void _initPush();
    QCoro::Task<> _beginSignOut();
    // The server signed the user in, but the keychain could not keep it
    // (the service saved nothing of it): the login screen says what to fix.
    void _failForKeychain(const SecureKeyStoreError &error);
    // Counts the end and tells sessionEnded.
    void _endSession();

    AuthService &_service;
    // Its own, on the sign-in's client and token store.
    std::unique_ptr<StoreService> _storeService;
    QPointer<PushService> _pushService;
    std::function<QCoro::Task<>()> _beforeSignOut;
    AuthState _state;
    // Raised by every end of a session (a sign-out, an expiry, a forced
    // logout): a sign-in that finds it changed after a wait was overtaken.
    quint64 _sessionEnds = 0;
};
