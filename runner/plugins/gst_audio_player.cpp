#include "plugins/gst_audio_player.h"

#include "plugins/gst_download_files.h"
#include "plugins/gst_exact_clip.h"
#include "plugins/gst_mp4_gapless.h"
#include "plugins/gst_removed_combiners.h"
#include "utils/log.h"

#include <QCoreApplication>

#include <algorithm>
#include <coroutine>

using namespace Qt::StringLiterals;

namespace {

constexpr std::chrono::milliseconds defaultOpenTimeout{20000};

std::optional<qint64> toMs(gint64 ns)
{
    if (ns < 0)
        return std::nullopt;
    return ns / qint64(GST_MSECOND);
}

// Resumes the awaiting call from the event queue, behind every event posted
// before it, through the application object: a player destroyed meanwhile
// does not strand its caller.
struct Delivered {
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> handle) const
    {
        QMetaObject::invokeMethod(QCoreApplication::instance(), [handle] { handle.resume(); }, Qt::QueuedConnection);
    }
    void await_resume() const noexcept {}
};

Delivered delivered()
{
    return {};
}

} // namespace

// The load a setSources() waits for. The UI thread settles it (ready, an
// error, overtaken) and the caller resumes from the event queue behind the
// events the load caused.
struct GstAudioPlayer::LoadWait {
    std::coroutine_handle<> waiter;
    bool settled = false;
    std::optional<AudioPlayerException> failure;
};

struct GstAudioPlayer::LoadSettled {
    std::shared_ptr<LoadWait> load;
    bool await_ready() const noexcept { return load->settled; }
    void await_suspend(std::coroutine_handle<> handle) const noexcept { load->waiter = handle; }
    void await_resume() const noexcept {}
};

GstAudioPlayer::GstAudioPlayer(const QString &sink, QObject *parent)
    : AudioPlayer(parent)
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    GError *error = nullptr;
    GstElement *element = gst_parse_bin_from_description(sink.toUtf8().constData(), TRUE, &error);
    if (error) {
        qCWarning(lcPlayback).noquote()
            << u"[Audio] 오디오 출력 설정 오류 (%1): %2"_s.arg(sink, QString::fromUtf8(error->message));
        g_clear_error(&error);
    }
    if (!element) {
        qCWarning(lcPlayback) << "[Audio] 오디오 출력을 만들 수 없어 autoaudiosink 사용";
        element = gst_element_factory_make("autoaudiosink", nullptr);
    }
    _build(element);
}

GstAudioPlayer::GstAudioPlayer(GstElement *sink, QObject *parent)
    : AudioPlayer(parent)
{
    if (!gst_is_initialized())
        gst_init(nullptr, nullptr);
    _build(sink);
}

void GstAudioPlayer::_build(GstElement *sink)
{
    _positionTimer.setInterval(positionInterval);
    connect(&_positionTimer, &QTimer::timeout, this, &GstAudioPlayer::_onPositionTick);
    _openTimeout.setSingleShot(true);
    _openTimeout.setInterval(defaultOpenTimeout);
    connect(&_openTimeout, &QTimer::timeout, this, [this] {
        if (_processing == ProcessingState::loading)
            _fail(AudioErrorCode::source, u"Source error: the stream did not open in time"_s);
    });

    _pipeline = gst_element_factory_make("playbin", nullptr);
    if (!_pipeline) {
        qCWarning(lcPlayback) << "[Audio] GStreamer playbin 없음: 재생할 수 없음";
        if (sink)
            gst_object_unref(gst_object_ref_sink(sink));
        return;
    }
    gst_object_ref_sink(_pipeline);
    gst_util_set_object_arg(G_OBJECT(_pipeline), "flags", playbinFlags);
    unlinkDownloadFilesOnCreation(_pipeline);
    trimMp4Gaplessly(_pipeline);
    clipDecodedAudioExactly(_pipeline);
    keepRemovedCombinersStopped(_pipeline);
    if (sink)
        g_object_set(_pipeline, "audio-sink", sink, nullptr);
    _aboutToFinishHandler = g_signal_connect(_pipeline, "about-to-finish", G_CALLBACK(&GstAudioPlayer::_onAboutToFinish), this);
    GstBus *bus = gst_element_get_bus(_pipeline);
    gst_bus_set_sync_handler(bus, &GstAudioPlayer::_onSyncMessage, this, nullptr);
    gst_object_unref(bus);
}

