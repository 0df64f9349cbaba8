#pragma once

#include "loopback_guard.h"

#include <QCoreApplication>
#include <QDebug>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <vector>

// For a test's initTestCase, before any text is laid out: the icons' font
// (added later, Qt drops the font engines in use), and offscreen, where there
// is no GPU, the software renderer: rounded pictures are then drawn square
// and the views still work; under a display server (xvfb-run, for a look at
// the screenshots) their corners show.
inline void prepareScreenTests(bool withIconFont = true)
{
    if (withIconFont)
        QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/lucide.ttf"));
    if (QGuiApplication::platformName() == u"offscreen")
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
}

// Asks the window for a frame and waits until it has been drawn: what was
// created or changed before is polished, laid out and on screen, and what the
// scene graph frees only at a frame (textures of items gone) is freed. False
// when no frame came; a window that is not exposed draws none.
inline bool frameDrawn(QQuickWindow &window)
{
    if (!window.isExposed())
        return false;
    QSignalSpy swapped(&window, &QQuickWindow::frameSwapped);
    window.update();
    return swapped.wait();
}

// No picture under the item is still loading (covers from the loopback
// server among them).
inline bool picturesLoaded(QQuickItem *under)
{
    for (QQuickItem *child : under->childItems()) {
        if (child->inherits("QQuickImageBase") && child->property("status").toInt() == 2) // Image.Loading
            return false;
        if (!picturesLoaded(child))
            return false;
    }
    return true;
}

// With LUMO_SCREENSHOT_DIR set, the window as <name>.png there, for a look
// beside the layout's words: the pointer first goes to `pointer` (off what it
// would light up), the pictures load, and the animations run on for
// settleMs. That one stays a duration: nothing tells when every animation of
// a scene has ended (some never do: the splash's glow, the equalizer), and
// the picture is for a person's eye, no check reads it.
inline void saveScreenshot(QQuickWindow &window, const QString &name, int settleMs = 400,
                           QPoint pointer = QPoint(440, 790))
{
    const QString dir = qEnvironmentVariable("LUMO_SCREENSHOT_DIR");
    if (dir.isEmpty())
        return;
    QTest::mouseMove(&window, pointer);
    if (!QTest::qWaitFor([&window] { return picturesLoaded(window.contentItem()); }))
        qWarning().noquote() << name + QStringLiteral(": pictures still loading");
    QTest::qWait(settleMs);
    window.grabWindow().save(dir + u'/' + name + QStringLiteral(".png"));
}

// Every shown item of that name under `under`, in the item tree's order.
inline QList<QQuickItem *> allShown(QQuickItem *under, const QString &objectName)
{
    QList<QQuickItem *> found;
    for (QQuickItem *child : under->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->objectName() == objectName)
            found << child;
        found << allShown(child, objectName);
    }
    return found;
}

// Every shown text under an item, in the item tree's order.
inline QStringList shownTexts(QQuickItem *under)
{
    QStringList found;
    for (QQuickItem *child : under->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->inherits("QQuickText"))
            found << child->property("text").toString();
        found << shownTexts(child);
    }
    return found;
}

// One window and engine per test, with the library's QML module: build views
// from inline QML, find items by object name, and drive them with the mouse
// and keys. A request of the view for a host other than loopback (an image's
// source above all) fails the test when the fixture goes.
// Every shown shadow under the item (a Shadow: a nine-patch of a picture
// drawn by tools/shadows): its picture loaded, its corners fit the picture
// and the box it is laid on (a box smaller than its corners squeezes them
// into another shadow), and a picture without corners is laid at its own
// size. One line per misfit.
inline QStringList misfitShadows(QQuickItem *under)
{
    QStringList found;
    for (QQuickItem *child : under->childItems()) {
        if (!child->isVisible())
            continue;
        if (child->inherits("QQuickBorderImage")) {
            const QString name = child->property("source").toUrl().fileName();
            const auto *border = child->property("border").value<QObject *>();
            const QSizeF picture(child->implicitWidth(), child->implicitHeight());
            const QSizeF box = child->size();
            const int across = border->property("left").toInt() + border->property("right").toInt();
            const int down = border->property("top").toInt() + border->property("bottom").toInt();
            if (child->property("status").toInt() != 1) // Image.Ready
                found << name + QStringLiteral(": not loaded");
            else if (across > picture.width() || down > picture.height())
                found << name + QStringLiteral(": corners larger than the picture");
            else if (across > box.width() || down > box.height())
                found << name + QStringLiteral(": corners %1 x %2 on a box of %3 x %4")
                                    .arg(across).arg(down).arg(box.width()).arg(box.height());
            else if (across == 0 && down == 0 && box != picture)
                found << name + QStringLiteral(": stretched");
        }
        found << misfitShadows(child);
    }
    return found;
}

class QmlFixture {
public:
    QmlFixture()
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError> &list) {
            for (const auto &error : list)
                warnings.append(error.toString());
        });
        window.resize(450, 800);
        window.show();
        window.requestActivate();
    }

    // The scene graph hands some resources of removed items (textures) to
    // deleteLater; run those before the window goes.
    ~QmlFixture()
    {
        _roots.clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        LoopbackGuard::failOnRefused();
    }

    bool ready() { return QTest::qWaitForWindowActive(&window); }

    QQuickItem *create(const QByteArray &qml, const QVariantMap &properties = {})
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport Lumo\n" + qml, QUrl(QStringLiteral("qrc:/tests/inline.qml")));
        if (component.isError()) {
            for (const auto &error : component.errors())
                warnings.append(error.toString());
            return nullptr;
        }
        auto *item = qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties));
        for (const auto &error : component.errors())
            warnings.append(error.toString());
        if (!item)
            return nullptr;
        _roots.emplace_back(item);
        item->setParentItem(window.contentItem());
        return item;
    }

    // Through the item tree: a Repeater's delegates are not QObject children.
    QQuickItem *find(const QString &objectName) const { return find(window.contentItem(), objectName); }

    static QQuickItem *find(QQuickItem *under, const QString &objectName)
    {
        for (QQuickItem *child : under->childItems()) {
            if (child->objectName() == objectName)
                return child;
            if (auto *found = find(child, objectName))
                return found;
        }
        return nullptr;
    }

    // A round trip through the engine's network access: a picture kept
    // nowhere (out of any window and out of the cache) asked for and loaded.
    // Whatever the views asked for before has been asked for by then.
    static bool pictureRoundTrip(QQmlEngine &engine, const QUrl &picture)
    {
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nImage { asynchronous: true; cache: false }", QUrl());
        std::unique_ptr<QObject> image(component.createWithInitialProperties({{QStringLiteral("source"), picture}}));
        return image && QTest::qWaitFor([&] { return image->property("status").toInt() == 1; });
    }

    void click(QQuickItem *item)
    {
        QTest::mouseClick(&window, Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    void press(int key) { QTest::keyClick(&window, Qt::Key(key)); }

    void type(const QString &text)
    {
        for (const QChar c : text)
            QTest::keyClick(&window, c.toLatin1());
    }

    void key(int key, bool autoRepeat = false)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(&window, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(&window, &release);
    }

    QStringList warnings;
    QQmlEngine engine;
    QQuickWindow window;

private:
    std::vector<std::unique_ptr<QQuickItem>> _roots;
};
