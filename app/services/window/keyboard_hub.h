#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>

#include <functional>
#include <optional>

class QEvent;
class QKeyEvent;

enum class KeyEventKind { down, repeat, up };

// The application's global keyboard handlers: every registered handler sees
// every key event of the window, wherever the focus is, in the order they
// were added. A key counts as handled when any of them handled it, and only a
// handled key is kept from the focused control.
//
// It is one event filter on the window object itself. A filter on the
// application would see the same key again for every item Qt Quick offers it
// to, and a chain of filters would hide the key from the later ones as soon
// as one returns true.
//
// A held key is one key-down, then repeats. X11 repeats a held key as a
// release and a press with the same time; Qt marks the pair as auto-repeat
// only when both are already in its queue, so a press that comes within
// autoRepeatGapMs of the same key's release counts as a repeat too. (That
// release still reaches the handlers as a key-up: the press that makes it
// part of a pair has not arrived yet.)
//
// It also reports pointer activity (a press, a touch or a movement over the
// window) without taking the events from the controls.
//
// The entry owns the one of the run (attached to its window); tests build
// their own.
class KeyboardHub : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<bool(const QKeyEvent &event, KeyEventKind kind)>;

    // Longer than any gap inside an X11 repeat pair, far shorter than a
    // person's release and press.
    static constexpr ulong autoRepeatGapMs = 5;

    explicit KeyboardHub(QObject *parent = nullptr);

    // Starts listening to this window (and stops listening to an earlier one).
    void attach(QQuickWindow *window);
    QQuickWindow *window() const;

    // Returns an id for removeHandler; ids are never reused.
    int addHandler(Handler handler);
    void removeHandler(int id);

    // Runs every handler on the key; true when any of them handled it.
    bool dispatch(const QKeyEvent &event);

    // From the event's own flag: key-down is a press that is not an
    // auto-repeat. The releases that X11 sends between auto-repeats are no
    // event here (nothing).
    static std::optional<KeyEventKind> kindOf(const QEvent &event);
    // True while the window's focused item is an editable text field.
    bool isTextFieldFocused() const;

Q_SIGNALS:
    // Emitted after the event has reached the controls, at most once per
    // turn of the event loop: a view that shows itself on activity must not
    // turn the press that woke it into a click on what it reveals.
    void pointerActivity();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // kindOf, and a press right after its key's release taken as a repeat.
    std::optional<KeyEventKind> _classify(const QKeyEvent &event);
    void _notePointerActivity();

    struct Entry {
        int id;
        Handler handler;
    };
    QList<Entry> _handlers;
    int _nextId = 1;
    // Held as a plain window: events still arrive while the Qt Quick part of
    // it is being destroyed.
    QPointer<QWindow> _window;
    bool _activityPending = false;
    // Key -> time of its last release that carried no auto-repeat flag.
    // Events without a time (synthesised ones, 0) are taken as flagged.
    QHash<int, ulong> _releasedAt;
};
