#pragma once

#include "platform/audio_player.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <memory>

// What the contract needs around a player: children it can and cannot play,
// and a way to bring the current child to its end (the fake ends it at once,
// a real player seeks close to the end of a short file).
class AudioPlayerHarness {
public:
    virtual ~AudioPlayerHarness() = default;
    // Why the contract cannot run here (a missing encoder), or empty.
    virtual QString unavailable() { return {}; }
    virtual AudioPlayer &player() = 0;
    virtual QUrl playable(int n) = 0;
    // The real length of every playable child.
    virtual qint64 playableLengthMs() = 0;
    virtual QUrl unplayable() = 0;
    virtual void endCurrentChild() = 0;
    // Lets the current child play on for about that long (real time for a
    // real player).
    virtual void playOn(qint64 ms) = 0;
};

using AudioPlayerHarnessFactory = std::function<std::unique_ptr<AudioPlayerHarness>()>;

// The event rules of AudioPlayer, run against any implementation.
class AudioPlayerContract : public QObject {
    Q_OBJECT
public:
    explicit AudioPlayerContract(AudioPlayerHarnessFactory factory)
        : _factory(std::move(factory))
    {
    }

private Q_SLOTS:
    void init();
    void cleanup();

    void eventsComeAfterTheCall_data();
    void eventsComeAfterTheCall();
    void awaitedCallsCompleteAfterTheirEvents_data();
    void awaitedCallsCompleteAfterTheirEvents();
    void failedLoadOnlyThrows();
    void endOfLastChildIsCompletedWhilePlaying();
    void childAddedWhilePlayingIsPlayedNext();
    void lengthAndPositionAreTheChilds();
    void clearKeepsTheIntent();

private:
    AudioPlayer &player() { return _harness->player(); }
    void loadAndPlay(QList<QUrl> children);
    void settle();

    AudioPlayerHarnessFactory _factory;
    std::unique_ptr<AudioPlayerHarness> _harness;
    QStringList _events;
    QList<std::optional<qint64>> _lengths;
};
