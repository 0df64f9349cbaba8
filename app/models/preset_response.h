#pragma once

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <optional>

// One business-type preset: the type's key, its Korean name and the moods
// the onboarding proposes for it. The built-in presets carry an empty id.
struct PresetResponse {
    Q_GADGET
    QML_VALUE_TYPE(presetResponse)
    Q_PROPERTY(QString businessType MEMBER businessType CONSTANT)
    Q_PROPERTY(QString presetName MEMBER presetName CONSTANT)
    Q_PROPERTY(QStringList defaultMoods MEMBER defaultMoods CONSTANT)

public:
    QString presetId;
    QString businessType;
    QString presetName;
    std::optional<QString> presetDescription;
    QStringList defaultMoods;

    // Throws FormatError when a required member is missing, null or not a
    // text, or a mood is not a text; absent or null moods give none.
    static PresetResponse fromJson(const QJsonObject &json);
    QJsonObject toJson() const;

    bool operator==(const PresetResponse &) const = default;
};
