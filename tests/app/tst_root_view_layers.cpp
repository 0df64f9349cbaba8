#include "memory_preferences.h"
#include "fake_platform.h"

#include "dev_server.h"
#include "providers/app_container.h"
#include "providers/app_notifier.h"
#include "services/audio/lumo_audio_handler.h"
#include "services/auth/token_manager.h"
#include "widgets/overlay/overlay_controller.h"
#include "widgets/overlay/overlay_request.h"

#include <QFile>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The application's root view over a real container (against the loopback
// server), in a window of the panel's size.
struct RootViewFixture {
    static Timings timings()
    {
        Timings shortened;
        shortened.toastDuration = 800ms;
        return shortened;
    }

    explicit RootViewFixture(const QUrl &base, const QUrl &root)
        : container(platform.registry, AppConfig{base, root, root}, timings(), std::make_unique<LumoAudioHandler>())
    {
        TokenManager::install(*platform.keyStore);
        engine.addImportPath(u"qrc:/"_s);
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError> &list) {
            for (const auto &error : list)
                warnings << error.toString();
        });
        window.resize(450, 800);
        window.show();
        window.requestActivate();

        QQmlComponent component(&engine, QUrl(u"qrc:/Lumo/app/LumoMusicApp.qml"_s));
        view.reset(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{u"container"_s, QVariant::fromValue(&container)}})));
        for (const auto &error : component.errors())
            warnings << error.toString();
        if (view) {
            view->setParentItem(window.contentItem());
            view->setSize(QSizeF(450, 800));
        }
    }

    // The scene graph hands some resources of removed items to deleteLater;
    // run those while the window is still there.
    ~RootViewFixture()
    {
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QQuickItem *find(const QString &objectName, QQuickItem *under = nullptr) const
    {
        for (QQuickItem *child : (under ? under : window.contentItem())->childItems()) {
            if (child->objectName() == objectName)
                return child;
            if (auto *found = find(objectName, child))
                return found;
        }
        return nullptr;
    }

    FakePlatform platform;
    MemoryPreferences *preferences =
        platform.registry.add<Preferences>(std::make_unique<MemoryPreferences>(), "MemoryPreferences");
    AppContainer container;
    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> view;
    QStringList warnings;
};

// The last item that draws something at scenePoint, in paint order: children
// by z (stable, so equal z keeps child order), those below zero before their
// parent. Hidden and fully transparent subtrees draw nothing.
void lastDrawnAt(QQuickItem *item, QPointF scenePoint, QQuickItem *&found)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    QList<QQuickItem *> children = item->childItems();
    std::stable_sort(children.begin(), children.end(),
                     [](QQuickItem *a, QQuickItem *b) { return a->z() < b->z(); });
    auto self = [&] {
        if (item->flags().testFlag(QQuickItem::ItemHasContents) && item->contains(item->mapFromScene(scenePoint)))
            found = item;
    };
    bool selfDone = false;
    for (QQuickItem *child : children) {
        if (!selfDone && child->z() >= 0) {
            self();
            selfDone = true;
        }
        lastDrawnAt(child, scenePoint, found);
    }
    if (!selfDone)
        self();
}

bool isWithin(QQuickItem *item, QQuickItem *ancestor)
{
    for (; item; item = item->parentItem()) {
        if (item == ancestor)
            return true;
    }
    return false;
}

} // namespace

class TestRootViewLayers : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    void toastIsDrawnAboveAnOpenSheet()
    {
        DevServer server;
        QVERIFY(server.start());
        RootViewFixture f(server.baseUrl(), server.rootUrl());
        QVERIFY2(f.view, qPrintable(f.warnings.join(u'\n')));
        QVERIFY(QTest::qWaitForWindowActive(&f.window));

        QTemporaryDir dir;
        QFile file(dir.filePath(u"LayerSheet.qml"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\n"
                   "Rectangle { objectName: \"layerSheet\"; implicitHeight: 500; color: \"steelblue\" }");
        file.close();

        OverlayController &overlay = f.container.overlayProvider();
        QPointer<OverlayRequest> request = overlay.openSheet(QUrl::fromLocalFile(file.fileName()));
        QVERIFY(request);
        QTRY_VERIFY(f.find(u"layerSheet"_s));
        QQuickItem *sheet = f.find(u"layerSheet"_s);

        AppNotifier &app = f.container.appProvider();
        app.showToast(u"저장되었습니다"_s);
        QTRY_VERIFY(f.find(u"toastText"_s));
        QQuickItem *loader = f.find(u"toastLoader"_s);
        QVERIFY(loader);
        auto *toast = loader->property("item").value<QQuickItem *>();
        QVERIFY(toast);
        QCOMPARE(f.find(u"toastText"_s)->property("text").toString(), u"저장되었습니다"_s);
        // Past the entrance, so that its opacity is not what decides.
        QTRY_COMPARE(toast->opacity(), 1.0);

        QVERIFY(sheet->isVisible());
        QVERIFY(toast->isVisible());
        const QPointF centre = toast->mapToScene(QPointF(toast->width() / 2, toast->height() / 2));
        // The test means something only where the two overlap.
        QVERIFY(sheet->contains(sheet->mapFromScene(centre)));
        QQuickItem *top = nullptr;
        lastDrawnAt(f.window.contentItem(), centre, top);
        QVERIFY(top);
        QVERIFY2(isWithin(top, toast), qPrintable(u"drawn on top: "_s + QString::fromLatin1(top->metaObject()->className())
                                                  + u' ' + top->objectName()));
        QVERIFY(!isWithin(top, sheet));

        // The toast ends on its own; the sheet stays.
        QTRY_VERIFY_WITH_TIMEOUT(!app.hasToast(), 5000);
        QTRY_VERIFY(!f.find(u"toastText"_s));
        QVERIFY(request);
        QCOMPARE(overlay.openCount(), 1);
        QVERIFY(sheet->isVisible());
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join(u'\n')));
    }
};

QTEST_MAIN(TestRootViewLayers)
#include "tst_root_view_layers.moc"
