/*
 * Loads RouterView.qml over a real AppContainer in a window and checks what a signed-in and a
 * signed-out session see. Each test builds its own ViewFixture; signIn(), where used, comes before
 * show(), so the view loads with the session already in place. Items are then found by object
 * name, clicks and keys go through the window, and results are read both from the router's
 * location and from the items on screen.
 */
#include "auth_fixture.h"
#include "fake_platform.h"
#include "memory_preferences.h"
#include "task_wait.h"

#include "providers/app_container.h"
#include "services/audio/lumo_audio_handler.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QJsonArray>
#include <QJsonObject>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The router's view over the application's container, in a window.
struct ViewFixture : StartedServer {
    ViewFixture()
        : container(platform.registry, AppConfig{server.baseUrl(), server.rootUrl(), server.rootUrl()}, Timings{},
                    std::make_unique<LumoAudioHandler>())
    {
        // The key store has to be installed before signIn() saves tokens through
        // TokenManager::instance().
        TokenManager::install(*platform.keyStore);
        // Stored before loadWelcomeFlag() runs, so that the load finds it.
        preferences->values.insert(OnboardingNotifier::welcomeKey, true);
        wait(container.onboardingProvider().loadWelcomeFlag());
    }

    void signIn()
    {
        // The tokens come from the same server the container talks to.
        const auto [access, refresh] = server.demo().issueTokens(u"user-1234"_s);
        wait(TokenManager::instance().saveTokens(access, refresh));
        wait(TokenManager::instance().saveStoreId(u"store-1234"_s));
        // No songs: their covers would be fetched from the internet.
        server.enqueue("GET", DevServer::api(u"/playlist"_s), DevAnswer::data(QJsonObject{{u"songs"_s, QJsonArray()}}));
        // Comes last because the tokens, the store id and the queued playlist answer must be in
        // place when the session is checked.
        wait(container.authProvider().checkAuthStatus());
    }

    bool show()
    {
        view.engine()->addImportPath(u"qrc:/"_s);
        // Connected before setSource(), otherwise warnings raised while the QML loads would be
        // missed.
        QObject::connect(view.engine(), &QQmlEngine::warnings, [this](const QList<QQmlError> &list) {
            for (const auto &error : list)
                warnings << error.toString();
        });
        // Initial properties apply when the root object is created, so they must be set before
        // setSource().
        view.setInitialProperties({{u"router"_s, QVariant::fromValue(&container.routerProvider())},
                                   {u"container"_s, QVariant::fromValue(&container)}});
        view.setResizeMode(QQuickView::SizeRootObjectToView);
        view.resize(450, 800);
        view.setSource(QUrl(u"qrc:/Lumo/config/RouterView.qml"_s));
        for (const auto &error : view.errors())
            warnings << error.toString();
        view.show();
        view.requestActivate();
        // A failed load returns false at once, without waiting for the window. Key events need the
        // window to be active.
        return view.status() == QQuickView::Ready && QTest::qWaitForWindowActive(&view);
    }

    // Searches depth first below `under`, or below the root object when it is null, which needs a
    // loaded view. The starting item itself is not tested, hidden matches are passed over, and
    // null means nothing was found.
    QQuickItem *find(const QString &objectName, QQuickItem *under = nullptr) const
    {
        for (QQuickItem *child : (under ? under : view.rootObject())->childItems()) {
            if (child->objectName() == objectName && child->isVisible())
                return child;
            if (auto *found = find(objectName, child))
                return found;
        }
        return nullptr;
    }

    static QStringList texts(QQuickItem *under)
    {
        QStringList found;
        for (QQuickItem *child : under->childItems()) {
            // The type is tested by class name, which needs no private Qt Quick header.
            if (child->isVisible() && child->metaObject()->indexOfProperty("text") >= 0 && child->inherits("QQuickText"))
                found << child->property("text").toString();
            found << texts(child);
        }
        return found;
    }

    // The location the stand-in page on top of a navigator shows.
    QString standInLocation(const QString &navigator) const
    {
        // A missing navigator, page or label gives an empty string, so callers can poll while
        // pages change.
        QQuickItem *stack = find(navigator);
        auto *page = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
        auto *label = page ? find(u"routeStandInLocation"_s, page) : nullptr;
        return label ? label->property("text").toString() : QString();
    }

    void click(QQuickItem *item)
    {
        // The item's centre in scene coordinates: a 100 by 40 item at (50, 700) is clicked at
        // (100, 720). The item must not be null.
        QTest::mouseClick(&view, Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }

    FakePlatform platform;
    // Declaration order matters: the preferences are registered before the container is built from
    // the registry, and the view, declared after the container, is destroyed before it. The
    // registry receives ownership; this pointer just gives access.
    MemoryPreferences *preferences = platform.registry.add<Preferences>(std::make_unique<MemoryPreferences>(),
                                                                        "MemoryPreferences");
    AppContainer container;
    QQuickView view;
    QStringList warnings;
};

} // namespace

class TestRouterViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The graphics API has to be chosen before the first window is created.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    void shellShowsTheTabsAndTheRoutesPages()
    {
        ViewFixture f;
        f.signIn();
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        AppRouter &router = f.container.routerProvider();

        QQuickItem *tabBar = f.find(u"mainTabBar"_s);
        QVERIFY(tabBar);
        const QStringList labels = ViewFixture::texts(tabBar);
        for (const QString &label : {u"플레이어"_s, u"내 앨범"_s, u"홈"_s, u"전체 메뉴"_s})
            QVERIFY2(labels.contains(label), qPrintable(labels.join(u',')));
        QVERIFY(f.find(u"backgroundModeButton"_s));
        QCOMPARE(f.standInLocation(u"tabNavigator2"_s), u"/home");

        f.click(f.find(u"mainTab0"_s));
        QCOMPARE(router.location(), u"/");
        QTRY_VERIFY(f.find(u"playerPage"_s));

        // A screen slides up over the shell; its back button and the back
        // key close it through the router.
        QQuickItem *rootNavigator = f.find(u"rootNavigator"_s);
        for (const bool byKey : {false, true}) {
            router.push(u"/user-info"_s);
            QTRY_COMPARE(f.standInLocation(u"rootNavigator"_s), u"/user-info");
            // During the transition the page is still moving, so a click position worked out now
            // could miss the button.
            QTRY_VERIFY(!rootNavigator->property("busy").toBool());
            if (byKey)
                QTest::keyClick(&f.view, Qt::Key_Back);
            else
                f.click(f.find(u"appScaffoldBack"_s, rootNavigator->property("currentItem").value<QQuickItem *>()));
            QCOMPARE(router.location(), u"/");
            // Depth 1 means just the shell is left, which the next pass starts from.
            QTRY_COMPARE(rootNavigator->property("depth").toInt(), 1);
        }

        // Inside the shell the layout's rules: another tab goes home.
        QTest::keyClick(&f.view, Qt::Key_Back);
        QCOMPARE(router.location(), u"/home");
        QTRY_COMPARE(f.standInLocation(u"tabNavigator2"_s), u"/home");

        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join(u'\n')));
    }

    void signedOutShowsTheLoginScreen()
    {
        ViewFixture f;
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        QCOMPARE(f.container.routerProvider().location(), u"/login");
        QVERIFY(f.find(u"loginPage"_s));
        QVERIFY(!f.find(u"mainTabBar"_s));
    }
};

QTEST_MAIN(TestRouterViews)
#include "tst_router_views.moc"
