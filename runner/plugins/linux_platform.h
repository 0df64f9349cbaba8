#pragma once

#include <thread>

class PlatformRegistry;
class QQuickWindow;

// Registers the Linux implementation of every platform facility, in the
// host's fixed order, each under its class name.
void registerPlatformPlugins(PlatformRegistry &registry, QQuickWindow &window);

// Starts GStreamer's initialisation (its plug-in registry is read) on a
// thread of its own, so that it runs while the host builds its application
// object and window; the plug-ins' own gst_init() waits for it to finish.
// The host calls it first and keeps the thread until it returns.
std::jthread initializeGStreamerEarly();
