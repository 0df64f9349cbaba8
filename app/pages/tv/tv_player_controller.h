#pragma once

#include "config/timings.h"
#include "pages/app_container.h"
#include "providers/playback_state_model.h"
#include "utils/clock.h"
#include "pages/playback_controls.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class AuthNotifier;
class OverlayController;
class OverlayRequest;
class PlaybackNotifier;
class TvBackgroundNotifier;

// The TV now-playing screen's logic. The control panel shows at start and on
// every key event (key-ups and repeats too), tap, panel button and stop of
// playback while it is hidden, and hides after Timings::tvControlsHide
// without any of them. While it is hidden the page holds the focus and a
// key-down of select, Enter or play/pause plays or pauses, left and right
// change the song; these keys are consumed, every other key passes on.
//
// The subscription and network dialogs follow the engine's flags on every
// change of its state: each opens whenever its flag is set and it is not
// shown, so one the user closed comes back with the next change. The network
// dialog is closed through its own request when the flag clears, so a dialog
// opened above it (the TV layout's subscription dialog) stays.
class TvPlayerController : public PlaybackControls {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    Q_PROPERTY(PlaybackStateModel *playback READ playback NOTIFY attached)
    // The route's argument: a lumolist's background image, or empty.
    Q_PROPERTY(QString initialBackgroundUrl READ initialBackgroundUrl WRITE setInitialBackgroundUrl NOTIFY
                   backgroundChanged)
    Q_PROPERTY(bool controlsVisible READ controlsVisible NOTIFY controlsVisibleChanged)
    // Empty: the page draws its gradient.
    Q_PROPERTY(QString backgroundUrl READ backgroundUrl NOTIFY backgroundChanged)
    Q_PROPERTY(bool backgroundIsVideo READ backgroundIsVideo NOTIFY backgroundChanged)
    Q_PROPERTY(QString playedTime READ playedTime NOTIFY timesChanged)
    Q_PROPERTY(QString totalTime READ totalTime NOTIFY timesChanged)

public:
    // What the quit buttons of the dialogs call after starting stopAndRelease.
    using QuitApplication = std::function<void()>;

    // The five bars of the playing indicator at their first drawing.
    static constexpr double initialIndicatorHeights[] = {0.4, 0.7, 0.5, 0.8, 0.3};
    static constexpr int indicatorBars = 5;

    // For QML: everything comes from the container once it is set.
    explicit TvPlayerController(QObject *parent = nullptr);
    // background may be null (no selection ever).
    TvPlayerController(PlaybackNotifier &playback, OverlayController &overlay, AuthNotifier *auth,
                       TvBackgroundNotifier *background, AppRouter *router, Clock &clock, const Timings &timings,
                       QuitApplication quit, QObject *parent = nullptr);
    ~TvPlayerController() override;

    AppContainer *container() const { return _container; }
    // Only the first container counts.
    void setContainer(AppContainer *container);

    PlaybackStateModel *playback() const;
    QString initialBackgroundUrl() const { return _initialBackgroundUrl; }
    void setInitialBackgroundUrl(const QString &url);
    bool controlsVisible() const { return _controlsVisible; }
    QString backgroundUrl() const;
    bool backgroundIsVideo() const;
    QString playedTime() const;
    QString totalTime() const;
    bool subscriptionDialogShown() const { return _subscriptionDialog != nullptr; }
    bool networkDialogShown() const { return _networkDialog != nullptr; }

    // The first address that is set: the selected background, the route's
    // argument, the song's cover; empty when none is.
    static QString chooseBackground(const std::optional<QString> &selected, const QString &initial,
                                    const QString &cover);
    // The height of indicator bar `bar` (0 to 4) at wall-clock time wallMs,
    // as a share of its full height: 0.2 to 0.8, one step every 100 ms.
    static double indicatorHeight(qint64 wallMs, int bar);
    // All five, for the view.
    Q_INVOKABLE static QVariantList indicatorHeights(double wallMs);
    // The subscription dialog's text, with the signed-in account when known.
    QString subscriptionMessage() const;

    // A key event the focused control did not consume; kind is "down",
    // "repeat" or "up". Answers whether it is consumed here.
    Q_INVOKABLE bool handleKey(int key, const QString &kind);
    // A tap anywhere or a panel button: shows the panel and starts the
    // countdown anew.
    Q_INVOKABLE void interact();
    Q_INVOKABLE void toggleShuffle();
    Q_INVOKABLE void toggleRepeat();
    Q_INVOKABLE void openBackgroundSettings();

Q_SIGNALS:
    void attached();
    void controlsVisibleChanged();
    void backgroundChanged();
    void timesChanged();
    // After the next frame, while the panel is shown: the play button takes
    // the focus unless it has it.
    void playButtonFocusRequested();
    // The panel went away: the page takes the focus, so keys reach it.
    void pageFocusRequested();

private:
    void _attach(PlaybackNotifier &playback, OverlayController &overlay, AuthNotifier *auth,
                 TvBackgroundNotifier *background, AppRouter *router, Clock &clock, const Timings &timings);
    void _onPlaybackChanged();
    void _resetHideTimer();
    void _setControlsVisible(bool visible);
    void _openSubscriptionDialog();
    void _openNetworkDialog();
    void _quit();

    QPointer<AppContainer> _container;
    QPointer<OverlayController> _overlay;
    QPointer<AuthNotifier> _auth;
    QPointer<TvBackgroundNotifier> _background;
    QPointer<AppRouter> _router;
    QuitApplication _quitApplication;
    std::unique_ptr<Timer> _hideTimer;
    std::chrono::milliseconds _hideDelay = Timings{}.tvControlsHide;

    QString _initialBackgroundUrl;
    bool _controlsVisible = true;
    bool _lastPlaying = false;
    QPointer<OverlayRequest> _subscriptionDialog;
    QPointer<OverlayRequest> _networkDialog;
};
