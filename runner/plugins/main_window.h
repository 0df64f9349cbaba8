#pragma once

#include <QQuickView>

// The one application window. It starts fixed at 450 x 800 and centred, its
// title bar without a maximise button, so that it never shows another size
// before the library applies its own window options.
class MainWindow : public QQuickView {
    Q_OBJECT
public:
    explicit MainWindow(QWindow *parent = nullptr);
};
