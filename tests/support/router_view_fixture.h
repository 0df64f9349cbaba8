#pragma once

#include "container_fixture.h"
#include "qml_fixture.h"
#include "task_wait.h"


#include <QJsonArray>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickView>
#include <QTest>

// The router's view (RouterView.qml) over the application's container, in a
// window of the panel's size, as the application shows it. The keychain is
// the platform's own; nobody is signed in until the test does it.
struct RouterViewFixture : ServerContainer {
    QQuickView view;
    QStringList warnings;

    explicit RouterViewFixture(bool tv = false)
        : ServerContainer(tv)
    {
    }

    // Qt Quick keeps the pictures of pages already gone (covers) in its
    // cache and frees their textures only at a frame: the view's items go
    // first, then a frame is drawn while the window is still there.
    ~RouterViewFixture()
    {
        view.setSource(QUrl());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        view.releaseResources();
        frameDrawn(view);
    }

    // As on a panel that has started before: the welcome screen is not shown.
    void skipWelcome()
    {
        preferences->values.insert(OnboardingNotifier::welcomeKey, true);
        wait(onboarding().loadWelcomeFlag());
    }

    // The demo store 1234 signed in, as the start-up's restore finds it.
    void signInAsStore1234()
    {
        const auto [access, refresh] = server.demo().issueTokens(QStringLiteral("user-1234"));
        wait(tokens().saveTokens(access, refresh));
        wait(tokens().saveStoreId(QStringLiteral("store-1234")));
        answerNoSongs();
        wait(auth().checkAuthStatus());
    }

    // The next playlist without songs: their covers would be fetched from the
    // internet.
    void answerNoSongs()
    {
        server.enqueue("GET", DevServer::api(QStringLiteral("/playlist")),
                       DevAnswer::data(QJsonObject{{QStringLiteral("songs"), QJsonArray()}}));
    }

    // False when the view did not load (the warnings say why) or the window
    // did not become active.
    bool show()
    {
        view.engine()->addImportPath(QStringLiteral("qrc:/"));
        QObject::connect(view.engine(), &QQmlEngine::warnings, [this](const QList<QQmlError> &list) {
            for (const auto &error : list)
                warnings << error.toString();
        });
        view.setInitialProperties({{QStringLiteral("router"), QVariant::fromValue(&router())},
                                   {QStringLiteral("container"), QVariant::fromValue(container.get())}});
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(450, 800);
        view.setSource(QUrl(QStringLiteral("qrc:/Lumo/app/RouterView.qml")));
        for (const auto &error : view.errors())
            warnings << error.toString();
        view.show();
        view.requestActivate();
        return view.status() == QQuickView::Ready && QTest::qWaitForWindowActive(&view);
    }

    // Below `under`, or anywhere in the view; shown or not.
    QQuickItem *find(const QString &objectName, QQuickItem *under = nullptr) const
    {
        return QmlFixture::find(under ? under : view.contentItem(), objectName);
    }

    // The first of that name that is shown: pages and navigators of other
    // tabs stay in the tree, hidden.
    QQuickItem *findShown(const QString &objectName, QQuickItem *under = nullptr) const
    {
        for (QQuickItem *child : (under ? under : view.contentItem())->childItems()) {
            if (child->objectName() == objectName && child->isVisible())
                return child;
            if (auto *found = findShown(objectName, child))
                return found;
        }
        return nullptr;
    }

    void click(QQuickItem *item)
    {
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
};
