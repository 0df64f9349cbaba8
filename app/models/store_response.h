#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// The user's store as the server returns it. The sign-in needs only its id;
// the other members are read so that a malformed record fails here too.
struct StoreResponse {
    QString storeId;
    QString userId;
    QString storeName;
    QString businessType;
    std::optional<QString> businessTypeName;
    bool isUnmanned = false;
    std::optional<qint64> areaSqm;
    std::optional<QString> storeAddress;
    std::optional<QString> phoneNumber;
    std::optional<QString> operatingHours;
    std::optional<QString> snsUrl;
    // Kept as the server sent it until the music preferences have a record.
    std::optional<QJsonObject> storePreferences;
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // Throws FormatError when a required member is missing, null or not a
    // text, or an optional one has another kind.
    static StoreResponse fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const StoreResponse &) const = default;
};
