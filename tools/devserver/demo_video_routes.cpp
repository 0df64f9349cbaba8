#include "demo_data.h"
#include "demo_video.h"
#include "dev_server.h"
#include "media_answer.h"

void DemoData::installVideoRoutes()
{
    // The background catalogue's videos: "/tv/videos/loop.mp4" is the one
    // generated loop, any other name is 404. A file server's answer: no
    // token asked, byte ranges honoured.
    _server.route("GET", QStringLiteral("/tv/videos/*"), [](const DevRequest &request) {
        if (request.path.section(QLatin1Char('/'), -1) != u"loop.mp4")
            return DevAnswer::empty(404);
        const auto loop = DemoVideo::shared().loop();
        if (!loop)
            return DevAnswer::empty(503);
        return byteRangeAnswer(request, *loop, "video/mp4");
    });
}
