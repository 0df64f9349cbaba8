#pragma once

#include "platform/audio_player.h"

#include <QCoreApplication>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <coroutine>
#include <functional>

// An audio player driven by the test, keeping every event rule of the
// AudioPlayer contract: events are posted, never sent inside the call that
// caused them; awaited calls complete after their events; events pending
// from before a stop, clear or new sources are dropped; the playing flag is
// the caller's intent; the end of the last child is completed with the flag
// kept. Every call is recorded in `calls`.
class FakeAudioPlayer : public AudioPlayer {
public:
    QStringList calls;
    // Length reported for a child; children not listed have defaultDurationMs.
    QHash<QUrl, qint64> durations;
    qint64 defaultDurationMs = 180000;

    // --- driven by the test ---

    // setSources() fails for this child with a "Source error".
    void failLoad(const QUrl &child) { _failing.insert(child); }

    // The current child plays to its end: the next child becomes current,
    // or, after the last one, the player completes with the flag kept.
    void finishCurrent()
    {
        if (!_index)
            return;
        if (*_index + 1 < _children.size()) {
            setIndex(*_index + 1);
            _positionMs = 0;
            post([this, p = _positionMs] { Q_EMIT positionChanged(p); });
            return;
        }
        _positionMs = _durationMs.value_or(_positionMs);
        post([this, p = _positionMs] { Q_EMIT positionChanged(p); });
        setProcessing(ProcessingState::completed);
    }

    void advancePosition(qint64 byMs)
    {
        _positionMs += byMs;
        if (_durationMs)
            _positionMs = std::min(_positionMs, *_durationMs);
        post([this, p = _positionMs] { Q_EMIT positionChanged(p); });
    }

    // A failure while playing: the error, then idle; the children stay.
    void emitError(AudioErrorCode code, const QString &message)
    {
        post([this, code, message] { Q_EMIT errorOccurred(code, message); });
        setProcessing(ProcessingState::idle);
    }

    // The sound server pauses or resumes the stream.
    void outsidePause() { setPlaying(false); }
    void outsideResume() { setPlaying(true); }
    // The same, delivered before it returns (for tests of the engine's
    // listeners rather than of the player).
    void setPlayingFromOutside(bool on)
    {
        setPlaying(on);
        QCoreApplication::sendPostedEvents(this);
    }

    // --- the contract ---

    QCoro::Task<> setSources(QList<QUrl> children, int initialIndex = 0, qint64 initialPositionMs = 0) override
    {
        calls.append(QStringLiteral("setSources:%1@%2+%3").arg(children.size()).arg(initialIndex).arg(initialPositionMs));
        ++_generation;
        _children = children;
        if (children.isEmpty()) {
            setIndex(std::nullopt);
            setProcessing(ProcessingState::idle);
            co_await delivered();
            co_return;
        }
        initialIndex = std::clamp(initialIndex, 0, int(children.size()) - 1);
        setIndex(initialIndex);
        setProcessing(ProcessingState::loading);
        const QUrl child = children.at(initialIndex);
        if (_failing.contains(child)) {
            setProcessing(ProcessingState::idle);
            co_await delivered();
            throw AudioPlayerException(AudioErrorCode::source, QStringLiteral("Source error: cannot open ") + child.toString());
        }
        _positionMs = initialPositionMs;
        post([this, p = _positionMs] { Q_EMIT positionChanged(p); });
        setProcessing(ProcessingState::ready);
        co_await delivered();
    }

    void addSource(const QUrl &child) override
    {
        calls.append(QStringLiteral("addSource:") + child.toString());
        _children.append(child);
    }

    void insertSource(int index, const QUrl &child) override
    {
        calls.append(QStringLiteral("insertSource:%1:").arg(index) + child.toString());
        index = std::clamp(index, 0, int(_children.size()));
        _children.insert(index, child);
        if (_index && index <= *_index)
            setIndex(*_index + 1, false);
    }

