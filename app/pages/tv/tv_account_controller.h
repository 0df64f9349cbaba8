#pragma once

#include "models/user.h"
#include "pages/app_container.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

class AuthNotifier;
class OverlayController;
class OverlayRequest;
class PlaybackNotifier;
class TokenManager;

// The TV account screen's logic: the signed-in user as the token store
// keeps it (read once, when the screen is made), the provider's label, and
// the logout after a confirmation: the player's release is waited for, then,
// if the screen is still there, the sign-out.
class TvAccountController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    Q_PROPERTY(bool hasUser READ hasUser NOTIFY userChanged)
    Q_PROPERTY(QString nickname READ nickname NOTIFY userChanged)
    Q_PROPERTY(QString email READ email NOTIFY userChanged)
    Q_PROPERTY(QString providerLabel READ providerLabel NOTIFY userChanged)

public:
    // For QML: everything comes from the container once it is set.
    explicit TvAccountController(QObject *parent = nullptr);
    TvAccountController(TokenManager &tokens, PlaybackNotifier &playback, AuthNotifier &auth,
                        OverlayController &overlay, QObject *parent = nullptr);
    // The logout dialog goes with the screen.
    ~TvAccountController() override;

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);

    bool hasUser() const { return _user.has_value(); }
    QString nickname() const { return _user ? _user->nickname : QString(); }
    QString email() const { return _user ? _user->email : QString(); }
    QString providerLabel() const { return _user ? providerLabelOf(_user->provider) : QString(); }
    bool logoutDialogShown() const { return _logoutDialog != nullptr; }

    // "Google 로그인", "카카오 로그인", "Apple 로그인"; any other provider as stored.
    static QString providerLabelOf(const QString &provider);

    Q_INVOKABLE void openLogoutDialog();

Q_SIGNALS:
    void attached();
    void userChanged();

private:
    void _attach(TokenManager &tokens, PlaybackNotifier &playback, AuthNotifier &auth, OverlayController &overlay);
    QCoro::Task<> _loadUserInfo(TokenManager &tokens);
    QCoro::Task<> _logout();

    QPointer<AppContainer> _container;
    QPointer<PlaybackNotifier> _playback;
    QPointer<AuthNotifier> _auth;
    QPointer<OverlayController> _overlay;
    std::optional<User> _user;
    QPointer<OverlayRequest> _logoutDialog;
};
