#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One answer a choice offers: its label and the value it stores.
struct ChoiceOption {
    Q_GADGET
    QML_VALUE_TYPE(choiceOption)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(QString value MEMBER value CONSTANT)

public:
    QString label;
    QString value;

    bool operator==(const ChoiceOption &) const = default;
};
