#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

// The bodies of the store calls. Optional members are sent only when set;
// callers put nothing rather than an empty text into them. No body carries
// the floor area.

// A typed text for an optional member: without its surrounding spaces, and
// nothing when that leaves nothing.
std::optional<QString> trimmedOrNone(const QString &text);

// POST /stores
struct CreateStoreRequest {
    QString storeName;
    QString businessType;
    bool isUnmanned = false;
    std::optional<QString> storeAddress;
    std::optional<QString> phoneNumber;
    std::optional<QString> operatingHours;

    QJsonObject toJson() const;
    bool operator==(const CreateStoreRequest &) const = default;
};

// PUT /stores/{id}: the create body and the SNS address.
struct UpdateStoreRequest : CreateStoreRequest {
    std::optional<QString> snsUrl;

    QJsonObject toJson() const;
    bool operator==(const UpdateStoreRequest &) const = default;
};

// PUT /stores/{id}/preferences
struct UpdatePreferencesRequest {
    QString lyricsPref;
    std::optional<QStringList> preferredLanguages;
    QString mood;
    std::optional<QString> preferredVocalType;

    QJsonObject toJson() const;
    bool operator==(const UpdatePreferencesRequest &) const = default;
};
