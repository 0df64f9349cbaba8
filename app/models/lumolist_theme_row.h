#pragma once

#include "models/lumolist_card.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One home theme as a row of cards (the home tab and the TV home).
struct LumolistThemeRow {
    Q_GADGET
    QML_VALUE_TYPE(lumolistThemeRow)
    Q_PROPERTY(QString themeId MEMBER themeId CONSTANT)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QList<LumolistCard> lumolists MEMBER lumolists CONSTANT)

public:
    QString themeId;
    QString name;
    QList<LumolistCard> lumolists; // in the order the row shows

    bool operator==(const LumolistThemeRow &) const = default;
};
