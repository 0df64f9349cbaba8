#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One entry of the server's background catalogue (GET /tv/backgrounds): a
// still image or a looping video shown behind the panel or the TV player.
struct TvBackground {
    QString backgroundId;
    QString title;
    // The image's or the video file's address.
    QString imageUrl;
    std::optional<QString> thumbnailUrl;
    // "image" (also when missing) or "video".
    QString mediaType = QStringLiteral("image");
    // Empty when missing.
    QString category;

    bool isVideo() const { return mediaType == u"video"; }
    // What a picker's card shows: the thumbnail, else the image itself.
    QString cardImageUrl() const { return thumbnailUrl.value_or(imageUrl); }

    // Throws FormatError when an id, title or address is missing or not a
    // text.
    static TvBackground fromJson(const QJsonObject &json);

    bool operator==(const TvBackground &) const = default;
};
