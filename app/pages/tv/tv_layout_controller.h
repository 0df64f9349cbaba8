#pragma once

#include "models/user.h"
#include "pages/nav_entry.h"
#include "pages/app_container.h"
#include "services/window/keyboard_hub.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AppRouter;
class AuthNotifier;
class AutoPlayNotifier;
class OverlayController;
class OverlayRequest;
class PlaybackNotifier;

// The TV route's frame: the rail beside the content (home or account), the
// remote's keys, the exit and subscription dialogs, and the jump to the TV
// player when playback starts. The view asks it what a key or a rail item
// does and moves the focus where its signals say.
//
// Rail: 플레이어 (opens the TV player), 홈 (content 0), 계정 정보 (content 1,
// then the logout button once a frame has passed), 종료 (the exit dialog).
// The highlighted item is 홈 on content 0 and 계정 정보 on content 1.
//
// While it lives it holds the auto-play countdown; keys that no control of
// the layout used restart it (keySeen).
class TvLayoutController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(int selectedNavIndex READ selectedNavIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QList<NavEntry> navItems READ navItems CONSTANT)

public:
    enum NavItem { PlayerItem = 0, HomeItem = 1, AccountItem = 2, ExitItem = 3 };
    Q_ENUM(NavItem)
    static constexpr int navCount = 4;
    static constexpr int homeContent = 0;
    static constexpr int accountContent = 1;

    // Ends the application; the quit paths start the player's release first.
    using QuitApplication = std::function<void()>;

    // For QML: everything comes from the container once it is set.
    explicit TvLayoutController(QObject *parent = nullptr);
    TvLayoutController(AppRouter &router, PlaybackNotifier &playback, OverlayController &overlay,
                       std::shared_ptr<AutoPlayNotifier> autoPlay, AuthNotifier *auth, QuitApplication quit,
                       QObject *parent = nullptr);
    // The dialogs it opened go with it.
    ~TvLayoutController() override;

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);

    int currentIndex() const { return _currentIndex; }
    int selectedNavIndex() const { return _currentIndex == accountContent ? AccountItem : HomeItem; }
    // label and icon (code point) of each rail item, top first.
    QList<NavEntry> navItems() const;
    bool subscriptionDialogShown() const { return _subscriptionDialog != nullptr; }
    bool exitDialogShown() const { return _exitDialog != nullptr; }
    AutoPlayNotifier *autoPlay() const { return _autoPlay.get(); }

    // "down", "repeat" or "up", as TvFocusable's key filter names them.
    static std::optional<KeyEventKind> kindNamed(const QString &kind);

    // A key on the rail item navIndex (-1: none holds the focus). True when
    // it was used: up and down move along the rail (kept at its ends), right
    // goes into the content.
    Q_INVOKABLE bool handleNavKey(int navIndex, int key, const QString &kind);
    // Select or Enter on a rail item.
    Q_INVOKABLE void selectNav(int navIndex);
    // The remote's media keys and Space, wherever the focus is in the layout;
    // true when the key was one of them.
    Q_INVOKABLE bool handleMediaKey(int key, const QString &kind);
    // The back key: the account content returns home, home asks to quit.
    Q_INVOKABLE void handleBack();
    // Any key that reached the layout unused.
    Q_INVOKABLE void keySeen();

Q_SIGNALS:
    void attached();
    void currentIndexChanged();
    // The view gives that rail item the focus.
    void navFocusRequested(int navIndex);
    // Into the home content (its first card).
    void contentFocusRequested();
    // The account content's logout button; afterFrame: once the next frame
    // has been drawn (the content was just switched).
    void accountFocusRequested(bool afterFrame);

private:
    void _attach(AppRouter &router, PlaybackNotifier &playback, OverlayController &overlay,
                 std::shared_ptr<AutoPlayNotifier> autoPlay, AuthNotifier *auth);
    void _setIndex(int index);
    void _onPlayingChanged(bool playing);
    void _onSubscriptionChanged();
    void _openExitDialog();
    void _openSubscriptionDialog();
    bool _playerShown() const;
    void _quit();

    QPointer<AppContainer> _container;
    QPointer<AppRouter> _router;
    QPointer<PlaybackNotifier> _playback;
    QPointer<OverlayController> _overlay;
    QPointer<AuthNotifier> _auth;
    std::shared_ptr<AutoPlayNotifier> _autoPlay;
    QuitApplication _quitApplication;

    int _currentIndex = homeContent;
    bool _playing = false;
    bool _lastSubscriptionExpired = false;
    QPointer<OverlayRequest> _exitDialog;
    QPointer<OverlayRequest> _subscriptionDialog;
};
