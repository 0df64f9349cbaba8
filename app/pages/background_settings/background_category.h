#pragma once

#include "widgets/row_list_model.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One category of the background pickers: its name, its number of
// backgrounds and its cards (BackgroundChoice rows, a list that stays while
// the category is listed, so a new selection only changes two rows).
struct BackgroundCategory {
    Q_GADGET
    QML_VALUE_TYPE(backgroundCategory)
    Q_PROPERTY(QString category MEMBER category CONSTANT)
    Q_PROPERTY(int count MEMBER count CONSTANT)
    Q_PROPERTY(RowListModel *cards MEMBER cards CONSTANT)

public:
    QString category;
    int count = 0;
    RowListModel *cards = nullptr;

    bool operator==(const BackgroundCategory &) const = default;
};
