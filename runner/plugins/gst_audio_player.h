#pragma once

#include "platform/audio_player.h"
#include "plugins/gst_child_list.h"

#include <QTimer>

#include <gst/gst.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>

// The gapless audio player of the Linux host, on one GStreamer playbin.
//
// The children are handed to playbin one by one: setSources() opens one,
// and playbin's about-to-finish (on a streaming thread) takes the next from
// the shared GstChildList. The next child becomes current when its stream
// reaches the sink (STREAM_START), not when it is handed over.
//
// Every bus message is taken by a sync handler on the thread that posts it,
// tagged with the pipeline run it belongs to and posted to this object; the
// UI thread then updates the state and posts the player's events, so none
// is ever sent from inside a call. A stop, clear, new sources or a reopen
// starts a new run: what the previous one posted is dropped on arrival.
//
// A stop or clear takes the pipeline to READY, not NULL: the streaming
// threads end and the audio output is let go (playbin's sink goes to NULL
// with the stream), while playbin keeps the elements it built, so the next
// song (the engine stops before each one) opens without building them
// again. Only an error takes it to NULL.
//
// Interpretations of the contract where playbin differs from a list that
// can be edited freely:
//  - a child handed over cannot be taken back: removing it (or seeking
//    while it waits to become current) reopens the current child at its
//    position, so the removed child is not heard (or, when its stream had
//    just started, is cut off at once);
//  - removing the current child opens the child that takes its index (the
//    last one when it was last), at its start;
//  - a child inserted right after the current one once the next one has
//    been handed over is skipped, as a child added too late is missed;
//  - a load overtaken by another setSources(), stop(), clear() or the
//    player's end completes without an error: its caller was overtaken.
class GstAudioPlayer : public AudioPlayer {
    Q_OBJECT
public:
    // sink: a gst-launch description of the audio sink ("autoaudiosink",
    // "fakesink sync=true"); an unusable one falls back to autoaudiosink.
    explicit GstAudioPlayer(const QString &sink, QObject *parent = nullptr);
    // The same with a sink element made by the caller (a benchmark's
    // appsink); takes its floating reference.
    explicit GstAudioPlayer(GstElement *sink, QObject *parent = nullptr);
    ~GstAudioPlayer() override;

    QCoro::Task<> setSources(QList<QUrl> children, int initialIndex = 0, qint64 initialPositionMs = 0) override;
    void addSource(const QUrl &child) override;
    void insertSource(int index, const QUrl &child) override;
    void removeSource(int index) override;
    QCoro::Task<> clear() override;
    QList<QUrl> sources() const override { return _children.urls(); }

    void play() override;
    void pause() override;
    QCoro::Task<> stop() override;
    void seek(qint64 positionMs, std::optional<int> index = std::nullopt) override;

    qint64 positionMs() const override { return _positionMs; }
    std::optional<qint64> durationMs() const override { return _durationMs; }
    ProcessingState processingState() const override { return _processing; }
    std::optional<int> currentIndex() const override { return _index; }
    bool playing() const override { return _playing; }

    // A child that has not become ready after this long fails with a
    // "Source error" (a server that accepts the connection and then says
    // nothing would otherwise hold the load forever).
    void setOpenTimeout(std::chrono::milliseconds timeout) { _openTimeout.setInterval(timeout); }

    static constexpr std::chrono::milliseconds positionInterval{200};

    // playbin's flags. Audio only: cover art in the tags must not bring up a
    // video sink. Download: each child is fetched into a file that its
    // demuxer reads at will, as it reads a local file. Streamed through,
    // Ogg/Vorbis never learns its length (its one estimate, from the first
    // pages' bitrate, can be a third of the song), and other formats only
    // estimate it. No soft volume: the player never changes the volume, and
    // GStreamer 1.22's playsink never releases the volume element it builds
    // for it (one element and its two pads per player).
    static constexpr const char *playbinFlags = "audio+download";

private:
    struct LoadWait;
    struct LoadSettled;
    using HeldMessage = std::shared_ptr<GstMessage>;

    void _build(GstElement *sink);
    static GstBusSyncReply _onSyncMessage(GstBus *bus, GstMessage *message, gpointer self);
    static void _onAboutToFinish(GstElement *playbin, gpointer self);

    // Pipeline runs
    // Ends the current run: the pipeline goes to state, READY or NULL (either
    // joins its streaming threads), and what the run posted is dropped from
    // then on.
    void _teardown(GstState state);
    void _open(int index, qint64 positionMs, bool newChild);
    void _applyTarget();
    void _becomeReady();
    void _fail(AudioErrorCode code, const QString &message, std::optional<GstChildList::Id> becomesCurrent = std::nullopt);
    void _settleLoad(std::optional<AudioPlayerException> failure);

    // Bus messages, on the UI thread
    void _onMessage(GstMessage *message);
    void _onAsyncDone();
    void _onBuffering(int percent);
    void _onStreamStart(GstChildList::Id id, bool handedOver);
    void _onEos();
    void _onError(GstMessage *message);
    void _onRequestState(GstState state);
    void _onPositionTick();

    bool _startSeek(qint64 positionMs);
    std::optional<qint64> _queryPositionMs() const;
    void _refreshDuration();
    void _refreshIndex();

    // Event posting, as FakeAudioPlayer does it: stream events carry the run
    // and are dropped when a newer run began; changes of the intent always
    // arrive.
    void _post(std::function<void()> event, bool ofTheStream = true);
    void _setPlaying(bool on);
    void _setProcessing(ProcessingState state);
    void _setIndex(std::optional<int> index);
    void _setDuration(std::optional<qint64> durationMs);
    void _setPosition(qint64 positionMs, bool always = false);

    GstElement *_pipeline = nullptr;
    gulong _aboutToFinishHandler = 0;
    GstChildList _children;
    // Bumped on the UI thread after the streaming threads of a run were
    // joined; read by the sync handler to tag messages.
    std::atomic<quint64> _run{0};

    std::optional<GstChildList::Id> _currentId;
    std::optional<int> _index;
    std::optional<qint64> _durationMs;
    qint64 _positionMs = 0;
    ProcessingState _processing = ProcessingState::idle;
    bool _playing = false;

    // Within a run
    bool _prerolled = false;
    int _bufferingPercent = 100;
    bool _seekInFlight = false;
    std::optional<qint64> _pendingSeekMs;
    std::shared_ptr<LoadWait> _load;

    QTimer _positionTimer;
    QTimer _openTimeout;
};