GstAudioPlayer::~GstAudioPlayer()
{
    _positionTimer.stop();
    _openTimeout.stop();
    if (_pipeline) {
        // NULL joins every streaming thread; after it nothing but this
        // thread posts to the bus, and what it posted is dropped with this
        // object's pending events.
        gst_element_set_state(_pipeline, GST_STATE_NULL);
        GstBus *bus = gst_element_get_bus(_pipeline);
        gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
        gst_object_unref(bus);
        g_signal_handler_disconnect(_pipeline, _aboutToFinishHandler);
        gst_object_unref(_pipeline);
        _pipeline = nullptr;
    }
    _settleLoad(std::nullopt);
}

// --- streaming threads ------------------------------------------------------

GstBusSyncReply GstAudioPlayer::_onSyncMessage(GstBus *, GstMessage *message, gpointer data)
{
    auto *self = static_cast<GstAudioPlayer *>(data);
    // Every message ends here (the bus queues none), and a message the
    // handler drops is the handler's to release: this reference goes at the
    // return, or travels to the UI thread with the ones it needs. Each
    // message kept alive would keep its source element alive with it.
    HeldMessage held(message, &gst_message_unref);
    const bool fromPipeline = GST_MESSAGE_SRC(message) == GST_OBJECT_CAST(self->_pipeline);
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_STREAM_START: {
        if (!fromPipeline)
            return GST_BUS_DROP;
        // Read here, in stream order: by the time the UI thread sees the
        // message, the next hand-over may already have happened.
        // A handed-over child stays pending in the list until _onStreamStart
        // acknowledges it: positions until then belong to it already, and
        // edits and seeks must still treat it as handed over.
        const auto start = self->_children.streamStarted();
        if (!start)
            return GST_BUS_DROP;
        const quint64 run = self->_run.load();
        QMetaObject::invokeMethod(
            self,
            [self, run, start = *start] {
                if (run == self->_run.load())
                    self->_onStreamStart(start.id, start.handedOver);
            },
            Qt::QueuedConnection);
        return GST_BUS_DROP;
    }
    case GST_MESSAGE_EOS:
    case GST_MESSAGE_ASYNC_DONE:
    case GST_MESSAGE_STATE_CHANGED:
        if (!fromPipeline)
            return GST_BUS_DROP;
        break;
    case GST_MESSAGE_ERROR:
    case GST_MESSAGE_WARNING:
    case GST_MESSAGE_BUFFERING:
    case GST_MESSAGE_DURATION_CHANGED:
    case GST_MESSAGE_REQUEST_STATE:
        break;
    default:
        return GST_BUS_DROP;
    }
    const quint64 run = self->_run.load();
    QMetaObject::invokeMethod(
        self,
        [self, run, held] {
            if (run == self->_run.load())
                self->_onMessage(held.get());
        },
        Qt::QueuedConnection);
    return GST_BUS_DROP;
}

void GstAudioPlayer::_onAboutToFinish(GstElement *playbin, gpointer data)
{
    auto *self = static_cast<GstAudioPlayer *>(data);
    if (const auto uri = self->_children.handOverNext())
        g_object_set(playbin, "uri", uri->constData(), nullptr);
}

// --- the contract ---------------------------------------------------------------

QCoro::Task<> GstAudioPlayer::setSources(QList<QUrl> children, int initialIndex, qint64 initialPositionMs)
{
    _settleLoad(std::nullopt);
    if (children.isEmpty()) {
        _teardown(GST_STATE_READY);
        _children.replace(children);
        _currentId.reset();
        _setIndex(std::nullopt);
        _setDuration(std::nullopt);
        _setProcessing(ProcessingState::idle);
        co_await delivered();
        co_return;
    }
    _teardown(GST_STATE_READY);
    _children.replace(children);
    auto load = std::make_shared<LoadWait>();
    _load = load;
    _open(std::clamp(initialIndex, 0, int(children.size()) - 1), std::max<qint64>(0, initialPositionMs), true);
    // A local awaiter: GCC 12 destroys a braced temporary inside co_await twice.
    const LoadSettled settled{load};
    co_await settled;
    // The player may be gone by now: only the load is read.
    if (load->failure)
        throw *load->failure;
}

void GstAudioPlayer::addSource(const QUrl &child)
{
    _children.insert(_children.size(), child);
}

