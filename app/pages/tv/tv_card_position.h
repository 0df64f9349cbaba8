#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// A card of the TV home's theme rows, where a move up or down lands; none
// (row -1) when it lands nowhere.
struct TvCardPosition {
    Q_GADGET
    QML_VALUE_TYPE(tvCardPosition)
    Q_PROPERTY(int row MEMBER row CONSTANT)
    Q_PROPERTY(int card MEMBER card CONSTANT)
    Q_PROPERTY(bool valid READ isValid CONSTANT)

public:
    int row = -1;
    int card = -1;

    bool isValid() const { return row >= 0; }

    bool operator==(const TvCardPosition &) const = default;
};
