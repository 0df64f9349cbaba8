#include "idle_wait.h"
#include "layout_gaps.h"
#include "qml_fixture.h"
#include "router_view_fixture.h"

#include "models/user.h"
#include "providers/subscription_notifier.h"
#include "services/auth/token_manager.h"
#include "overlay/overlay_request.h"

#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The application's view over its container, signed in as 1234, with the
// user information screen pushed above the shell.
struct UserInfoViewFixture : RouterViewFixture {
    QQuickItem *page = nullptr;

    bool open()
    {
        skipWelcome();
        // The kept sign-in with the account's profile, as a start-up finds it.
        for (const DemoAccount &account : server.demo().accounts()) {
            if (account.code == u"1234")
                wait(tokens().saveUserInfo(User::fromJson(account.userJson())));
        }
        signInAsStore1234();
        if (!show())
            return false;
        router().push(u"/user-info"_s);
        QQuickItem *navigator = findShown(u"rootNavigator"_s);
        return QTest::qWaitFor([this, navigator] {
            return (page = findShown(u"userInfoPage"_s)) != nullptr && !navigator->property("busy").toBool();
        });
    }


    QString text(const QString &objectName) const
    {
        QQuickItem *item = findShown(objectName, page);
        return item ? item->property("text").toString() : QString();
    }

};

} // namespace

class TestUserInfoPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareScreenTests(); }

    // The profile of the sign-in state, and the subscription once its
    // answer has come: three rows, dividers only between them.
    void showsTheAccountAndItsSubscription()
    {
        UserInfoViewFixture f;
        QVERIFY2(f.open(), qPrintable(f.warnings.join(u'\n')));
        QCOMPARE(f.text(u"userName"_s), u"루모 카페"_s);
        QCOMPARE(f.text(u"userEmail"_s), u"cafe@lumomusic.example"_s);
        QCOMPARE(f.text(u"providerLabel"_s), u"카카오"_s);
        QCOMPARE(f.text(u"providerBadgeLetter"_s), u"K"_s);
        QTRY_VERIFY(f.findShown(u"subscriptionRow2"_s, f.page));
        const QStringList texts = shownTexts(f.page);
        for (const QString &text : {u"회원정보"_s, u"기본 정보"_s, u"닉네임"_s, u"소셜 이메일"_s, u"계정 정보"_s,
                                    u"로그인 방식"_s, u"구독 정보"_s, u"이용중인 플랜"_s, u"월간 구독"_s, u"상태"_s,
                                    u"이용중"_s, u"만료일"_s, u"회원 탈퇴"_s})
            QVERIFY2(texts.contains(text), qPrintable(text));
        // No picture: the person icon.
        QVERIFY(f.findShown(u"userAvatarFallback"_s, f.page));
        QVERIFY2(misfitShadows(f.page).isEmpty(), qPrintable(misfitShadows(f.page).join(u'\n')));
        saveScreenshot(f.view, u"user_info"_s, 500);

        // Dividers only between the rows.
        QCOMPARE(f.findShown(u"subscriptionRow0"_s, f.page)->property("divider").toBool(), true);
        QCOMPARE(f.findShown(u"subscriptionRow1"_s, f.page)->property("divider").toBool(), true);
        QCOMPARE(f.findShown(u"subscriptionRow2"_s, f.page)->property("divider").toBool(), false);
        QVERIFY(!f.findShown(u"subscriptionNote"_s, f.page));

        // Signed out underneath (the subscription emptied): no rows, which
        // would read as a lapsed subscription.
        f.container->subscriptionProvider().reset();
        QTRY_VERIFY(!f.findShown(u"subscriptionRow0"_s, f.page));
        QVERIFY2(f.warnings.isEmpty(), qPrintable(f.warnings.join(u'\n')));
    }

    // The gaps the screen names, as drawn at the top of its scroll: the
    // avatar 8 below the 24 inset, the name 16 under it and the e-mail 4,
    // the sections 32, 24, 24 and the delete button 32 apart, the rows'
    // insets.
    void namedGaps()
    {
        UserInfoViewFixture f;
        QVERIFY2(f.open(), qPrintable(f.warnings.join(u'\n')));
        QTRY_VERIFY(f.findShown(u"subscriptionRow2"_s, f.page));
        QVERIFY(frameDrawn(f.view));
        const QList<LayoutGap> gaps{
            {u"inset and gap above the avatar"_s, u"userInfoList"_s, u"userAvatar"_s, LayoutGap::Top, 24 + 8},
            {u"avatar to the name"_s, u"userAvatar"_s, u"userName"_s, LayoutGap::Below, 16},
            {u"name to the e-mail"_s, u"userName"_s, u"userEmail"_s, LayoutGap::Below, 4},
            {u"e-mail to the first section"_s, u"userEmail"_s, u"basicSection"_s, LayoutGap::Below, 32},
            {u"section title from the left"_s, u"userInfoList"_s, u"basicSection"_s, LayoutGap::Left, 24 + 8},
            {u"first title to its card"_s, u"basicSection"_s, u"basicCard"_s, LayoutGap::Below, 12},
            {u"first card to the second section"_s, u"basicCard"_s, u"accountSection"_s, LayoutGap::Below, 24},
            {u"second card to the third section"_s, u"accountCard"_s, u"subscriptionSection"_s, LayoutGap::Below, 24},
            {u"third card to the button"_s, u"subscriptionCard"_s, u"deleteAccountButton"_s, LayoutGap::Below, 32},
            {u"row's inset left"_s, u"nicknameRow"_s, u"infoRowIcon"_s, LayoutGap::Left, 16},
            {u"row's icon to its label"_s, u"infoRowIcon"_s, u"infoRowLabel"_s, LayoutGap::After, 12},
            {u"row's inset right"_s, u"nicknameRow"_s, u"infoRowValue"_s, LayoutGap::Right, 16},
            {u"login row's inset left"_s, u"accountCard"_s, u"loginMethodIcon"_s, LayoutGap::Left, 16},
            {u"login icon to its label"_s, u"loginMethodIcon"_s, u"loginMethodLabel"_s, LayoutGap::After, 12},
            {u"badge to the provider"_s, u"providerBadge"_s, u"providerLabel"_s, LayoutGap::After, 8},
            {u"provider's inset right"_s, u"accountCard"_s, u"providerLabel"_s, LayoutGap::Right, 16},
            {u"button's space above its content"_s, u"deleteAccountButton"_s, u"deleteAccountContent"_s, LayoutGap::Top, 16},
            {u"button's space below its content"_s, u"deleteAccountButton"_s, u"deleteAccountContent"_s, LayoutGap::Bottom, 16},
        };
        VERIFY_GAPS(f.page, gaps);
    }

    // The button asks first; a refused deletion shows the red bar.
    void deleteButtonAsksAndShowsAFailure()
    {
        UserInfoViewFixture f;
        QVERIFY2(f.open(), qPrintable(f.warnings.join(u'\n')));
        f.server.enqueue("DELETE", DevServer::api(u"/auth/account"_s), DevAnswer::error(500, "INTERNAL"));
        // The subscription's answer adds a row: the button moves down.
        QTRY_VERIFY(f.findShown(u"subscriptionRow2"_s, f.page));
        QQuickItem *list = f.findShown(u"userInfoList"_s, f.page);
        list->setProperty("contentY", std::max(0.0, list->property("contentHeight").toReal() - list->height()));
        QTRY_VERIFY(clickable(f.findShown(u"deleteAccountButton"_s, f.page)));
        f.click(f.findShown(u"deleteAccountButton"_s, f.page));
        QTRY_VERIFY(f.overlay().topRequest());
        QCOMPARE(f.overlay().topRequest()->title(), u"회원 탈퇴"_s);
        f.overlay().topRequest()->answer(true);
        QTRY_VERIFY(f.overlay().hasSnackBar());
        QVERIFY(f.overlay().snackBarIsError());
        QCOMPARE(f.overlay().snackBarColor(), QColor(u"#E53935"_s));
        QVERIFY(f.auth().isAuthenticated());
        QCOMPARE(f.router().location(), u"/user-info"_s);
        saveScreenshot(f.view, u"user_info_failed_deletion"_s, 500);
    }
};

QTEST_MAIN(TestUserInfoPage)
#include "tst_user_info_page.moc"