void GstAudioPlayer::insertSource(int index, const QUrl &child)
{
    _children.insert(index, child);
    _refreshIndex();
}

void GstAudioPlayer::removeSource(int index)
{
    if (index < 0 || index >= _children.size())
        return;
    const bool current = _index == index;
    const bool handedOver = _children.removeAt(index);

    if (current) {
        const int left = _children.size();
        if (left == 0) {
            _teardown(GST_STATE_READY);
            _currentId.reset();
            _setIndex(std::nullopt);
            _setDuration(std::nullopt);
            _setProcessing(ProcessingState::idle);
            // A load of the child just removed has nothing left to wait for.
            _settleLoad(std::nullopt);
            return;
        }
        const int next = std::min(index, left - 1);
        if (_processing == ProcessingState::idle) {
            _currentId = _children.idAt(next);
            _refreshIndex();
            _setDuration(std::nullopt);
            return;
        }
        _teardown(GST_STATE_READY);
        _open(next, 0, true);
        return;
    }
    _refreshIndex();
    if (handedOver && _index) {
        // playbin has the removed child's address already and would play it
        // next (or has just started it): reopen the current child where it
        // is instead. Once the removed child started, the pipeline's
        // position is that child's; the last one reported is the current's.
        std::optional<qint64> at = _queryPositionMs();
        if (_children.handOverStarted())
            at.reset();
        _teardown(GST_STATE_READY);
        _open(*_index, at.value_or(_positionMs), false);
    }
}

QCoro::Task<> GstAudioPlayer::clear()
{
    _settleLoad(std::nullopt);
    _teardown(GST_STATE_READY);
    _children.clear();
    _currentId.reset();
    _setIndex(std::nullopt);
    _setDuration(std::nullopt);
    _setProcessing(ProcessingState::idle);
    co_await delivered();
}

void GstAudioPlayer::play()
{
    _setPlaying(true);
    _applyTarget();
}

void GstAudioPlayer::pause()
{
    _setPlaying(false);
    _applyTarget();
    if (_processing == ProcessingState::ready && !_children.handOverStarted()) {
        // Checked again after the query, as in _onPositionTick.
        const std::optional<qint64> position = _queryPositionMs();
        if (position && !_children.handOverStarted())
            _setPosition(*position);
    }
}

QCoro::Task<> GstAudioPlayer::stop()
{
    _settleLoad(std::nullopt);
    _teardown(GST_STATE_READY);
    _setPlaying(false);
    _setProcessing(ProcessingState::idle);
    co_await delivered();
}

void GstAudioPlayer::seek(qint64 positionMs, std::optional<int> index)
{
    positionMs = std::max<qint64>(0, positionMs);
    if (index && (*index < 0 || *index >= _children.size()))
        index.reset();

    if (index && index != _index) {
        if (_processing == ProcessingState::idle) {
            _currentId = _children.idAt(*index);
            _refreshIndex();
            _setDuration(std::nullopt);
            _setPosition(positionMs, true);
            return;
        }
        _teardown(GST_STATE_READY);
        _open(*index, positionMs, true);
        return;
    }

    switch (_processing) {
    case ProcessingState::idle:
        _setPosition(positionMs, true);
        return;
    case ProcessingState::loading:
        // Applied once the child has prerolled.
        _pendingSeekMs = positionMs;
        _setPosition(positionMs, true);
        return;
    case ProcessingState::ready:
    case ProcessingState::buffering:
    case ProcessingState::completed:
        break;
    }
    if (_children.handOverPending() && _index) {
        // A flushing seek now would land in the child already handed over;
        // reopening the current one takes the hand-over back.
        _teardown(GST_STATE_READY);
        _open(*_index, positionMs, false);
        return;
    }
    _setPosition(positionMs, true);
    // While one seek is on its way, only the latest target is kept (a
    // dragged slider asks for many).
    if (_seekInFlight)
        _pendingSeekMs = positionMs;
    else
        _startSeek(positionMs);
    if (_processing == ProcessingState::completed) {
        _setProcessing(ProcessingState::ready);
        _applyTarget();
    }
}

// --- pipeline runs --------------------------------------------------------------

void GstAudioPlayer::_teardown(GstState state)
{
    _positionTimer.stop();
    _openTimeout.stop();
    if (_pipeline)
        gst_element_set_state(_pipeline, state);
    // The streaming threads of the run are joined: from here on, whatever
    // they posted is of an earlier run.
    ++_run;
    _children.endRun();
    _prerolled = false;
    _bufferingPercent = 100;
    _seekInFlight = false;
    _pendingSeekMs.reset();
}

