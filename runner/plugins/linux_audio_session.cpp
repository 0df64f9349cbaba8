#include "plugins/linux_audio_session.h"

#include "plugins/default_output_tracker.h"
#include "utils/log.h"

#include <gst/gst.h>

using namespace Qt::StringLiterals;

namespace {

struct SinkDevice {
    QString id;
    bool isDefault = false;
};

// The sound server's own name of the output where the provider gives one
// (PulseAudio: "internal-name"); it survives the device being replaced on a
// change. Otherwise the object's name, unique in this process.
SinkDevice describe(GstDevice *device)
{
    SinkDevice sink;
    GObjectClass *type = G_OBJECT_GET_CLASS(device);
    if (g_object_class_find_property(type, "internal-name")) {
        gchar *name = nullptr;
        g_object_get(device, "internal-name", &name, nullptr);
        sink.id = QString::fromUtf8(name);
        g_free(name);
    }
    if (sink.id.isEmpty()) {
        gchar *name = gst_object_get_name(GST_OBJECT(device));
        sink.id = QString::fromUtf8(name);
        g_free(name);
    }
    gboolean isDefault = FALSE;
    if (g_object_class_find_property(type, "is-default")) {
        g_object_get(device, "is-default", &isDefault, nullptr);
    } else if (GstStructure *properties = gst_device_get_properties(device)) {
        gst_structure_get_boolean(properties, "is-default", &isDefault);
        gst_structure_free(properties);
    }
    sink.isDefault = isDefault;
    return sink;
}

} // namespace

LinuxAudioSession::LinuxAudioSession(QObject *parent)
    : AudioSession(parent)
    , _tracker(new DefaultOutputTracker(this))
{
    connect(_tracker, &DefaultOutputTracker::defaultOutputRemoved, this, &AudioSession::becomingNoisy);

    gst_init(nullptr, nullptr);
    _monitor = gst_device_monitor_new();
    gst_device_monitor_add_filter(_monitor, "Audio/Sink", nullptr);
    GstBus *bus = gst_device_monitor_get_bus(_monitor);
    gst_bus_set_sync_handler(
        bus, [](GstBus *b, GstMessage *m, gpointer s) { return GstBusSyncReply(_onBusMessage(b, m, s)); }, this,
        nullptr);
    gst_object_unref(bus);
    _starter = std::jthread([this] { _startMonitor(); });
}

LinuxAudioSession::~LinuxAudioSession()
{
    _starter.join();
    // Stopping joins the providers' threads, so no handler runs past this.
    if (_started)
        gst_device_monitor_stop(_monitor);
    GstBus *bus = gst_device_monitor_get_bus(_monitor);
    gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
    gst_object_unref(bus);
    gst_object_unref(_monitor);
}

void LinuxAudioSession::_startMonitor()
{
    if (!gst_device_monitor_start(_monitor)) {
        qCInfo(lcPlatform) << "[Platform] 오디오 출력 장치 감시 불가 (소리 서버 없음): 출력 변경에 멈추지 않음";
        return;
    }
    _started = true;
    // Outputs a provider found while starting may have been announced before
    // the monitor listened; adding one twice changes nothing.
    QList<SinkDevice> sinks;
    GList *devices = gst_device_monitor_get_devices(_monitor);
    for (GList *item = devices; item; item = item->next)
        sinks.append(describe(GST_DEVICE(item->data)));
    g_list_free_full(devices, gst_object_unref);
    auto *tracker = _tracker;
    QMetaObject::invokeMethod(tracker, [tracker, sinks] {
        for (const SinkDevice &sink : sinks)
            tracker->deviceAdded(sink.id, sink.isDefault);
    }, Qt::QueuedConnection);
}

// Reads what it needs from the message here and hands plain values to the
// tracker on the UI thread; the message itself is dropped.
int LinuxAudioSession::_onBusMessage(GstBus *, GstMessage *message, void *data)
{
    auto *tracker = static_cast<LinuxAudioSession *>(data)->_tracker;
    GstDevice *device = nullptr;
    GstDevice *previous = nullptr;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_DEVICE_ADDED: {
        gst_message_parse_device_added(message, &device);
        const SinkDevice sink = describe(device);
        QMetaObject::invokeMethod(
            tracker, [tracker, sink] { tracker->deviceAdded(sink.id, sink.isDefault); }, Qt::QueuedConnection);
        break;
    }
    case GST_MESSAGE_DEVICE_REMOVED: {
        gst_message_parse_device_removed(message, &device);
        const QString id = describe(device).id;
        QMetaObject::invokeMethod(tracker, [tracker, id] { tracker->deviceRemoved(id); }, Qt::QueuedConnection);
        break;
    }
    case GST_MESSAGE_DEVICE_CHANGED: {
        gst_message_parse_device_changed(message, &device, &previous);
        const SinkDevice sink = describe(device);
        const QString previousId = describe(previous).id;
        QMetaObject::invokeMethod(
            tracker, [tracker, previousId, sink] { tracker->deviceChanged(previousId, sink.id, sink.isDefault); },
            Qt::QueuedConnection);
        break;
    }
    default:
        break;
    }
    if (device)
        gst_object_unref(device);
    if (previous)
        gst_object_unref(previous);
    return GST_BUS_DROP;
}
