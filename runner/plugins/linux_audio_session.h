#pragma once

#include "platform/audio_session.h"

#include <thread>

typedef struct _GstBus GstBus;
typedef struct _GstDeviceMonitor GstDeviceMonitor;
typedef struct _GstMessage GstMessage;

class DefaultOutputTracker;

// Linux has no audio session to configure: the sound server mixes every
// stream, so configuring for music succeeds and does nothing. Becoming noisy
// comes from GStreamer's device monitor: the default audio output was
// removed (a USB or Bluetooth headset went away). Starting the monitor asks
// every device provider (the sound server among them) for its outputs, so it
// runs on a thread of its own: the application's start does not wait for it.
class LinuxAudioSession : public AudioSession {
    Q_OBJECT
public:
    explicit LinuxAudioSession(QObject *parent = nullptr);
    ~LinuxAudioSession() override;

    QCoro::Task<> configureForMusic() override { co_return; }

private:
    // Runs on the thread of whichever device provider posts the message.
    static int _onBusMessage(GstBus *bus, GstMessage *message, void *session);
    // Runs on _starter.
    void _startMonitor();

    DefaultOutputTracker *_tracker = nullptr;
    GstDeviceMonitor *_monitor = nullptr;
    // Set on _starter, read once it has been joined.
    bool _started = false;
    std::jthread _starter;
};
