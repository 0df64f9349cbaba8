/*
 * Watches one window and offers its key events to the registered handlers, while pointer events
 * only trigger a notification. A key goes from eventFilter to dispatch, which has _classify name
 * its kind and then runs the handlers; their combined answer tells Qt whether to stop the event.
 * _classify remembers release times between calls, so each key event should pass through it once
 * and in order of arrival.
 */
#include "services/window/keyboard_hub.h"

#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

#include <algorithm>

KeyboardHub::KeyboardHub(QObject *parent)
    : QObject(parent)
{
}

// Passing null only detaches from the current window.
void KeyboardHub::attach(QQuickWindow *window)
{
    if (_window == window)
        return;
    if (_window)
        _window->removeEventFilter(this);
    _window = window;
    if (_window)
        _window->installEventFilter(this);
}

QQuickWindow *KeyboardHub::window() const
{
    // While the window is being destroyed and only its QWindow part remains, the cast gives null,
    // and isTextFieldFocused() then answers false.
    return qobject_cast<QQuickWindow *>(_window.data());
}

int KeyboardHub::addHandler(Handler handler)
{
    // Ids start at 1, which leaves 0 free for callers to mean "no handler".
    const int id = _nextId++;
    _handlers.append(Entry{id, std::move(handler)});
    return id;
}

void KeyboardHub::removeHandler(int id)
{
    _handlers.removeIf([id](const Entry &entry) { return entry.id == id; });
}

bool KeyboardHub::dispatch(const QKeyEvent &event)
{
    const auto kind = _classify(event);
    // A release flagged as auto-repeat has no kind: no handler sees it and it goes on to the
    // focused control.
    if (!kind)
        return false;
    // A handler may add or remove handlers (a view that closes on a key):
    // walk a copy, and skip the ones removed on the way.
    const QList<Entry> snapshot = _handlers;
    bool handled = false;
    for (const Entry &entry : snapshot) {
        // Looked up in the live list at each step, since an earlier handler may have removed this
        // one and destroyed what it captures. A handler added on the way first sees the next key.
        const bool stillThere = std::any_of(_handlers.cbegin(), _handlers.cend(),
                                            [&entry](const Entry &current) { return current.id == entry.id; });
        if (stillThere && entry.handler(event, *kind))
            handled = true;
    }
    return handled;
}

std::optional<KeyEventKind> KeyboardHub::kindOf(const QEvent &event)
{
    if (event.type() == QEvent::KeyPress)
        return static_cast<const QKeyEvent &>(event).isAutoRepeat() ? KeyEventKind::repeat : KeyEventKind::down;
    if (event.type() == QEvent::KeyRelease && !static_cast<const QKeyEvent &>(event).isAutoRepeat())
        return KeyEventKind::up;
    return std::nullopt;
}

std::optional<KeyEventKind> KeyboardHub::_classify(const QKeyEvent &event)
{
    const auto kind = kindOf(event);
    const ulong time = event.timestamp();
    // Without a time there is no gap to measure, so the event's own flag decides.
    if (!kind || time == 0)
        return kind;
    if (*kind == KeyEventKind::up) {
        _releasedAt.insert(event.key(), time);
        return kind;
    }
    if (*kind == KeyEventKind::down) {
        const auto released = _releasedAt.constFind(event.key());
        // The times are unsigned, so the order is checked before subtracting, or an earlier press
        // would wrap to a huge gap. After a release at 1000, a press at 1003 is a repeat and one
        // at 1006 is a new key-down.
        if (released != _releasedAt.cend() && time >= *released && time - *released <= autoRepeatGapMs) {
            // One release can turn only one press into a repeat.
            _releasedAt.erase(released);
            return KeyEventKind::repeat;
        }
    }
    return kind;
}

bool KeyboardHub::isTextFieldFocused() const
{
    QQuickWindow *quickWindow = window();
    QQuickItem *focused = quickWindow ? quickWindow->activeFocusItem() : nullptr;
    // Only editable TextInput and TextEdit answer true; read-only ones and
    // every other control do not.
    return focused && focused->inputMethodQuery(Qt::ImEnabled).toBool();
}

bool KeyboardHub::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != _window)
        return false;
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return dispatch(static_cast<const QKeyEvent &>(*event));
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
        _notePointerActivity();
        return false;
    default:
        return false;
    }
}

// A burst of mouse moves queues a single call, because the flag stays set until that call runs. It
// is cleared before the signal, so activity during the emission can queue the next one. Qt drops
// the queued call if the hub is destroyed first.
void KeyboardHub::_notePointerActivity()
{
    if (_activityPending)
        return;
    _activityPending = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            _activityPending = false;
            Q_EMIT pointerActivity();
        },
        Qt::QueuedConnection);
}
