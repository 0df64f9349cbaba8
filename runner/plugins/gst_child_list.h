#pragma once

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QUrl>

#include <deque>
#include <optional>

// The children of GstAudioPlayer, shared between the UI thread (which edits
// them) and GStreamer's streaming threads (which hand the next one over in
// about-to-finish and report which one reached the sink). Each child has an
// id that outlives edits: a stream start read on a streaming thread names
// the child by id, and the UI thread turns it into an index later, after
// whatever edits came in between.
//
// A handed-over child counts as handed over until the UI thread has made it
// current (acknowledgeStart), not only until its stream started: in between,
// the pipeline plays it while the UI's index still names the child before,
// and an edit or a seek must still treat it as given to the pipeline.
//
// The lock is held only for a copy or a small edit; nobody calls into
// GStreamer while holding it, so a streaming thread that waits for it never
// waits for a state change.
class GstChildList {
public:
    using Id = quint64;

    // --- UI thread -------------------------------------------------------

    QList<QUrl> urls() const;
    int size() const;
    std::optional<int> indexOf(Id id) const;
    std::optional<Id> idAt(int index) const;
    // The address as GStreamer takes it, or empty when out of range.
    QByteArray uriAt(int index) const;

    void replace(const QList<QUrl> &children);
    void insert(int index, const QUrl &child);
    // Whether the removed child was handed over (see handOverPending): the
    // pipeline has it then, and only a new run takes it back. Checked under
    // the same lock as the removal, so a hand-over cannot slip in between.
    bool removeAt(int index);
    void clear();

    // A new pipeline run opens the child at index (the streaming threads of
    // the previous run have been joined). Its stream start is the first one
    // expected.
    void beginRun(int index);
    // No run: nothing is handed over or expected to start.
    void endRun();

    // A child was handed over and has not become current on the UI thread
    // yet: its stream is on its way or has started unacknowledged.
    bool handOverPending() const;
    bool isHandedOver(int index) const;
    // A handed-over child's stream has started and is not acknowledged: what
    // the pipeline answers about position and length is that child's.
    bool handOverStarted() const;
    // The first child handed over that has not become current.
    std::optional<Id> handedOverId() const;
    // The UI thread made the handed-over child id current.
    void acknowledgeStart(Id id);

    // --- streaming threads -------------------------------------------------

    // about-to-finish: the address of the child after the last one handed to
    // the pipeline, which then counts as handed over; none when it was the
    // last child.
    std::optional<QByteArray> handOverNext();
    // STREAM_START: the child whose stream this is (the opened one first,
    // then the handed-over ones in order) and whether it was handed over.
    // A handed-over one stays pending until acknowledgeStart.
    struct StreamStart {
        Id id = 0;
        bool handedOver = false;
    };
    std::optional<StreamStart> streamStarted();

private:
    struct Child {
        Id id;
        QUrl url;
        QByteArray uri;
    };
    Child make(const QUrl &url);
    int find(Id id) const;
    // Under the lock.
    bool handedOver(Id id) const;

    mutable QMutex _mutex;
    QList<Child> _children;
    Id _nextId = 1;
    // The last child given to the pipeline: the opened one or the last one
    // handed over. The next hand-over follows it.
    std::optional<Id> _feeding;
    // Children given to the pipeline whose stream has not started, oldest
    // first.
    std::deque<StreamStart> _awaitingStart;
    // Handed-over children whose stream started and that the UI thread has
    // not made current yet, oldest first.
    std::deque<Id> _startedUnacknowledged;
};
