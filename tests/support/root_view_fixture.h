#pragma once

#include "fake_platform.h"
#include "loopback_guard.h"
#include "memory_preferences.h"
#include "qml_fixture.h"
#include "root_services_fixture.h"

#include "main/root_container.h"
#include "services/audio/lumo_audio_handler.h"

#include <QCoreApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <memory>

// The application's root view over a real container (against the loopback
// server), in a window of the panel's size. The container and the token
// store come first; showRootView() builds the view, as the application does
// once its start-up restores have run.
struct RootViewFixture {
    RootViewFixture(const QUrl &base, const QUrl &root, const Timings &timings = {}, bool tv = false)
        : rootServices(*platform.keyStore, tv)
        , container(platform.registry, AppConfig{base, root, root}, timings, std::make_unique<LumoAudioHandler>(),
                    rootServices.services())
    {
        engine.addImportPath(QStringLiteral("qrc:/"));
        QObject::connect(&engine, &QQmlEngine::warnings, [this](const QList<QQmlError> &list) {
            for (const auto &error : list)
                warnings << error.toString();
        });
        window.resize(450, 800);
        window.show();
        window.requestActivate();
    }

    // False when the view could not be built (the warnings say why).
    bool showRootView()
    {
        QQmlComponent component(&engine, QUrl(QStringLiteral("qrc:/Lumo/app/LumoMusicApp.qml")));
        view.reset(qobject_cast<QQuickItem *>(
            component.createWithInitialProperties({{QStringLiteral("container"), QVariant::fromValue(&container)}})));
        for (const auto &error : component.errors())
            warnings << error.toString();
        if (!view)
            return false;
        view->setParentItem(window.contentItem());
        view->setSize(QSizeF(450, 800));
        return true;
    }

    // The scene graph hands some resources of removed items to deleteLater;
    // run those while the window is still there.
    ~RootViewFixture()
    {
        view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Qt Quick keeps the pictures of pages already gone (covers) in its
        // cache, and frees their textures only at a frame: both now.
        window.releaseResources();
        frameDrawn(window);
        LoopbackGuard::failOnRefused();
    }

    QQuickItem *find(const QString &objectName, QQuickItem *under = nullptr) const
    {
        return QmlFixture::find(under ? under : window.contentItem(), objectName);
    }

    FakePlatform platform;
    MemoryPreferences *preferences =
        platform.registry.add<Preferences>(std::make_unique<MemoryPreferences>(), "MemoryPreferences");
    RootServicesFixture rootServices;
    RootContainer container;
    QQuickWindow window;
    QQmlEngine engine;
    std::unique_ptr<QQuickItem> view;
    QStringList warnings;
};
