#pragma once

#include <QObject>
#include <QString>

#include <functional>

// One button of a TV alert. The callback is responsible for closing the
// dialog (OverlayController::closeTopDialog) before it does anything else;
// pressing a button only runs it.
struct TvDialogAction {
    Q_GADGET
    Q_PROPERTY(QString label MEMBER label)
    Q_PROPERTY(bool isDestructive MEMBER isDestructive)

public:
    QString label;
    std::function<void()> onPressed;
    bool isDestructive = false;
};
