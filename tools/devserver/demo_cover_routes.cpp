#include "demo_data.h"
#include "demo_markup.h"
#include "dev_server.h"

#include <QBuffer>
#include <QColor>
#include <QCryptographicHash>
#include <QImage>

#include <algorithm>
#include <cmath>

namespace {

constexpr int defaultSide = 400;
constexpr int largestSide = 1200;

// A square picture of its own for every id: a diagonal gradient between two
// colours taken from the id, with a darker disc in the middle, like a record.
QImage coverOf(const QString &id, int side)
{
    const QByteArray digest = QCryptographicHash::hash(id.toUtf8(), QCryptographicHash::Md5);
    const auto byte = [&digest](int i) { return quint8(digest.at(i)); };
    const QColor from = QColor::fromHsv(byte(0) * 359 / 255, 120 + byte(1) % 100, 170 + byte(2) % 80);
    const QColor to = QColor::fromHsv((byte(0) * 359 / 255 + 60 + byte(3) % 120) % 360, 140 + byte(4) % 100,
                                      90 + byte(5) % 80);

    QImage image(side, side, QImage::Format_RGB32);
    const double centre = (side - 1) / 2.0;
    const double disc = side * 0.18;
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < side; ++x) {
            const double t = side > 1 ? double(x + y) / (2 * (side - 1)) : 0.0;
            const double shade = std::hypot(x - centre, y - centre) < disc ? 0.55 : 1.0;
            const auto mix = [t, shade](int a, int b) { return int(std::lround((a + (b - a) * t) * shade)); };
            line[x] = qRgb(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
        }
    }
    return image;
}

} // namespace

void DemoData::installCoverRoutes()
{
    // The stock-cover address of a local run points here: "/covers/<id>?w=400&q=80".
    _server.route("GET", QStringLiteral("/covers/*"), [](const DevRequest &request) {
        const QString id = request.path.section(QLatin1Char('/'), -1);
        bool valid = false;
        const int asked = request.query.queryItemValue(QStringLiteral("w")).toInt(&valid);
        const int side = valid && asked > 0 ? std::min(asked, largestSide) : defaultSide;
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        coverOf(id, side).save(&buffer, "PNG");
        return DevAnswer::raw(200, png, "image/png").withHeader("Cache-Control", "max-age=86400");
    });

    // The picture that the demo's markup names: a red square, in sight
    // wherever a text is read as markup.
    _server.route("GET", QString::fromUtf16(demoMarkupPath) + QStringLiteral("*"), [](const DevRequest &) {
        QImage image(24, 24, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        return DevAnswer::raw(200, png, "image/png");
    });
}
