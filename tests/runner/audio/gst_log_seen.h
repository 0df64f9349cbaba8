#pragma once

#include <QByteArray>

#include <gst/gst.h>

#include <atomic>
#include <functional>

// Sees a line that GStreamer logs in one debug category, on the thread that
// logs it: the category is turned up to the level for as long as this
// lives. What the line says marks a moment inside GStreamer that no signal
// or message tells.
class GstLogSeen {
public:
    using Match = std::function<bool(GObject *object, const char *text)>;

    GstLogSeen(const char *category, GstDebugLevel level, Match match)
        : _category(category)
        , _match(std::move(match))
    {
        gst_debug_set_threshold_for_name(category, level);
        gst_debug_add_log_function(&GstLogSeen::onLog, this, nullptr);
    }
    ~GstLogSeen()
    {
        gst_debug_remove_log_function_by_data(this);
        gst_debug_unset_threshold_for_name(_category.constData());
    }
    GstLogSeen(const GstLogSeen &) = delete;
    GstLogSeen &operator=(const GstLogSeen &) = delete;

    bool seen() const { return _seen.load(); }

private:
    static void onLog(GstDebugCategory *category, GstDebugLevel, const gchar *, const gchar *, gint, GObject *object,
                      GstDebugMessage *message, gpointer data)
    {
        auto *self = static_cast<GstLogSeen *>(data);
        const char *text = gst_debug_message_get(message);
        if (text && self->_category == gst_debug_category_get_name(category) && self->_match(object, text))
            self->_seen.store(true);
    }

    const QByteArray _category;
    const Match _match;
    std::atomic<bool> _seen{false};
};
