#pragma once

#include "pages/app_container.h"
#include "providers/playback_notifier.h"
#include "pages/playback_controls.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>

class AppNotifier;
class AuthNotifier;
class OverlayController;
class OverlayRequest;
class StoreNotifier;

// The desktop player screen's logic: the lyrics and like switches, the seek,
// the skip, and the subscription and network dialogs that the engine's flags
// call for. Neither dialog can be dismissed (the back key leaves it open):
// the subscription dialog closes through its buttons, the network dialog
// through its quit button or when the engine leaves its network-loss mode.
// Each opens at every change of the engine's state that finds its flag
// raised and the dialog not shown, so the player never waits behind a
// dialog that went. The network dialog is closed through its own request,
// so a dialog opened above it is never closed by mistake. Play, next and
// previous are the shared PlaybackControls.
class PlayerPageController : public PlaybackControls {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    Q_PROPERTY(PlaybackStateModel *playback READ playback NOTIFY attached)
    Q_PROPERTY(bool showLyrics READ showLyrics NOTIFY showLyricsChanged)
    Q_PROPERTY(bool isLiked READ isLiked NOTIFY isLikedChanged)
    // The store state's name and mood; empty without a store (the page then
    // shows "매장" and "잔잔한").
    Q_PROPERTY(QString storeName READ storeName NOTIFY storeChanged)
    Q_PROPERTY(QString storeMood READ storeMood NOTIFY storeChanged)

public:
    // What the quit buttons of the dialogs call after starting stopAndRelease.
    using QuitApplication = std::function<void()>;

    // For QML: everything comes from the container once it is set.
    explicit PlayerPageController(QObject *parent = nullptr);
    PlayerPageController(PlaybackNotifier &playback, OverlayController &overlay, AppNotifier *toast,
                         AuthNotifier *auth, AppRouter *router, QuitApplication quit,
                         StoreNotifier *store = nullptr, QObject *parent = nullptr);
    ~PlayerPageController() override;

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);

    PlaybackStateModel *playback() const { return _playback ? _playback->stateModel() : nullptr; }
    bool showLyrics() const { return _showLyrics; }
    bool isLiked() const { return _isLiked; }
    QString storeName() const;
    QString storeMood() const;
    bool subscriptionDialogShown() const { return _subscriptionDialog != nullptr; }
    bool networkDialogShown() const { return _networkDialog != nullptr; }

    // The subscription dialog's text, with the signed-in account when known.
    // A position in seconds as the player shows it (3:07).
    Q_INVOKABLE QString formatSeconds(int seconds) const;

    Q_INVOKABLE void toggleLyrics();
    Q_INVOKABLE void toggleLike();
    Q_INVOKABLE void skipSong();
    Q_INVOKABLE void seek(double percent);
    Q_INVOKABLE void toggleShuffle();
    Q_INVOKABLE void toggleRepeat();
    Q_INVOKABLE void openBackgroundSettings();
    Q_INVOKABLE void openQueue();

Q_SIGNALS:
    void attached();
    void storeChanged();
    void showLyricsChanged();
    void isLikedChanged();

private:
    void _attach(PlaybackNotifier &playback, OverlayController &overlay, AppNotifier *toast, AuthNotifier *auth,
                 AppRouter *router, StoreNotifier *store);
    void _onStateChanged();
    void _onEngineChanged();
    void _openSubscriptionDialog();
    void _openNetworkDialog();
    void _quit();

    QPointer<AppContainer> _container;
    QPointer<OverlayController> _overlay;
    QPointer<AppNotifier> _toast;
    QPointer<AuthNotifier> _auth;
    QPointer<AppRouter> _router;
    QuitApplication _quitApplication;
    QPointer<StoreNotifier> _store;

    bool _showLyrics = false;
    bool _isLiked = false;
    QPointer<OverlayRequest> _subscriptionDialog;
    QPointer<OverlayRequest> _networkDialog;
    bool _quitting = false;
    QString _lastError;
    QString _lastSongId;
};