    // Removing the current child keeps playing the same position of the
    // list, now the next child.
    void removeSource(int index) override
    {
        calls.append(QStringLiteral("removeSource:%1").arg(index));
        if (index < 0 || index >= _children.size())
            return;
        _children.removeAt(index);
        if (!_index)
            return;
        if (_children.isEmpty())
            setIndex(std::nullopt);
        else if (index < *_index)
            setIndex(*_index - 1, false);
        else if (*_index >= _children.size())
            setIndex(int(_children.size()) - 1);
        else if (index == *_index)
            refreshDuration();
    }

    QCoro::Task<> clear() override
    {
        calls.append(QStringLiteral("clear"));
        ++_generation;
        _children.clear();
        setIndex(std::nullopt);
        setProcessing(ProcessingState::idle);
        co_await delivered();
    }

    QList<QUrl> sources() const override { return _children; }

    void play() override
    {
        calls.append(QStringLiteral("play"));
        setPlaying(true);
    }

    void pause() override
    {
        calls.append(QStringLiteral("pause"));
        setPlaying(false);
    }

    QCoro::Task<> stop() override
    {
        calls.append(QStringLiteral("stop"));
        ++_generation;
        setPlaying(false);
        setProcessing(ProcessingState::idle);
        co_await delivered();
    }

    void seek(qint64 positionMs, std::optional<int> index = std::nullopt) override
    {
        calls.append(QStringLiteral("seek:%1").arg(positionMs) + (index ? QStringLiteral("@%1").arg(*index) : QString()));
        if (index && *index >= 0 && *index < _children.size() && index != _index)
            setIndex(*index);
        _positionMs = std::max<qint64>(0, positionMs);
        if (_durationMs)
            _positionMs = std::min(_positionMs, *_durationMs);
        post([this, p = _positionMs] { Q_EMIT positionChanged(p); });
        if (_processing == ProcessingState::completed)
            setProcessing(ProcessingState::ready);
    }

    qint64 positionMs() const override { return _positionMs; }
    std::optional<qint64> durationMs() const override { return _durationMs; }
    ProcessingState processingState() const override { return _processing; }
    std::optional<int> currentIndex() const override { return _index; }
    bool playing() const override { return _playing; }

private:
    // Resumes the awaiting call from the event queue, behind every event
    // posted before it. It is not tied to the player's generation (an
    // awaited call always completes) and resumes through the application
    // object, so a player destroyed meanwhile does not strand the caller.
    struct Delivered {
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> handle) const
        {
            QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
        }
        void await_resume() const noexcept {}
    };
    static Delivered delivered() { return {}; }

    // Events of the stream are dropped when a stop, clear or new sources
    // came after them; changes of the intent are always delivered.
    void post(std::function<void()> event, bool ofTheStream = true)
    {
        QMetaObject::invokeMethod(
            this,
            [this, generation = _generation, ofTheStream, event = std::move(event)] {
                if (!ofTheStream || generation == _generation)
                    event();
            },
            Qt::QueuedConnection);
    }

    void setPlaying(bool on)
    {
        if (_playing == on)
            return;
        _playing = on;
        post([this, on, state = _processing] {
            Q_EMIT playingChanged(on);
            Q_EMIT playerStateChanged(on, state);
        }, false);
    }

    void setProcessing(ProcessingState state)
    {
        if (_processing == state)
            return;
        _processing = state;
        post([this, state, on = _playing] {
            Q_EMIT processingStateChanged(state);
            Q_EMIT playerStateChanged(on, state);
        });
    }

    // A new current child also brings its length.
    void setIndex(std::optional<int> index, bool newChild = true)
    {
        if (_index == index)
            return;
        _index = index;
        post([this, index] { Q_EMIT currentIndexChanged(index); });
        if (newChild)
            refreshDuration();
    }

    void refreshDuration()
    {
        std::optional<qint64> length;
        if (_index)
            length = durations.value(_children.at(*_index), defaultDurationMs);
        if (length != _durationMs) {
            _durationMs = length;
            post([this, length] { Q_EMIT durationChanged(length); });
        }
    }

    QList<QUrl> _children;
    QSet<QUrl> _failing;
    std::optional<int> _index;
    std::optional<qint64> _durationMs;
    qint64 _positionMs = 0;
    ProcessingState _processing = ProcessingState::idle;
    bool _playing = false;
    quint64 _generation = 0;
};
