#pragma once

class PlatformRegistry;
class QQuickWindow;

// Registers the Linux implementation of every platform facility, in the
// host's fixed order, each under its class name.
void registerPlatformPlugins(PlatformRegistry &registry, QQuickWindow &window);
