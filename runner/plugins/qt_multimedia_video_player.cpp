/*
 * Finds out whether this machine can decode MP4 video, by asking Qt Multimedia for a codec first
 * and then GStreamer for a demuxer and a decoder. The checks stop at the first missing piece,
 * whose name ends up in the logged warning.
 */
#include "plugins/qt_multimedia_video_player.h"

#include "utils/log.h"

#include <QMediaFormat>

#include <gst/gst.h>

namespace {

// Qt 6.4's format list leaves out MP4 with GStreamer, so the demuxer is asked
// of GStreamer itself.
bool hasDecoderFor(const char *caps)
{
    GList *decoders = gst_element_factory_list_get_elements(
        GST_ELEMENT_FACTORY_TYPE_DECODER | GST_ELEMENT_FACTORY_TYPE_MEDIA_VIDEO, GST_RANK_MARGINAL);
    GstCaps *wanted = gst_caps_from_string(caps);
    // FALSE accepts a decoder whose sink caps merely overlap the wanted ones. The filtered list
    // holds its own references, so both lists are freed.
    GList *found = gst_element_factory_list_filter(decoders, wanted, GST_PAD_SINK, FALSE);
    const bool any = found != nullptr;
    gst_plugin_feature_list_free(found);
    gst_caps_unref(wanted);
    gst_plugin_feature_list_free(decoders);
    return any;
}

bool canPlayMp4(QString *missing)
{
    const auto codecs = QMediaFormat().supportedVideoCodecs(QMediaFormat::Decode);
    if (!codecs.contains(QMediaFormat::VideoCodec::MPEG4) && !codecs.contains(QMediaFormat::VideoCodec::H264)) {
        *missing = QStringLiteral("Qt Multimedia 비디오 디코더");
        return false;
    }
    // The registry lookups below need GStreamer initialised; calling this again after Qt has
    // already done so is harmless.
    if (!gst_init_check(nullptr, nullptr, nullptr)) {
        *missing = QStringLiteral("GStreamer");
        return false;
    }
    if (GstElementFactory *demuxer = gst_element_factory_find("qtdemux"))
        gst_object_unref(demuxer);
    else {
        *missing = QStringLiteral("MP4 디먹서 (gstreamer1.0-plugins-good)");
        return false;
    }
    if (!hasDecoderFor("video/mpeg, mpegversion=(int)4, systemstream=(boolean)false")
        && !hasDecoderFor("video/x-h264, stream-format=(string)avc, alignment=(string)au")) {
        *missing = QStringLiteral("MPEG-4/H.264 디코더 (gstreamer1.0-libav)");
        return false;
    }
    return true;
}

} // namespace

bool QtMultimediaVideoPlayer::isAvailable() const
{
    // A negative answer is kept as well, so a plugin installed later goes unnoticed by this
    // object.
    if (_available)
        return *_available;
    QString missing;
    _available = canPlayMp4(&missing);
    if (*_available)
        qCDebug(lcPlatform) << "[VideoPlayer] 배경 비디오 재생 가능";
    else
        qCWarning(lcPlatform).noquote() << QStringLiteral("[VideoPlayer] 배경 비디오를 재생할 수 없습니다: 없음: ") + missing;
    return *_available;
}
