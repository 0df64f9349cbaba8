#pragma once

#include <QCoroTask>
#include <QObject>
#include <QRect>
#include <QSize>
#include <QString>

struct WindowOptions {
    QSize size;
    QSize minimumSize;
    QSize maximumSize;
    bool center = true;
    bool transparentBackground = true;
    bool skipTaskbar = false;
    QString title;
};

// The one application window: its size limits, title, visibility and full
// screen. fullScreenChanged reports every change, also those the user or the
// desktop makes.
class WindowManager : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QCoro::Task<> ensureInitialized() = 0;
    // Applies the options and completes when the window can be shown.
    virtual QCoro::Task<> waitUntilReadyToShow(WindowOptions options) = 0;
    virtual void setResizable(bool resizable) = 0;
    virtual void show() = 0;
    virtual void focus() = 0;
    virtual void setFullScreen(bool fullScreen) = 0;
    virtual bool isFullScreen() const = 0;
    // Size limits and size in points; they apply while the window is
    // resizable, and a window made not resizable keeps the size it then has.
    virtual void setMinimumSize(QSize size) = 0;
    virtual void setMaximumSize(QSize size) = 0;
    virtual void setSize(QSize size) = 0;
    // Puts the window's centre on the centre of the visible area of the
    // display under the pointer (the primary display when none is).
    virtual void centre() = 0;

Q_SIGNALS:
    void fullScreenChanged(bool fullScreen);
};

// Displays and the pointer.
class ScreenQuery {
public:
    virtual ~ScreenQuery() = default;
    // Visible area of the display under the pointer, or of the primary one.
    virtual QRect displayAreaUnderPointer() const = 0;
};
