#pragma once

#include "platform/window_manager.h"

#include <QPoint>
#include <QRect>
#include <QSize>

// The displays as Qt sees them. Under Wayland the pointer position is only
// known while it is over one of our windows, so the primary display is the
// usual answer there.
class QtScreenQuery : public ScreenQuery {
public:
    QRect displayAreaUnderPointer() const override;

    // Top-left corner that puts a window of this size in the middle of the
    // area (an odd remainder goes to the right and bottom), but never above
    // or left of it.
    static QPoint centredTopLeft(QSize size, QRect area);
};
