#include "plugins/qt_screen_query.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

QRect QtScreenQuery::displayAreaUnderPointer() const
{
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

QPoint QtScreenQuery::centredTopLeft(QSize size, QRect area)
{
    // A window taller than the area (450 x 800 on a 768-line laptop) keeps
    // its title bar on screen, where the user can still grab it.
    return {area.x() + std::max(0, (area.width() - size.width()) / 2),
            area.y() + std::max(0, (area.height() - size.height()) / 2)};
}
