#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One background of the pickers' card lists.
struct BackgroundChoice {
    Q_GADGET
    QML_VALUE_TYPE(backgroundChoice)
    Q_PROPERTY(QString id MEMBER id CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString imageUrl MEMBER imageUrl CONSTANT)
    Q_PROPERTY(bool selected MEMBER selected CONSTANT)

public:
    QString id;
    QString title;
    QString imageUrl; // the thumbnail, else the picture itself
    bool selected = false;

    bool operator==(const BackgroundChoice &) const = default;
};
