/*
 * Keeps the ordered list of children together with the hand-over state of the current run, all
 * under one mutex. beginRun() marks the child being fed and queues its expected stream start;
 * handOverNext() moves on to the following child and queues that one too. streamStarted() takes
 * the starts off the queue in order, and a handed-over child then stays noted until
 * acknowledgeStart() is called for it. The run is tracked by id rather than index, so edits to the
 * list do not shift it.
 */
#include "plugins/gst_child_list.h"

#include <QMutexLocker>

#include <algorithm>

// Each child gets a fresh id, so the same URL added twice gives two distinct children. Takes no
// lock: the caller must hold _mutex, which also guards the counter.
GstChildList::Child GstChildList::make(const QUrl &url)
{
    return {_nextId++, url, url.toEncoded(QUrl::FullyEncoded)};
}

// The caller must hold _mutex. Returns -1 for an id whose child has been removed.
int GstChildList::find(Id id) const
{
    for (int i = 0; i < _children.size(); ++i) {
        if (_children.at(i).id == id)
            return i;
    }
    return -1;
}

QList<QUrl> GstChildList::urls() const
{
    QMutexLocker lock(&_mutex);
    QList<QUrl> urls;
    urls.reserve(_children.size());
    for (const Child &child : _children)
        urls.append(child.url);
    return urls;
}

int GstChildList::size() const
{
    QMutexLocker lock(&_mutex);
    return int(_children.size());
}

std::optional<int> GstChildList::indexOf(Id id) const
{
    QMutexLocker lock(&_mutex);
    const int index = find(id);
    return index < 0 ? std::nullopt : std::optional<int>(index);
}

std::optional<GstChildList::Id> GstChildList::idAt(int index) const
{
    QMutexLocker lock(&_mutex);
    if (index < 0 || index >= _children.size())
        return std::nullopt;
    return _children.at(index).id;
}

QByteArray GstChildList::uriAt(int index) const
{
    QMutexLocker lock(&_mutex);
    if (index < 0 || index >= _children.size())
        return {};
    return _children.at(index).uri;
}

void GstChildList::replace(const QList<QUrl> &children)
{
    QMutexLocker lock(&_mutex);
    _children.clear();
    for (const QUrl &url : children)
        _children.append(make(url));
    _feeding.reset();
    _awaitingStart.clear();
    _startedUnacknowledged.clear();
}

void GstChildList::insert(int index, const QUrl &child)
{
    QMutexLocker lock(&_mutex);
    // An index out of range is clamped: with three children, 9 appends and -1 puts the child
    // first.
    _children.insert(std::clamp(index, 0, int(_children.size())), make(child));
}

bool GstChildList::removeAt(int index)
{
    QMutexLocker lock(&_mutex);
    if (index < 0 || index >= _children.size())
        return false;
    // Asked before the removal, while the entry still gives its id. The run's queues keep that id,
    // so the start of a removed child is still matched in order.
    const bool wasHandedOver = handedOver(_children.at(index).id);
    _children.removeAt(index);
    return wasHandedOver;
}

void GstChildList::clear()
{
    QMutexLocker lock(&_mutex);
    _children.clear();
    _feeding.reset();
    _awaitingStart.clear();
    _startedUnacknowledged.clear();
}

void GstChildList::beginRun(int index)
{
    QMutexLocker lock(&_mutex);
    _awaitingStart.clear();
    _startedUnacknowledged.clear();
    _feeding.reset();
    if (index < 0 || index >= _children.size())
        return;
    _feeding = _children.at(index).id;
    // False marks a child opened directly: its start needs no acknowledgement and never counts as
    // a pending hand-over.
    _awaitingStart.push_back({*_feeding, false});
}

void GstChildList::endRun()
{
    QMutexLocker lock(&_mutex);
    _feeding.reset();
    _awaitingStart.clear();
    _startedUnacknowledged.clear();
}

// The caller must hold _mutex. A child counts from handOverNext() until its start is acknowledged,
// so both queues are searched.
bool GstChildList::handedOver(Id id) const
{
    return std::find(_startedUnacknowledged.begin(), _startedUnacknowledged.end(), id) != _startedUnacknowledged.end()
        || std::any_of(_awaitingStart.begin(), _awaitingStart.end(),
                       [id](const StreamStart &s) { return s.handedOver && s.id == id; });
}

bool GstChildList::handOverPending() const
{
    QMutexLocker lock(&_mutex);
    return !_startedUnacknowledged.empty()
        || std::any_of(_awaitingStart.begin(), _awaitingStart.end(), [](const StreamStart &s) { return s.handedOver; });
}

bool GstChildList::isHandedOver(int index) const
{
    QMutexLocker lock(&_mutex);
    if (index < 0 || index >= _children.size())
        return false;
    return handedOver(_children.at(index).id);
}

bool GstChildList::handOverStarted() const
{
    QMutexLocker lock(&_mutex);
    return !_startedUnacknowledged.empty();
}

std::optional<GstChildList::Id> GstChildList::handedOverId() const
{
    QMutexLocker lock(&_mutex);
    // The started ones were handed over before any still on its way.
    if (!_startedUnacknowledged.empty())
        return _startedUnacknowledged.front();
    for (const StreamStart &start : _awaitingStart) {
        if (start.handedOver)
            return start.id;
    }
    return std::nullopt;
}

void GstChildList::acknowledgeStart(Id id)
{
    QMutexLocker lock(&_mutex);
    const auto started = std::find(_startedUnacknowledged.begin(), _startedUnacknowledged.end(), id);
    if (started != _startedUnacknowledged.end())
        _startedUnacknowledged.erase(started);
}

std::optional<QByteArray> GstChildList::handOverNext()
{
    QMutexLocker lock(&_mutex);
    if (!_feeding)
        return std::nullopt;
    // A fed child that was removed meanwhile has no "next": the player
    // reopens in that case, and this run ends.
    const int index = find(*_feeding);
    if (index < 0 || index + 1 >= _children.size())
        return std::nullopt;
    const Child &next = _children.at(index + 1);
    // Advances before the stream starts: with A, B, C and a run begun at A, two calls in a row
    // give B, then C, and a third gives nothing. _feeding then stays on C, so a child appended
    // later can still follow.
    _feeding = next.id;
    _awaitingStart.push_back({next.id, true});
    return next.uri;
}

std::optional<GstChildList::StreamStart> GstChildList::streamStarted()
{
    QMutexLocker lock(&_mutex);
    if (_awaitingStart.empty())
        return std::nullopt;
    const StreamStart start = _awaitingStart.front();
    _awaitingStart.pop_front();
    // Moved between the queues under one lock, so handOverPending() never sees a moment in which
    // the child is in neither.
    if (start.handedOver)
        _startedUnacknowledged.push_back(start.id);
    return start;
}
