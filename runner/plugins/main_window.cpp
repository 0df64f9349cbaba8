/*
 * Sets up the view's fixed size, title bar and scaling, then its position on the display under the
 * pointer.
 */
#include "plugins/main_window.h"

#include "plugins/qt_screen_query.h"
#include "plugins/quick_window_manager.h"

MainWindow::MainWindow(QWindow *parent)
    : QQuickView(parent)
{
    const QSize size(450, 800);
    resize(size);
    setMinimumSize(size);
    setMaximumSize(size);
    setFlags(QuickWindowManager::titleBarFlags(flags(), false));
    setTitle(QStringLiteral("루모뮤직"));
    setResizeMode(QQuickView::SizeRootObjectToView);
    const QRect area = QtScreenQuery().displayAreaUnderPointer();
    // Without a valid area no position is set, and placement stays with the window system.
    if (area.isValid())
        setPosition(QtScreenQuery::centredTopLeft(size, area));
}
