#pragma once

#include "pages/app_container.h"
#include "providers/app_notifier.h"
#include "providers/auth_notifier.h"
#include "overlay/overlay_controller.h"
#include "overlay/screen_dialogs.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class UrlOpener;

// The login screen's logic: the typed code, when it is sent, and how the
// screen answers the sign-in state's changes (dialogs, the emptied code after
// a failure, the toast after a forced sign-in). A session-end message that is
// already set when the screen is built opens its dialog at once. The page
// owns it, so its life is the screen's: the dialogs it opened close with it,
// and a sign-in finished after the page has gone does nothing more.
class LoginController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY containerChanged)
    Q_PROPERTY(AuthNotifier *auth READ auth NOTIFY containerChanged)
    Q_PROPERTY(QString code READ code NOTIFY codeChanged)
    Q_PROPERTY(bool codeComplete READ codeComplete NOTIFY codeChanged)
    // The TV form: the keypad under the code boxes (the run's TV flag, as
    // the overlay's dialogs have it).
    Q_PROPERTY(bool tvLayout READ tvLayout NOTIFY containerChanged)

public:
    // For QML: the services come from the container once it is set.
    explicit LoginController(QObject *parent = nullptr);
    LoginController(AuthNotifier &auth, OverlayController &overlay, AppNotifier &app, UrlOpener *urlOpener,
                    QUrl webBaseUrl, QObject *parent = nullptr);
    ~LoginController() override;

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);
    AuthNotifier *auth() const { return _auth; }

    QString code() const { return _code; }
    bool codeComplete() const;
    bool tvLayout() const;

    // The code field's edit: takes the new digits and clears a shown error.
    Q_INVOKABLE void changeCode(const QString &code);
    // Sends the typed code, unless it is incomplete or a sign-in is running.
    Q_INVOKABLE void submit();
    Q_INVOKABLE void openHelpPage();
    Q_INVOKABLE void openSupportPage();

Q_SIGNALS:
    void containerChanged();
    void codeChanged();

private:
    void _attach(AuthNotifier &auth, OverlayController &overlay, AppNotifier &app, UrlOpener *urlOpener,
                 QUrl webBaseUrl);
    void _setCode(const QString &code);
    // Opens the session-end dialog for each message that current brings.
    void _showSessionEndDialogs(const AuthState &previous, const AuthState &current);
    void _onStateChanged(const AuthState &previous, const AuthState &current);
    QCoro::Task<> _showDevicePlayingDialog();
    QCoro::Task<> _showForceLogoutDialog(QString text);
    void _openUrl(const QString &path);

    QPointer<AppContainer> _container;
    QPointer<AuthNotifier> _auth;
    QPointer<OverlayController> _overlay;
    QPointer<AppNotifier> _app;
    UrlOpener *_urlOpener = nullptr;
    QUrl _webBaseUrl;
    QMetaObject::Connection _stateConnection;
    QString _code;
    // The dialogs belong to this screen; they do not outlive it. Closed
    // unanswered, their flows resume after this object is gone and change
    // nothing: the page goes once signed in, and a sign-in starts from a
    // state without the session-end message.
    ScreenDialogs _dialogs;
};