void GstAudioPlayer::_open(int index, qint64 positionMs, bool newChild)
{
    _children.beginRun(index);
    _currentId = _children.idAt(index);
    _refreshIndex();
    if (newChild)
        _setDuration(std::nullopt);
    _setPosition(positionMs, true);
    if (positionMs > 0)
        _pendingSeekMs = positionMs;
    _setProcessing(ProcessingState::loading);

    const quint64 run = _run.load();
    const auto failLater = [this, run](AudioErrorCode code, QString message) {
        // Behind any error message the pipeline posted meanwhile, which
        // then fails the open with its own text.
        QMetaObject::invokeMethod(
            this,
            [this, run, code, message] {
                if (run == _run.load() && _processing == ProcessingState::loading)
                    _fail(code, message);
            },
            Qt::QueuedConnection);
    };
    if (!_pipeline) {
        failLater(AudioErrorCode::playback, u"Playback error: GStreamer playbin is not available"_s);
        return;
    }
    g_object_set(_pipeline, "uri", _children.uriAt(index).constData(), nullptr);
    _openTimeout.start();
    if (gst_element_set_state(_pipeline, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
        failLater(AudioErrorCode::playback, u"Playback error: the stream could not be opened"_s);
}

// The pipeline state that follows from the intent and the processing state.
void GstAudioPlayer::_applyTarget()
{
    if (!_pipeline)
        return;
    GstState target = GST_STATE_PAUSED;
    switch (_processing) {
    case ProcessingState::idle:
        return;
    case ProcessingState::loading:
    case ProcessingState::buffering:
        break;
    case ProcessingState::ready:
    case ProcessingState::completed:
        if (_playing)
            target = GST_STATE_PLAYING;
        break;
    }
    // The state asked for last stands (the load ends in PAUSED, where its
    // open took the pipeline): asking again would walk every element
    // through it once more, between the preroll and the play.
    GST_OBJECT_LOCK(_pipeline);
    const bool asked = GST_STATE_TARGET(_pipeline) == target;
    GST_OBJECT_UNLOCK(_pipeline);
    if (!asked)
        gst_element_set_state(_pipeline, target);
    if (target == GST_STATE_PLAYING && _processing == ProcessingState::ready)
        _positionTimer.start();
    else
        _positionTimer.stop();
}

void GstAudioPlayer::_becomeReady()
{
    _openTimeout.stop();
    _setProcessing(ProcessingState::ready);
    _applyTarget();
    _settleLoad(std::nullopt);
}

void GstAudioPlayer::_fail(AudioErrorCode code, const QString &message, std::optional<GstChildList::Id> becomesCurrent)
{
    const bool opening = _load != nullptr;
    _teardown(GST_STATE_NULL);
    if (opening) {
        // Only the awaited call reports it; an error event as well would
        // start a second recovery.
        _setProcessing(ProcessingState::idle);
        _settleLoad(AudioPlayerException(code, message));
        return;
    }
    if (becomesCurrent) {
        _currentId = becomesCurrent;
        _refreshIndex();
        _setDuration(std::nullopt);
    }
    _post([this, code, message] { Q_EMIT errorOccurred(code, message); });
    _setProcessing(ProcessingState::idle);
}

void GstAudioPlayer::_settleLoad(std::optional<AudioPlayerException> failure)
{
    if (!_load)
        return;
    const std::shared_ptr<LoadWait> load = std::exchange(_load, nullptr);
    load->settled = true;
    load->failure = std::move(failure);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [load] {
            if (const auto waiter = std::exchange(load->waiter, nullptr))
                waiter.resume();
        },
        Qt::QueuedConnection);
}

// --- bus messages, on the UI thread -----------------------------------------------

void GstAudioPlayer::_onMessage(GstMessage *message)
{
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ASYNC_DONE:
        _onAsyncDone();
        break;
    case GST_MESSAGE_BUFFERING: {
        gint percent = 100;
        gst_message_parse_buffering(message, &percent);
        GstBufferingMode mode = GST_BUFFERING_STREAM;
        gst_message_parse_buffering_stats(message, &mode, nullptr, nullptr, nullptr);
        // The download's progress is an estimate of whether the rest will
        // arrive in time, not a fill level: a pipeline that has prerolled
        // plays, and one that runs out of data waits by itself.
        if (mode == GST_BUFFERING_DOWNLOAD)
            break;
        _onBuffering(percent);
        break;
    }
    case GST_MESSAGE_DURATION_CHANGED:
        if (_processing != ProcessingState::idle)
            _refreshDuration();
        break;
    case GST_MESSAGE_STATE_CHANGED: {
        // Playing, the stream has been read far enough for its real length.
        GstState state = GST_STATE_VOID_PENDING;
        gst_message_parse_state_changed(message, nullptr, &state, nullptr);
        if (state == GST_STATE_PLAYING && _processing != ProcessingState::idle)
            _refreshDuration();
        break;
    }
    case GST_MESSAGE_EOS:
        _onEos();
        break;
    case GST_MESSAGE_ERROR:
        _onError(message);
        break;
    case GST_MESSAGE_WARNING: {
        GError *error = nullptr;
        gst_message_parse_warning(message, &error, nullptr);
        qCDebug(lcPlayback).noquote() << u"[Audio] GStreamer 경고: "_s + QString::fromUtf8(error ? error->message : "");
        g_clear_error(&error);
        break;
    }
    case GST_MESSAGE_REQUEST_STATE: {
        GstState state = GST_STATE_VOID_PENDING;
        gst_message_parse_request_state(message, &state);
        _onRequestState(state);
        break;
    }
    default:
        break;
    }
}

