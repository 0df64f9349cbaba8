#include "demo_video.h"

#include <QFile>
#include <QtDebug>

#include <gst/gst.h>

namespace {

constexpr int frames = 60; // 4 s at 15 frames a second

// Runs the pipeline to its end; false with the reason when it fails.
bool runPipeline(const QString &description, QString *error)
{
    GError *parseError = nullptr;
    GstElement *pipeline = gst_parse_launch(description.toUtf8().constData(), &parseError);
    if (parseError) {
        *error = QString::fromUtf8(parseError->message);
        g_error_free(parseError);
        if (pipeline)
            gst_object_unref(pipeline);
        return false;
    }
    bool done = false;
    if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        *error = QStringLiteral("the pipeline does not start");
    } else {
        GstBus *bus = gst_element_get_bus(pipeline);
        GstMessage *message = gst_bus_timed_pop_filtered(bus, 60 * GST_SECOND,
                                                         GstMessageType(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
        if (!message) {
            *error = QStringLiteral("the pipeline did not finish");
        } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
            GError *failure = nullptr;
            gst_message_parse_error(message, &failure, nullptr);
            *error = QString::fromUtf8(failure ? failure->message : "error");
            if (failure)
                g_error_free(failure);
        } else {
            done = true;
        }
        if (message)
            gst_message_unref(message);
        gst_object_unref(bus);
    }
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    return done;
}

} // namespace

DemoVideo &DemoVideo::shared()
{
    static DemoVideo video;
    return video;
}

std::optional<QByteArray> DemoVideo::loop(QString *error)
{
    if (!_tried) {
        _tried = true;
        GError *initError = nullptr;
        const QString path = _folder.filePath(QStringLiteral("loop.mp4"));
        if (!_folder.isValid()) {
            _error = QStringLiteral("no temporary folder");
        } else if (!gst_init_check(nullptr, nullptr, &initError)) {
            _error = QString::fromUtf8(initError ? initError->message : "GStreamer does not start");
            if (initError)
                g_error_free(initError);
        } else {
            // A colour-bar pattern that slides sideways, so a still frame
            // tells a playing video from a stopped one.
            const QString description =
                QStringLiteral("videotestsrc num-buffers=%1 pattern=smpte horizontal-speed=6 "
                               "! video/x-raw,width=640,height=360,framerate=15/1 ! videoconvert "
                               "! avenc_mpeg4 bitrate=800000 ! mp4mux ! filesink location=\"%2\"")
                    .arg(frames)
                    .arg(path);
            QFile file(path);
            if (runPipeline(description, &_error) && file.open(QIODevice::ReadOnly))
                _loop = file.readAll();
            else if (_error.isEmpty())
                _error = file.errorString();
        }
        if (!_loop)
            qWarning().noquote() << QStringLiteral("[DevServer] 배경 비디오를 만들지 못했습니다: ") + _error;
    }
    if (error)
        *error = _error;
    return _loop;
}
