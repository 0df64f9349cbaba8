#pragma once

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>

#include <optional>
#include <stdexcept>

enum class ProcessingState { idle, loading, buffering, ready, completed };

enum class AudioErrorCode {
    // The stream could not be opened or read (HTTP 403/404, time-out, missing
    // file). The engine takes this as an expired stream address.
    source,
    // The stream opened but could not be decoded or played.
    playback,
};

// A failed setSources(). The message starts with "Source error" for
// AudioErrorCode::source, because the engine recognises an expired stream
// address by that text.
struct AudioPlayerException : std::runtime_error {
    AudioPlayerException(AudioErrorCode errorCode, const QString &text)
        : std::runtime_error(text.toStdString())
        , code(errorCode)
        , message(text)
    {
    }
    AudioErrorCode code;
    QString message;
};

// The gapless audio player: a list of children played one after another,
// the next child starting without a gap when the current one ends.
//
// States (processingState):
//   idle       -- nothing loaded: at start, after stop(), clear() or an error.
//   loading    -- setSources() is opening the initial child.
//   buffering  -- waiting for data; not a pause: the playing flag is unchanged.
//   ready      -- can play; plays when the playing flag is set.
//   completed  -- the last child ended. The playing flag stays true, because
//                 the engine detects the end of its queue by "completed and
//                 playing"; a player that dropped the flag here would look
//                 like an outside pause and the queue would never advance.
//
//   idle --setSources--> loading --> ready <--> buffering
//   ready --end of a child with a next one--> ready (currentIndex + 1)
//   ready --end of the last child--> completed
//   any --stop/clear/error--> idle
//
// The playing flag is the user's intent. It changes only through play(),
// pause() and stop(), or when the sound server pauses or resumes the stream
// from outside; never through buffering, the end of a stream or an error.
//
// Event rules every implementation keeps (the engine's guards rely on them):
//  1. Signals are delivered queued, in causal order, never from inside the
//     call that caused them. The engine publishes its own play or pause
//     before the player's event arrives, and so tells its own changes from
//     outside ones.
//  2. An awaited call (setSources, stop, clear) completes only after the
//     events it caused have been delivered, so they reach the engine while
//     its switching flag is still set.
//  3. A failed setSources() only throws; it does not also emit
//     errorOccurred, or both the retry path and the error path would start
//     songs.
//  4. Events still pending from before a stop(), clear() or setSources() are
//     dropped: an error of the old stream must not skip the new song.
//  5. No position event between the end of a child and the index change to
//     the next one, so a finished song's position is never the next one's.
class AudioPlayer : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Replaces every child and opens children[initialIndex] at
    // initialPositionMs. Completes when it is ready (or, for an empty list,
    // idle); throws AudioPlayerException when it cannot be opened.
    virtual QCoro::Task<> setSources(QList<QUrl> children, int initialIndex = 0, qint64 initialPositionMs = 0) = 0;

    // Edits of the children. A child added after the current one may be
    // picked up by the gapless hand-off; one added in the last moments of
    // the current child may be missed, and the player then completes.
    virtual void addSource(const QUrl &child) = 0;
    virtual void insertSource(int index, const QUrl &child) = 0;
    virtual void removeSource(int index) = 0;
    // Removes every child: currentIndex becomes none, the state idle. The
    // playing flag is kept.
    virtual QCoro::Task<> clear() = 0;
    virtual QList<QUrl> sources() const = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    // Playing flag false, state idle; the children are kept.
    virtual QCoro::Task<> stop() = 0;
    // Moves within the current child, or to the start position of another
    // child when index is given.
    virtual void seek(qint64 positionMs, std::optional<int> index = std::nullopt) = 0;

    virtual qint64 positionMs() const = 0;
    // None while the length of the current child is unknown.
    virtual std::optional<qint64> durationMs() const = 0;
    virtual ProcessingState processingState() const = 0;
    virtual std::optional<int> currentIndex() const = 0;
    virtual bool playing() const = 0;

Q_SIGNALS:
    void positionChanged(qint64 positionMs);
    void durationChanged(std::optional<qint64> durationMs);
    void currentIndexChanged(std::optional<int> index);
    void processingStateChanged(ProcessingState state);
    void playingChanged(bool playing);
    // Sent after every change of either the playing flag or the processing
    // state, carrying both.
    void playerStateChanged(bool playing, ProcessingState state);
    // A failure while playing (not while setSources() opens a child). The
    // player is idle afterwards and keeps its children.
    void errorOccurred(AudioErrorCode code, const QString &message);
};
