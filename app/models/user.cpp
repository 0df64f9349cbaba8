/*
 * Reads a user from JSON and writes it back, either as a QJsonObject or as text with a fixed
 * member order. The text is put together by hand, since a QJsonObject sorts its keys. A member
 * added to one writer therefore has to be added to the other and to the reader too.
 */
#include "models/user.h"

#include "utils/json_reader.h"
#include "utils/json_writer.h"

#include <QStringList>

User User::fromJson(const QJsonObject &json)
{
    const JsonReader reader(json, QStringLiteral("user"));
    User user;
    user.userId = reader.text(QStringLiteral("user_id"));
    user.email = reader.text(QStringLiteral("email"));
    user.nickname = reader.text(QStringLiteral("nickname"));
    user.profileImage = reader.optionalText(QStringLiteral("profile_image"));
    user.provider = reader.text(QStringLiteral("provider"));
    return user;
}

QJsonObject User::toJson() const
{
    QJsonObject json;
    json.insert(QStringLiteral("user_id"), userId);
    json.insert(QStringLiteral("email"), email);
    json.insert(QStringLiteral("nickname"), nickname);
    if (profileImage)
        json.insert(QStringLiteral("profile_image"), *profileImage);
    json.insert(QStringLiteral("provider"), provider);
    return json;
}

namespace {

// The result has to be a complete JSON string with its surrounding quotes, because toJsonText()
// adds nothing but colons, commas and braces.
QString quoted(const QString &text)
{
    return compactJsonText(text);
}

} // namespace

QString User::toJsonText() const
{
    QStringList members;
    const auto add = [&members](const char *key, const QString &value) {
        members << quoted(QLatin1String(key)) + QLatin1Char(':') + quoted(value);
    };
    add("user_id", userId);
    add("email", email);
    add("nickname", nickname);
    if (profileImage)
        add("profile_image", *profileImage);
    add("provider", provider);
    return QLatin1Char('{') + members.join(QLatin1Char(',')) + QLatin1Char('}');
}
