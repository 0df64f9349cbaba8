/*
 * Drives the version information page inside the application's own view: signed in, routed to
 * /app-info and clicked as a user would. The fixture's open() brings the page up and has to
 * succeed before a test looks for items, because the lookups start from the page it stores. The
 * tests then measure the layout, read the shown texts, open the licence tile and press the
 * buttons. Toasts are read from the container's notifier and the update check from the platform's
 * fake updater.
 */
#include "idle_wait.h"
#include "layout_gaps.h"
#include "qml_fixture.h"
#include "router_view_fixture.h"

#include "pages/app_info/app_info_controller.h"

#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The application's view signed in as 1234, with the version information
// pushed above the shell.
struct AppInfoViewFixture : RouterViewFixture {
    // Null until open() has found the page; the tests pass it as the root of their searches, so
    // that items of the shell below are not matched.
    QQuickItem *page = nullptr;

    // Welcome and sign-in are settled before the view shows, and the route is pushed after it,
    // which puts the page above the shell. False means that the view did not show or that the page
    // did not settle in time; callers then print the collected warnings.
    bool open()
    {
        skipWelcome();
        signInAsStore1234();
        if (!show())
            return false;
        router().push(u"/app-info"_s);
        QQuickItem *navigator = findShown(u"rootNavigator"_s);
        // The page is looked up again on each poll and stored as a side effect of the condition.
        // Waiting for the navigator to stop being busy keeps the tests from measuring or clicking
        // while the page is still being moved in.
        return QTest::qWaitFor([this, navigator] {
            return (page = findShown(u"appInfoPage"_s)) != nullptr && !navigator->property("busy").toBool();
        });
    }



    // Brings an item into the page's scrolled view and clicks it.
    void clickInList(QQuickItem *item)
    {
        // The position is taken in the content item's coordinates, the same ones contentY uses, so
        // the current scroll does not matter. The item is put 100 below the top edge where the
        // range allows. With a content height of 1200 and a list height of 800, maxY is 400: an
        // item at 700 asks for 600 and gets 400, one at 60 asks for -40 and gets 0.
        QQuickItem *list = findShown(u"appInfoList"_s, page);
        const QPointF inList = item->mapToItem(list->property("contentItem").value<QQuickItem *>(), QPointF(0, 0));
        const qreal maxY = std::max(0.0, list->property("contentHeight").toReal() - list->height());
        list->setProperty("contentY", std::clamp(inList.y() - 100, 0.0, maxY));
        // If the item does not become clickable in time, the macro records the failure and returns
        // from this helper, so no click is sent.
        QTRY_VERIFY(clickable(item));
        click(item);
    }

};

} // namespace

class TestAppInfoPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareScreenTests(); }

    // The gaps the screen names, as drawn at the top of its scroll (the
    // page is longer than the panel; the items below the fold are laid out
    // all the same): the header card's, the sections' and the rows'.
    void namedGaps()
    {
        AppInfoViewFixture f;
        QVERIFY2(f.open(), qPrintable(f.warnings.join(u'\n')));
        QVERIFY(frameDrawn(f.view));
        const int releases = f.findShown(u"releaseList"_s, f.page)->property("count").toInt();
        // The table below names releaseCard1, so it needs at least two releases.
        QVERIFY(releases >= 2);
        // The cards are numbered from 0: with three releases the last is releaseCard2. Building
        // the name from the count lets the history grow without a change here.
        const QString lastRelease = u"releaseCard"_s + QString::number(releases - 1);
        // Each row holds a label, the two items, the side to measure and the expected distance.
        // The rows run from the top of the scroll to the footer, so a wrong distance is reported
        // at its own place and not only as a shifted total.
        const QList<LayoutGap> gaps{
            {u"inset above the header"_s, u"appInfoList"_s, u"appInfoHeader"_s, LayoutGap::Top, 16},
            {u"inset left of the header"_s, u"appInfoList"_s, u"appInfoHeader"_s, LayoutGap::Left, 16},
            {u"header's space above the logo"_s, u"appInfoHeader"_s, u"appInfoLogo"_s, LayoutGap::Top, 32},
            {u"logo to the name"_s, u"appInfoLogo"_s, u"appInfoName"_s, LayoutGap::Below, 16},
            {u"name to the Latin name"_s, u"appInfoName"_s, u"appInfoLatinName"_s, LayoutGap::Below, 4},
            {u"Latin name to the pill"_s, u"appInfoLatinName"_s, u"versionPill"_s, LayoutGap::Below, 12},
            {u"header's space below the pill"_s, u"appInfoHeader"_s, u"versionPill"_s, LayoutGap::Bottom, 32},
            {u"pill's side space"_s, u"versionPill"_s, u"versionPillContent"_s, LayoutGap::Left, 12},
            {u"pill's space above"_s, u"versionPill"_s, u"versionPillContent"_s, LayoutGap::Top, 6},
            {u"version to the dot"_s, u"pillVersion"_s, u"pillDot"_s, LayoutGap::After, 8},
            {u"dot to the build number"_s, u"pillDot"_s, u"pillBuildNumber"_s, LayoutGap::After, 8},
            {u"header to the update button"_s, u"appInfoHeader"_s, u"updateCheckButton"_s, LayoutGap::Below, 12},
            {u"update button to the releases"_s, u"updateCheckButton"_s, u"releasesSection"_s, LayoutGap::Below, 24},
            {u"section title from the left"_s, u"appInfoList"_s, u"releasesSection"_s, LayoutGap::Left, 16 + 8},
            {u"section title to its card"_s, u"releasesSection"_s, u"releaseCard0"_s, LayoutGap::Below, 12},
            {u"release to release"_s, u"releaseCard0"_s, u"releaseCard1"_s, LayoutGap::Below, 8},
            {u"last release to the legal section"_s, lastRelease, u"legalSection"_s, LayoutGap::Below, 16},
            {u"legal title to its card"_s, u"legalSection"_s, u"legalCard"_s, LayoutGap::Below, 12},
            {u"legal row's inset left"_s, u"termsRow"_s, u"legalIcon"_s, LayoutGap::Left, 16},
            {u"legal icon to its text"_s, u"legalIcon"_s, u"legalText"_s, LayoutGap::After, 12},
            {u"legal card to the licence section"_s, u"legalCard"_s, u"licenseSection"_s, LayoutGap::Below, 16},
            {u"licence title to its card"_s, u"licenseSection"_s, u"licenseCard"_s, LayoutGap::Below, 12},
            {u"licence card to the facts section"_s, u"licenseCard"_s, u"appFactsSection"_s, LayoutGap::Below, 16},
            {u"facts title to its card"_s, u"appFactsSection"_s, u"appFactsCard"_s, LayoutGap::Below, 12},
            {u"facts card's inset above"_s, u"appFactsCard"_s, u"factName"_s, LayoutGap::Top, 20},
            {u"facts card's inset left"_s, u"appFactsCard"_s, u"factName"_s, LayoutGap::Left, 20},
            {u"facts card to the footer"_s, u"appFactsCard"_s, u"appInfoFooter"_s, LayoutGap::Below, 24},
        };
        VERIFY_GAPS(f.page, gaps);
        // The footer, the 16 of space after it and the column's 16 inset.
        QQuickItem *list = f.findShown(u"appInfoList"_s, f.page);
        QQuickItem *footer = f.findShown(u"appInfoFooter"_s, f.page);
        // Maps the footer's bottom edge, not its origin, into the content, so that the difference
        // to the content height is just the space left under it: 32.
        const QPointF footerInList = footer->mapToItem(list->property("contentItem").value<QQuickItem *>(),
                                                       QPointF(0, footer->height()));
        QCOMPARE(list->property("contentHeight").toReal() - footerInList.y(), 16.0 + 16.0);
    }

    // Loads without warnings; the open-source tile opens to one row with a
    // licence tag per library, and its subtitle counts them.
    void showsTheFixedContent()
    {
        AppInfoViewFixture f;
        QVERIFY2(f.open(), qPrintable(f.warnings.join(u'\n')));
        // Read once, while the licence tile is still closed; the checks on this list say nothing
        // about the opened rows.
        const QStringList texts = shownTexts(f.page);
        for (const QString &text : {u"버전 정보"_s, u"루모뮤직"_s, u"LUMO MUSIC"_s, u"버전 1.0.0"_s, u"2026032001"_s,
                                    u"업데이트 확인"_s, u"업데이트 내역"_s, u"버전 0.9.0"_s, u"약관 및 정책"_s,
                                    u"서비스 이용약관"_s, u"오픈소스 라이선스"_s, u"오픈소스 라이브러리"_s, u"앱 정보"_s,
                                    u"빌드 번호"_s, AppInfoController::companyName(), AppInfoController::supportEmail()})
            QVERIFY2(texts.contains(text), qPrintable(text));
        // Only the newest release carries the badge.
        QCOMPARE(allShown(f.page, u"latestBadge"_s).size(), 1);
        // Together with the count of one above, finding the badge inside the first card rules it
        // out on the others.
        QVERIFY(f.findShown(u"latestBadge"_s, f.findShown(u"releaseCard0"_s, f.page)));
        // The footer names the product correctly.
        const QString footer = f.findShown(u"appInfoFooter"_s, f.page)->property("text").toString();
        QVERIFY(footer.contains(u"루모뮤직의 모든 음악은 AI로 생성되며"_s));
        // The two spellings differ in a single vowel, so the misspelt name is ruled out
        // explicitly.
        QVERIFY(!footer.contains(u"루무뮤직"_s));
        saveScreenshot(f.view, u"app_info"_s, 400);

        // Taken from the same list the page shows, so a library added there needs no new number
        // here.
        const int count = int(AppInfoController::openSourceLicenses().size());
        QQuickItem *tile = f.findShown(u"licenseTile"_s, f.page);
        QVERIFY(texts.contains(u"%1개의 라이브러리 사용"_s.arg(count)));
        // Proves that the rows counted after the click come from opening the tile.
        QVERIFY(allShown(f.page, u"licenseName"_s).isEmpty());
        f.clickInList(f.findShown(u"expandableTileHeader"_s, tile));
        // The rows may take a moment to appear, so the names are waited for; once they are all
        // there, the tags must be there too.
        QTRY_COMPARE(allShown(tile, u"licenseName"_s).size(), count);
        QCOMPARE(allShown(tile, u"licenseTag"_s).size(), count);
        saveScreenshot(f.view, u"app_info_licenses"_s, 400);
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join(u'\n')));
    }

    void legalRowsOnlyToast()
    {
        AppInfoViewFixture f;
        QVERIFY2(f.open(), qPrintable(f.warnings.join(u'\n')));
        f.clickInList(f.findShown(u"privacyRow"_s, f.page));
        QTRY_COMPARE(f.container->appProvider().toastMessage(), u"개인정보처리방침 페이지 준비중"_s);
        // The row must not navigate: the location is still the one open() pushed.
        QCOMPARE(f.router().location(), u"/app-info"_s);
    }

    // The update button asks the platform's updater.
    void updateButtonAsksTheUpdater()
    {
        AppInfoViewFixture f;
        // Set before the page opens, so the answer is ready however early the updater is asked.
        f.platform.updater->newer = u"1.1.0"_s;
        QVERIFY2(f.open(), qPrintable(f.warnings.join(u'\n')));
        f.click(f.findShown(u"updateCheckButton"_s, f.page));
        QTRY_COMPARE(f.container->appProvider().toastMessage(), u"새 버전 1.1.0이(가) 있습니다"_s);
        // Exactly one: the click asks once, and opening the page has not asked by itself.
        QCOMPARE(f.platform.updater->newerVersionChecks, 1);
    }
};

QTEST_MAIN(TestAppInfoPage)
#include "tst_app_info_page.moc"