void GstAudioPlayer::_onAsyncDone()
{
    if (_processing == ProcessingState::loading) {
        if (_pendingSeekMs) {
            const qint64 target = *std::exchange(_pendingSeekMs, std::nullopt);
            // The next ASYNC_DONE, after the seek, ends the load.
            if (_startSeek(target))
                return;
        }
        _prerolled = true;
        _seekInFlight = false;
        _refreshDuration();
        if (_bufferingPercent >= 100)
            _becomeReady();
        return;
    }
    if (_seekInFlight) {
        _seekInFlight = false;
        if (_pendingSeekMs)
            _startSeek(*std::exchange(_pendingSeekMs, std::nullopt));
    }
    _refreshDuration();
}

// Buffering is not a pause: the pipeline waits, the intent stays.
void GstAudioPlayer::_onBuffering(int percent)
{
    _bufferingPercent = percent;
    switch (_processing) {
    case ProcessingState::loading:
        if (percent >= 100 && _prerolled)
            _becomeReady();
        break;
    case ProcessingState::ready:
        if (percent < 100) {
            _setProcessing(ProcessingState::buffering);
            _applyTarget();
        }
        break;
    case ProcessingState::buffering:
        if (percent >= 100) {
            _setProcessing(ProcessingState::ready);
            _applyTarget();
        }
        break;
    case ProcessingState::idle:
    case ProcessingState::completed:
        break;
    }
}

void GstAudioPlayer::_onStreamStart(GstChildList::Id id, bool handedOver)
{
    // The opened child's stream start says nothing new: its index came with
    // the open.
    if (!handedOver)
        return;
    // From here the index names the child playing: edits and seeks no longer
    // need to take it back.
    _children.acknowledgeStart(id);
    _currentId = id;
    _refreshIndex();
    // The previous child's length is not this one's; a length the new stream
    // does not know yet comes with a later duration change or position tick.
    gint64 ns = -1;
    _setDuration(_pipeline && gst_element_query_duration(_pipeline, GST_FORMAT_TIME, &ns) ? toMs(ns) : std::nullopt);
    // A handed-over child always starts at its beginning. The pipeline may
    // still answer a query with the finished child's position at this
    // moment (seen on a busy machine), so the query is not asked here.
    _setPosition(0, true);
}

void GstAudioPlayer::_onEos()
{
    if (_processing != ProcessingState::ready && _processing != ProcessingState::buffering)
        return;
    _positionTimer.stop();
    // At its end a stream knows its length; an estimate published before is
    // corrected here rather than pulling the position back to it.
    _refreshDuration();
    if (_durationMs)
        _setPosition(std::max(*_durationMs, _positionMs));
    // The playing flag stays: the engine reads "completed while playing" as
    // the end of its queue.
    _setProcessing(ProcessingState::completed);
}

