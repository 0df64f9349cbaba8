#pragma once

#include <QObject>
#include <QPointer>

#include <chrono>
#include <memory>

class Clock;
class PlaybackNotifier;
class Timer;

// What the countdown works with. The engine may go before the notifier;
// the clock outlives it.
struct AutoPlayEnvironment {
    PlaybackNotifier &playback;
    Clock &clock;
    std::chrono::milliseconds delay;
    // The auto-play setting as it is when the notifier is made; a later
    // change does not reach an existing countdown.
    bool enabled = true;
};

struct AutoPlayState {
    // The decision to start playback has been made (or was not needed).
    // Once true it stays true.
    bool completed = false;
};

// Starts the music by itself in a shop: after a quiet spell without user
// input, if nothing plays, it asks the engine to start. It decides once;
// after that (or from the start when the setting is off) it only reports
// that the decision is made. The countdown stops while the application is
// inactive (another window has the focus) or in the background, and starts
// over, in full, when it is active again.
class AutoPlayNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool completed READ completed NOTIFY completedChanged)

public:
    // Starts counting at once when the setting is on.
    explicit AutoPlayNotifier(AutoPlayEnvironment environment, QObject *parent = nullptr);
    ~AutoPlayNotifier() override;

    const AutoPlayState &state() const { return _state; }
    bool completed() const { return _state.completed; }

    // User input: the quiet spell starts again from now.
    void resetTimer();
    // The session ends: the countdown stops for good, undecided. Whoever
    // still holds the notifier holds one that never starts the music.
    void discard();
    bool discarded() const { return _discarded; }
    // The application's lifecycle, as QGuiApplication reports it (connected
    // at construction when there is one).
    void onApplicationStateChanged(Qt::ApplicationState state);

Q_SIGNALS:
    void completedChanged(bool completed);

private:
    void _startTimer();
    void _onTimeout();
    void _complete();

    QPointer<PlaybackNotifier> _playback;
    const std::chrono::milliseconds _delay;
    std::unique_ptr<Timer> _timer;
    AutoPlayState _state;
    bool _discarded = false;
};
