#pragma once

#include "models/store_preferences.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// The user's store as the server returns it.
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
    std::optional<StorePreferences> storePreferences; // absent or null: none
    std::optional<QString> createdAt;
    std::optional<QString> updatedAt;

    // Throws FormatError when a required member is missing, null or not a
    // text, or an optional one has another kind.
    static StoreResponse fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const StoreResponse &) const = default;
};