void GstAudioPlayer::_onError(GstMessage *message)
{
    GError *error = nullptr;
    gst_message_parse_error(message, &error, nullptr);
    // A stream that cannot be fetched (HTTP 403/404, a time-out, a missing
    // file) is a resource error; the engine takes "Source error" for an
    // expired address.
    const bool source = error && error->domain == GST_RESOURCE_ERROR;
    const QString text = (source ? u"Source error: "_s : u"Playback error: "_s)
        + QString::fromUtf8(error && error->message ? error->message : "unknown");
    g_clear_error(&error);
    qCDebug(lcPlayback).noquote() << u"[Audio] GStreamer 오류: "_s + text;

    // An error of the child already handed over ends the current one too:
    // the engine then recovers the child that was due, not the one that
    // was ending.
    std::optional<GstChildList::Id> becomesCurrent;
    if (!_load)
        becomesCurrent = _children.handedOverId();
    _fail(source ? AudioErrorCode::source : AudioErrorCode::playback, text, becomesCurrent);
}

// The sound server pauses or resumes the stream: the one change of the
// intent that no call made.
void GstAudioPlayer::_onRequestState(GstState state)
{
    if (state == GST_STATE_PAUSED && _playing) {
        _setPlaying(false);
        _applyTarget();
    } else if (state == GST_STATE_PLAYING && !_playing) {
        _setPlaying(true);
        _applyTarget();
    }
}

void GstAudioPlayer::_onPositionTick()
{
    if (_children.handOverStarted() || _processing != ProcessingState::ready)
        return;
    // Asked on every tick: a demuxer may refine its length without saying so.
    _refreshDuration();
    const std::optional<qint64> position = _queryPositionMs();
    // Checked again after the query: a stream start in between makes the
    // answer the next child's.
    if (position && !_children.handOverStarted())
        _setPosition(*position);
}

// --- helpers -----------------------------------------------------------------------

bool GstAudioPlayer::_startSeek(qint64 positionMs)
{
    _seekInFlight = _pipeline
        && gst_element_seek_simple(_pipeline, GST_FORMAT_TIME, GstSeekFlags(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE),
                                   positionMs * qint64(GST_MSECOND));
    return _seekInFlight;
}

std::optional<qint64> GstAudioPlayer::_queryPositionMs() const
{
    gint64 ns = -1;
    if (!_pipeline || !gst_element_query_position(_pipeline, GST_FORMAT_TIME, &ns))
        return std::nullopt;
    return toMs(ns);
}

void GstAudioPlayer::_refreshDuration()
{
    if (!_pipeline || _children.handOverPending())
        return;
    gint64 ns = -1;
    if (gst_element_query_duration(_pipeline, GST_FORMAT_TIME, &ns)) {
        if (const auto length = toMs(ns))
            _setDuration(length);
    }
}

void GstAudioPlayer::_refreshIndex()
{
    _setIndex(_currentId ? _children.indexOf(*_currentId) : std::nullopt);
}

void GstAudioPlayer::_post(std::function<void()> event, bool ofTheStream)
{
    QMetaObject::invokeMethod(
        this,
        [this, run = _run.load(), ofTheStream, event = std::move(event)] {
            if (!ofTheStream || run == _run.load())
                event();
        },
        Qt::QueuedConnection);
}

void GstAudioPlayer::_setPlaying(bool on)
{
    if (_playing == on)
        return;
    _playing = on;
    _post([this, on, state = _processing] {
        Q_EMIT playingChanged(on);
        Q_EMIT playerStateChanged(on, state);
    }, false);
}

void GstAudioPlayer::_setProcessing(ProcessingState state)
{
    if (_processing == state)
        return;
    _processing = state;
    _post([this, state, on = _playing] {
        Q_EMIT processingStateChanged(state);
        Q_EMIT playerStateChanged(on, state);
    });
}

void GstAudioPlayer::_setIndex(std::optional<int> index)
{
    if (_index == index)
        return;
    _index = index;
    _post([this, index] { Q_EMIT currentIndexChanged(index); });
}

void GstAudioPlayer::_setDuration(std::optional<qint64> durationMs)
{
    if (_durationMs == durationMs)
        return;
    _durationMs = durationMs;
    _post([this, durationMs] { Q_EMIT durationChanged(durationMs); });
}

void GstAudioPlayer::_setPosition(qint64 positionMs, bool always)
{
    if (!always && _positionMs == positionMs)
        return;
    _positionMs = positionMs;
    _post([this, positionMs] { Q_EMIT positionChanged(positionMs); });
}
