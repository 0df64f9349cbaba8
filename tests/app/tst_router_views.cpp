#include "router_view_fixture.h"

#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The router's view over the application's container, past the welcome
// screen; what a check below looks for is what the panel shows.
struct ViewFixture : RouterViewFixture {
    ViewFixture() { skipWelcome(); }

    // The shown item of that name in the page on top of a navigator.
    QQuickItem *onTopOf(const QString &navigator, const QString &objectName) const
    {
        QQuickItem *stack = findShown(navigator);
        auto *page = stack ? stack->property("currentItem").value<QQuickItem *>() : nullptr;
        return page ? findShown(objectName, page) : nullptr;
    }
};

} // namespace

class TestRouterViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    void shellShowsTheTabsAndTheRoutesPages()
    {
        ViewFixture f;
        f.signInAsStore1234();
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        AppRouter &router = f.router();

        QQuickItem *tabBar = f.findShown(u"mainTabBar"_s);
        QVERIFY(tabBar);
        const QStringList labels = shownTexts(tabBar);
        for (const QString &label : {u"플레이어"_s, u"내 앨범"_s, u"홈"_s, u"전체 메뉴"_s})
            QVERIFY2(labels.contains(label), qPrintable(labels.join(u',')));
        QVERIFY(f.findShown(u"backgroundModeButton"_s));
        QTRY_VERIFY(f.findShown(u"homePage"_s, f.findShown(u"tabNavigator2"_s)));

        f.click(f.findShown(u"mainTab0"_s));
        QCOMPARE(router.location(), u"/");
        QTRY_VERIFY(f.findShown(u"playerPage"_s));

        // A screen slides up over the shell; its back button and the back
        // key close it through the router.
        QQuickItem *rootNavigator = f.findShown(u"rootNavigator"_s);
        for (const bool byKey : {false, true}) {
            router.push(u"/background-settings"_s);
            QTRY_VERIFY(f.onTopOf(u"rootNavigator"_s, u"desktopBackgroundSettingsPage"_s));
            QTRY_VERIFY(!rootNavigator->property("busy").toBool());
            if (byKey)
                QTest::keyClick(&f.view, Qt::Key_Back);
            else
                f.click(f.findShown(u"appScaffoldBack"_s, rootNavigator->property("currentItem").value<QQuickItem *>()));
            QCOMPARE(router.location(), u"/");
            QTRY_COMPARE(rootNavigator->property("depth").toInt(), 1);
        }

        // Inside the shell the layout's rules: another tab goes home.
        QTest::keyClick(&f.view, Qt::Key_Back);
        QCOMPARE(router.location(), u"/home");
        QTRY_VERIFY(f.findShown(u"homePage"_s, f.findShown(u"tabNavigator2"_s)));

        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join(u'\n')));
    }

    void signedOutShowsTheLoginScreen()
    {
        ViewFixture f;
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        QCOMPARE(f.router().location(), u"/login");
        QVERIFY(f.findShown(u"loginPage"_s));
        QVERIFY(!f.findShown(u"mainTabBar"_s));
    }
};

QTEST_MAIN(TestRouterViews)
#include "tst_router_views.moc"
