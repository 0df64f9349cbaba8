/*
 * Shows the whole application view on the menu tab and checks the page as a user meets it: its
 * texts, the drawn distances between its cards, the dark-mode switch, the screen behind each row
 * and the logout button. Each test builds its own MenuViewFixture and calls open() first, which
 * signs in, shows the view and leaves the menu's root item in page. Items are then looked up by
 * name beneath that root and clicked, and the outcome is read from the router, the app state or
 * the sign-in state.
 */
#include "idle_wait.h"
#include "layout_gaps.h"
#include "qml_fixture.h"
#include "router_view_fixture.h"

#include "config/app_theme.h"
#include "overlay/overlay_request.h"

#include <QFont>
#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The application's view over its container, signed in as 1234, on the
// menu tab.
struct MenuViewFixture : RouterViewFixture {
    // Null until open() has found the page; the searches in the tests start from it.
    QQuickItem *page = nullptr;

    // Signs in before the view is shown and goes to the menu only afterwards. False means that the
    // view did not show or that the page did not appear before the wait ran out, and page is then
    // not usable.
    bool open()
    {
        skipWelcome();
        signInAsStore1234();
        if (!show())
            return false;
        router().go(u"/menu"_s);
        // The assignment inside the condition is intended: each poll stores what it found, so page
        // is set as soon as the wait succeeds.
        return QTest::qWaitFor([this] { return (page = findShown(u"menuPage"_s)) != nullptr; });
    }


};

} // namespace

class TestMenuPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareScreenTests(); }

    void showsTheCardsAndTheVersion()
    {
        MenuViewFixture f;
        QVERIFY2(f.open(), qPrintable(f.warnings.join(u'\n')));
        const QStringList texts = shownTexts(f.page);
        for (const QString &text : {u"전체 메뉴"_s, u"내정보 관리"_s, u"회원정보"_s, u"매장정보"_s, u"음악 관리"_s,
                                    u"내 앨범"_s, u"앱 설정"_s, u"다크 모드"_s, u"앱 기능 설정"_s, u"버전 정보"_s,
                                    u"v1.0.0"_s, u"고객센터"_s, u"공지사항"_s, u"1:1 문의"_s, u"로그아웃"_s})
            QVERIFY2(texts.contains(text), qPrintable(text));
        // Notification centre, notification settings and FAQ have no row.
        for (const QString &text : {u"알림 센터"_s, u"알림 설정"_s, u"자주 묻는 질문"_s, u"FAQ"_s})
            QVERIFY2(!texts.contains(text), qPrintable(text));
        // Rows that lead somewhere have the arrow; the dark-mode row has its
        // switch instead.
        QQuickItem *darkRow = f.findShown(u"menuDarkMode"_s, f.page);
        // Checked first, so that the missing arrow on the next line speaks for a row that is
        // really there.
        QVERIFY(darkRow);
        QVERIFY(!f.findShown(u"menuItemArrow"_s, darkRow));
        QVERIFY(f.findShown(u"menuItemArrow"_s, f.findShown(u"menuUserInfo"_s, f.page)));
        saveScreenshot(f.view, u"menu"_s, 300);
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join(u'\n')));
    }

    // The cards 20 apart and the logout button 24 below the last, as
    // drawn; the button's label is red and semi-bold.
    void gapsAndTheLogoutLabel()
    {
        MenuViewFixture f;
        QVERIFY2(f.open(), qPrintable(f.warnings.join(u'\n')));
        // The distances are measured on laid-out items, so a frame has to be drawn before they are
        // read.
        QVERIFY(frameDrawn(f.view));
        // Each entry gives a label, the upper item, the lower item, the side and the distance: the
        // last one asks for logoutButton to begin 24 below the end of menuSupportSection.
        const QList<LayoutGap> gaps{
            {u"account to music"_s, u"menuAccountSection"_s, u"menuMusicSection"_s, LayoutGap::Below, 20},
            {u"music to settings"_s, u"menuMusicSection"_s, u"menuAppSection"_s, LayoutGap::Below, 20},
            {u"settings to support"_s, u"menuAppSection"_s, u"menuSupportSection"_s, LayoutGap::Below, 20},
            {u"support to logout"_s, u"menuSupportSection"_s, u"logoutButton"_s, LayoutGap::Below, 24},
        };
        VERIFY_GAPS(f.page, gaps);
        // The inner search narrows the outer one to the logout button, since the label's name is
        // not specific to it.
        QQuickItem *label = f.findShown(u"textButtonLabel"_s, f.findShown(u"logoutButton"_s, f.page));
        QVERIFY(label);
        QCOMPARE(label->property("text").toString(), u"로그아웃"_s);
        QCOMPARE(label->property("font").value<QFont>().weight(), QFont::DemiBold);
        // The expected red follows the theme in force, so the check holds in light and dark mode
        // alike.
        QCOMPARE(label->property("color").value<QColor>(), f.container->appProvider().isDark()
                                                                 ? AppTheme::darkTheme().red
                                                                 : AppTheme::lightTheme().red);
    }

    // The row's own tap does nothing; its switch changes the theme.
    void darkModeFollowsOnlyTheSwitch()
    {
        MenuViewFixture f;
        QVERIFY2(f.open(), qPrintable(f.warnings.join(u'\n')));
        AppNotifier &app = f.container->appProvider();
        // Both halves of the test compare with this starting value, so it does not matter which
        // theme the app starts in.
        const bool dark = app.isDark();
        QQuickItem *row = f.findShown(u"menuDarkMode"_s, f.page);
        // Clicks 80 from the row's left edge at half its height, away from the switch; in a row 56
        // high that is (80, 28), mapped to the scene because the click is sent to the window.
        QTest::mouseClick(&f.view, Qt::LeftButton, Qt::NoModifier, row->mapToScene(QPointF(80, row->height() / 2)).toPoint());
        QCoreApplication::processEvents();
        QCOMPARE(app.isDark(), dark);

        QQuickItem *toggle = f.findShown(u"darkModeSwitch"_s, row);
        f.click(toggle);
        QTRY_COMPARE(app.isDark(), !dark);
        // The switch has to follow the app state as well, not just change it.
        QTRY_COMPARE(toggle->property("checked").toBool(), !dark);
        // The second click covers the way back, so both directions are tested.
        f.click(toggle);
        QTRY_COMPARE(app.isDark(), dark);
    }

    void rowsOpenTheirScreens_data()
    {
        // Pairs a row's item name with the location its tap must lead to; a new menu row needs an
        // entry here to be covered.
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("location");
        QTest::newRow("user info") << "menuUserInfo" << "/user-info";
        QTest::newRow("store info") << "menuStoreInfo" << "/store-info";
        QTest::newRow("my albums") << "menuMyAlbums" << "/my-albums";
        QTest::newRow("app settings") << "menuAppSettings" << "/app-settings";
        QTest::newRow("version") << "menuVersion" << "/app-info";
        QTest::newRow("notices") << "menuNotices" << "/notices";
        QTest::newRow("inquiry") << "menuInquiry" << "/inquiry";
    }

    void rowsOpenTheirScreens()
    {
        QFETCH(QString, row);
        QFETCH(QString, location);
        MenuViewFixture f;
        QVERIFY2(f.open(), qPrintable(f.warnings.join(u'\n')));
        f.click(f.findShown(row, f.page));
        QTRY_COMPARE(f.router().location(), location);
    }

    // The button asks; a yes signs out and the login screen shows.
    void logoutButtonSignsOut()
    {
        MenuViewFixture f;
        QVERIFY2(f.open(), qPrintable(f.warnings.join(u'\n')));
        QQuickItem *list = f.findShown(u"menuList"_s, f.page);
        // Scrolls to the end to bring the button into view. A content height of 900 in a list 640
        // high gives 260; content shorter than the list would give a negative value, which is
        // raised to 0.
        list->setProperty("contentY", std::max(0.0, list->property("contentHeight").toReal() - list->height()));
        // Waits until the button can take a click, as the scrolled layout may need a moment to
        // settle.
        QTRY_VERIFY(clickable(f.findShown(u"logoutButton"_s, f.page)));
        f.click(f.findShown(u"logoutButton"_s, f.page));
        QTRY_VERIFY(f.overlay().topRequest());
        f.overlay().topRequest()->answer(true);
        QTRY_VERIFY(!f.auth().isAuthenticated());
        // The test does no navigation after the answer, so the move to the login screen has to
        // follow from the sign-out.
        QTRY_COMPARE(f.router().location(), u"/login"_s);
    }
};

QTEST_MAIN(TestMenuPage)
#include "tst_menu_page.moc"
