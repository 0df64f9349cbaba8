#include "demo_data.h"
#include "dev_server.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

struct DemoBackground {
    const char *name;  // the id and the picture's file name
    const char *title;
    const char *category; // null: the entry carries no category
    bool video;
};

// Two named categories, one entry without any, and two videos that all play
// the one loop the server serves at /tv/videos/loop.mp4.
const QList<DemoBackground> &demoBackgrounds()
{
    static const QList<DemoBackground> backgrounds{
        {"forest-morning", "숲속의 아침", "자연", false},
        {"ocean-sunset", "바다 노을", "자연", false},
        {"mountain-lake", "산 호수", "자연", false},
        {"rain-window", "빗소리 창가", "자연", true},
        {"city-night", "도시의 밤", "도시", false},
        {"cafe-street", "카페 거리", "도시", false},
        {"neon-loop", "네온 불빛", "도시", true},
        {"soft-gradient", "은은한 그라데이션", nullptr, false},
    };
    return backgrounds;
}

constexpr int fullWidth = 1280;
constexpr int fullHeight = 720;
constexpr int thumbnailWidth = 320;
constexpr int thumbnailHeight = 180;
const QString thumbnailSuffix = u"-thumb"_s;

// A landscape of its own for every name: a sky gradient between two colours
// taken from the name, a low sun with a soft edge and a darker ground below
// the horizon. The same picture at every size.
QImage sceneOf(const QString &name, int width, int height)
{
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Md5);
    const auto byte = [&digest](int i) { return quint8(digest.at(i)); };
    const int hue = byte(0) * 359 / 255;
    const QColor top = QColor::fromHsv(hue, 110 + byte(1) % 100, 90 + byte(2) % 60);
    const QColor bottom = QColor::fromHsv((hue + 30 + byte(3) % 60) % 360, 90 + byte(4) % 80, 190 + byte(5) % 60);
    const QColor ground = QColor::fromHsv((hue + 180) % 360, 80, 45);
    const double horizon = 0.62 + (byte(6) % 16) / 100.0;
    const double sunX = 0.2 + (byte(7) % 60) / 100.0;
    const double sunY = horizon - 0.12;
    const double sunRadius = 0.09;

    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const double v = height > 1 ? double(y) / (height - 1) : 0.0;
        for (int x = 0; x < width; ++x) {
            const double u = width > 1 ? double(x) / (width - 1) : 0.0;
            if (v > horizon) {
                const double depth = 1.0 - 0.5 * (v - horizon) / (1.0 - horizon);
                line[x] = qRgb(int(ground.red() * depth), int(ground.green() * depth), int(ground.blue() * depth));
                continue;
            }
            const double t = v / horizon;
            // Distance in height units, so the sun stays round at any ratio.
            const double distance = std::hypot((u - sunX) * width / height, v - sunY);
            const double glow = std::clamp(1.0 - (distance - sunRadius) / 0.06, 0.0, 1.0);
            const auto mix = [t, glow](int a, int b) {
                const double sky = a + (b - a) * t;
                return int(std::lround(sky + (255 - sky) * glow * 0.85));
            };
            line[x] = qRgb(mix(top.red(), bottom.red()), mix(top.green(), bottom.green()),
                           mix(top.blue(), bottom.blue()));
        }
    }
    return image;
}

} // namespace

void DemoData::installTvBackgroundRoutes()
{
    const auto addressOf = [this](const QString &path) {
        QUrl url = _server.rootUrl();
        url.setPath(path);
        return url.toString();
    };
    // The catalogue needs a signed-in account, like every other catalogue.
    _server.route("GET", DevServer::api(u"/tv/backgrounds"_s), [this, addressOf](const DevRequest &request) {
        const auto user = authorize(request);
        if (const auto *refusal = std::get_if<DevAnswer>(&user))
            return *refusal;
        QJsonArray list;
        for (const DemoBackground &background : demoBackgrounds()) {
            const QString name = QLatin1String(background.name);
            QJsonObject entry{
                {u"background_id"_s, u"bg-"_s + name},
                {u"title"_s, QString::fromUtf8(background.title)},
                {u"image_url"_s, background.video ? addressOf(u"/tv/videos/loop.mp4"_s)
                                                  : addressOf(u"/tv/images/"_s + name + u".jpg"_s)},
                {u"thumbnail_url"_s, addressOf(u"/tv/images/"_s + name + thumbnailSuffix + u".jpg"_s)},
                {u"media_type"_s, background.video ? u"video"_s : u"image"_s},
            };
            if (background.category)
                entry.insert(u"category"_s, QString::fromUtf8(background.category));
            list.append(entry);
        }
        return DevAnswer::data(list);
    });

    // The pictures themselves, without a token, as an image host serves
    // them: "/tv/images/<name>.jpg" in full, "<name>-thumb.jpg" for a card.
    _server.route("GET", u"/tv/images/*"_s, [](const DevRequest &request) {
        QString name = request.path.section(u'/', -1);
        if (!name.endsWith(u".jpg"_s))
            return DevAnswer::error(404, u"RESOURCE_NOT_FOUND"_s, u"no such image"_s);
        name.chop(4);
        const bool thumbnail = name.endsWith(thumbnailSuffix);
        if (thumbnail)
            name.chop(thumbnailSuffix.size());
        QByteArray jpeg;
        QBuffer buffer(&jpeg);
        buffer.open(QIODevice::WriteOnly);
        sceneOf(name, thumbnail ? thumbnailWidth : fullWidth, thumbnail ? thumbnailHeight : fullHeight)
            .save(&buffer, "JPG", 85);
        return DevAnswer::raw(200, jpeg, "image/jpeg").withHeader("Cache-Control", "max-age=86400");
    });
}
