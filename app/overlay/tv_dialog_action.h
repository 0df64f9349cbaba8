#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

// One button of a TV alert. The callback is responsible for closing the
// dialog (OverlayController::closeTopDialog) before it does anything else;
// pressing a button only runs it.
struct TvDialogAction {
    Q_GADGET
    QML_VALUE_TYPE(tvDialogAction)
    Q_PROPERTY(QString label MEMBER label CONSTANT)
    Q_PROPERTY(bool isDestructive MEMBER isDestructive CONSTANT)

public:
    QString label;
    std::function<void()> onPressed;
    bool isDestructive = false;
};
