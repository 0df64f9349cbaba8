#pragma once

#include "pages/app_container.h"
#include "overlay/screen_dialogs.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

class AppRouter;
class AuthNotifier;
class OverlayController;
class PlaybackNotifier;
class SubscriptionNotifier;

// The menu tab's logic: where its rows lead and the logout. The logout asks
// first; on a yes it starts the player's stop without waiting for it, empties
// the subscription, discards the auto-play countdown and then waits for the
// sign-out, in that order. The router's redirect then shows the login screen.
// The question closes with the screen.
class MenuController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    // "v1.0.0": the build's one version, as the version information shows it.
    Q_PROPERTY(QString versionText READ versionText CONSTANT)

public:
    // What the logout touches besides the dialog and the sign-in.
    struct LogoutSteps {
        // May be null: an engine that cannot be reached is not stopped.
        std::function<PlaybackNotifier *()> playback;
        std::function<void()> resetSubscription;
        std::function<void()> invalidateAutoPlay;
    };

    // For QML: everything comes from the container once it is set.
    explicit MenuController(QObject *parent = nullptr);
    MenuController(OverlayController &overlay, AuthNotifier &auth, LogoutSteps steps, AppRouter *router,
                   QObject *parent = nullptr);
    ~MenuController() override;

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);

    static QString versionText();

    // A row's screen above the shell ("/user-info", "/app-info", ...).
    Q_INVOKABLE void open(const QString &location);
    // "내 앨범": the album tab, not a screen above the shell.
    Q_INVOKABLE void openMyAlbums();
    // The red "로그아웃" button.
    Q_INVOKABLE void logout();
    // The same, awaitable: completes when the sign-out has ended, or at once
    // when the dialog is not answered with yes.
    QCoro::Task<> handleLogout();

Q_SIGNALS:
    void attached();

private:

    QPointer<AppContainer> _container;
    QPointer<OverlayController> _overlay;
    QPointer<AuthNotifier> _auth;
    QPointer<AppRouter> _router;
    LogoutSteps _steps;
    ScreenDialogs _dialogs;
};
