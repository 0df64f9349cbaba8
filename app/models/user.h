#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The signed-in user.
struct User {
    QString userId;
    QString email;
    QString nickname;
    std::optional<QString> profileImage;
    QString provider;

    // Throws FormatError when a required member is missing or not a text.
    static User fromJson(const QJsonObject &json);
    QJsonObject toJson() const;
    // The compact JSON text of toJson() with the members in their fixed order
    // ("user_id", "email", "nickname", "profile_image" when present,
    // "provider"), which a QJsonObject cannot keep: this is the stored form.
    QString toJsonText() const;

    bool operator==(const User &) const = default;
};
