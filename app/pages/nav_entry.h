#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One entry of a shell's navigation bar: its label and its icon's code.
struct NavEntry {
    Q_GADGET
    QML_VALUE_TYPE(navEntry)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(int icon MEMBER icon CONSTANT)

public:
    QString label;
    int icon = 0;

    bool operator==(const NavEntry &) const = default;
};
