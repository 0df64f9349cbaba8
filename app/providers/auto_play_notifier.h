#pragma once

#include <QObject>

// The auto-play countdown as the main layout sees it: user input restarts
// it, and `completed` says the decision to start playback has been made.
// This one has no countdown yet, so nothing completes it but finish().
class AutoPlayNotifier : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool completed READ completed NOTIFY completedChanged)

public:
    using QObject::QObject;

    bool completed() const { return _completed; }
    void resetTimer();
    // The countdown's end: the decision is made, for the notifier's life.
    void finish();

Q_SIGNALS:
    void completedChanged(bool completed);

private:
    bool _completed = false;
};
