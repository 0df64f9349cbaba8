#include "idle_wait.h"
#include "router_view_fixture.h"

#include "pages/tv/tv_layout_controller.h"
#include "pages/tv/tv_shell_controller.h"
#include "providers/auto_play_notifier.h"
#include "providers/playback_notifier.h"

#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The router's view with the TV table, signed in as store 1234 with a
// stored user, the demo queue restored (not playing), in a window of a
// television's size.
struct TvView : RouterViewFixture {
    TvView()
        : RouterViewFixture(true)
    {
        const auto [access, refresh] = server.demo().issueTokens(u"user-1234"_s);
        wait(tokens().saveTokens(access, refresh));
        wait(tokens().saveStoreId(u"store-1234"_s));
        wait(tokens().saveUserInfo(User{.userId = u"user-1234"_s,
                                        .email = u"cafe@lumo.kr"_s,
                                        .nickname = u"루모 카페"_s,
                                        .profileImage = {},
                                        .provider = u"kakao"_s}));
        wait(auth().checkAuthStatus());
    }

    bool showTv()
    {
        if (!show())
            return false;
        view.resize(1920, 1080);
        return true;
    }

    QQuickItem *focused() const { return view.activeFocusItem(); }
    QString focusedName() const { return focused() ? focused()->objectName() : QString(); }
    TvLayoutController *layout() const
    {
        QQuickItem *item = find(u"tvLayout"_s);
        return item ? item->property("controller").value<TvLayoutController *>() : nullptr;
    }
    TvShellController *shell() const
    {
        QQuickItem *item = find(u"tvShell"_s);
        return item ? item->property("controller").value<TvShellController *>() : nullptr;
    }
    void key(int key, bool autoRepeat = false)
    {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(&view, &press);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(&view, &release);
    }
    QStringList rootLocations() { return router().navigator(rootNavigatorKey).locations(); }
    // The QML warnings, without the demo songs' covers failing to load: they
    // point at the build's cover server, which no test runs.
    QStringList qmlFaults() const
    {
        QStringList faults = warnings;
        faults.removeIf([](const QString &warning) {
            return warning.contains(u"QQuickImage"_s) && warning.contains(u"Connection refused"_s);
        });
        return faults;
    }
};

} // namespace

class TestTvShellViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareScreenTests(); }

    // /tv shows the shell: the rail with 홈 focused and highlighted, the home
    // content, and no warnings.
    void shellOnTheTvRoute()
    {
        TvView tv;
        QVERIFY2(tv.showTv(), qPrintable(tv.warnings.join(u'\n')));
        QCOMPARE(tv.router().location(), u"/tv"_s);
        QVERIFY(tv.find(u"tvShell"_s));
        QTRY_COMPARE(tv.focusedName(), u"nav_홈"_s);
        QVERIFY(tv.find(u"tvHomeContent"_s)->isVisible());
        QVERIFY(!tv.find(u"tvAccountContent"_s)->isVisible());
        QCOMPARE(tv.find(u"tvNavRail"_s)->width(), 80.0);
        QStringList labels = shownTexts(tv.find(u"tvNavRail"_s));
        // The icons are glyphs of the font's private area.
        labels.removeIf([](const QString &text) { return text.size() == 1 && text.at(0).category() == QChar::Other_PrivateUse; });
        QCOMPARE(labels, (QStringList{u"플레이어"_s, u"홈"_s, u"계정 정보"_s, u"종료"_s}));
        QCOMPARE(tv.find(u"nav_홈"_s)->width(), 64.0);
        saveScreenshot(tv.view, u"tv_layout_home"_s);
        QCOMPARE(tv.qmlFaults(), QStringList());
    }

    // The rail by the remote: the arrows stop at its ends, Enter on 계정 정보
    // shows the account with its logout button focused, arrow left returns
    // to the rail and arrow right goes back to the button.
    void railByTheRemote()
    {
        TvView tv;
        QVERIFY2(tv.showTv(), qPrintable(tv.warnings.join(u'\n')));
        QTRY_COMPARE(tv.focusedName(), u"nav_홈"_s);
        tv.key(Qt::Key_Up);
        tv.key(Qt::Key_Up);
        QCOMPARE(tv.focusedName(), u"nav_플레이어"_s);
        for (int i = 0; i < 5; ++i)
            tv.key(Qt::Key_Down, i > 0);
        QCOMPARE(tv.focusedName(), u"nav_종료"_s);
        tv.key(Qt::Key_Up);
        QCOMPARE(tv.focusedName(), u"nav_계정 정보"_s);

        tv.key(Qt::Key_Return);
        QVERIFY(tv.find(u"tvAccountContent"_s)->isVisible());
        QVERIFY(!tv.find(u"tvHomeContent"_s)->isVisible());
        QTRY_COMPARE(tv.focusedName(), u"tv_logout_btn"_s);
        QTRY_COMPARE(tv.find(u"tvAccountNickname"_s)->property("text").toString(), u"루모 카페"_s);
        QCOMPARE(tv.find(u"tvAccountEmail"_s)->property("text").toString(), u"cafe@lumo.kr"_s);
        QCOMPARE(tv.find(u"tvAccountProvider"_s)->property("text").toString(), u"카카오 로그인"_s);
        QVERIFY(!tv.find(u"tvAccountSpinner"_s)->isVisible());
        saveScreenshot(tv.view, u"tv_layout_account"_s);

        tv.key(Qt::Key_Left);
        QVERIFY(tv.focusedName().startsWith(u"nav_"_s));
        tv.key(Qt::Key_Right);
        QCOMPARE(tv.focusedName(), u"tv_logout_btn"_s);

        // Enter on the button asks first; the back key there cancels.
        tv.key(Qt::Key_Return);
        QCOMPARE(tv.overlay().topRequest()->title(), u"로그아웃"_s);
        tv.overlay().topRequest()->back();
        QCOMPARE(tv.overlay().openCount(), 0);
        QVERIFY(tv.auth().isAuthenticated());

        // Back returns home with 홈 focused; back on home asks to quit.
        tv.key(Qt::Key_Back);
        QVERIFY(tv.find(u"tvHomeContent"_s)->isVisible());
        QCOMPARE(tv.focusedName(), u"nav_홈"_s);
        tv.key(Qt::Key_Back);
        QCOMPARE(tv.overlay().topRequest()->title(), u"앱 종료"_s);
        tv.overlay().topRequest()->back();
        QCOMPARE(tv.rootLocations(), QStringList{u"/tv"_s});
        QCOMPARE(tv.qmlFaults(), QStringList());
    }

    // Arrow right hands the focus to the home's first card; arrow left on it
    // gives it back to 홈; Enter on a card plays its lumolist on the TV player,
    // opened once.
    void homeAndRailHandOver()
    {
        TvView tv;
        QVERIFY2(tv.showTv(), qPrintable(tv.warnings.join(u'\n')));
        QTRY_COMPARE(tv.focusedName(), u"nav_홈"_s);
        QTRY_VERIFY(tv.find(u"tvThemeCard0"_s));
        tv.key(Qt::Key_Right);
        QTRY_COMPARE(tv.focusedName(), u"tvThemeCard0"_s);
        tv.key(Qt::Key_Left);
        QTRY_COMPARE(tv.focusedName(), u"nav_홈"_s);

        tv.key(Qt::Key_Right);
        QTRY_COMPARE(tv.focusedName(), u"tvThemeCard0"_s);
        tv.key(Qt::Key_Return);
        QTRY_COMPARE(tv.rootLocations(), (QStringList{u"/tv"_s, u"/tv/player"_s}));
        QTRY_VERIFY(tv.container->playbackProvider().isPlaying());
        idle(tv);
        QCOMPARE(tv.rootLocations(), (QStringList{u"/tv"_s, u"/tv/player"_s}));
        QCOMPARE(tv.qmlFaults(), QStringList());
    }

    // Space on a focused rail button plays and does not select it; the
    // start then opens the TV player.
    void spaceOnTheRailPlays()
    {
        TvView tv;
        QVERIFY2(tv.showTv(), qPrintable(tv.warnings.join(u'\n')));
        QTRY_COMPARE(tv.focusedName(), u"nav_홈"_s);
        PlaybackNotifier &engine = tv.container->playbackProvider();
        QTRY_VERIFY(engine.state().playlist.size() > 0);
        tv.key(Qt::Key_Down);
        QCOMPARE(tv.focusedName(), u"nav_계정 정보"_s);

        tv.key(Qt::Key_Space);
        QCOMPARE(tv.layout()->currentIndex(), 0);
        QTRY_VERIFY(engine.isPlaying());
        QTRY_COMPARE(tv.rootLocations(), (QStringList{u"/tv"_s, u"/tv/player"_s}));
        QCOMPARE(tv.layout()->currentIndex(), 0);
        QCOMPARE(tv.qmlFaults(), QStringList());
    }

    // A key that a rail item used does not count as input for the
    // countdown; one that went on through the layout does.
    void countdownRestartsOnKeysThatPass_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("restarts");
        QTest::newRow("arrow down, used by the rail") << int(Qt::Key_Down) << false;
        QTest::newRow("arrow left, passed on") << int(Qt::Key_Left) << true;
    }

    void countdownRestartsOnKeysThatPass()
    {
        QFETCH(int, key);
        QFETCH(bool, restarts);
        TvView tv;
        QVERIFY2(tv.showTv(), qPrintable(tv.warnings.join(u'\n')));
        QTRY_COMPARE(tv.focusedName(), u"nav_홈"_s);
        AutoPlayNotifier *autoPlay = tv.layout()->autoPlay();
        QVERIFY(autoPlay);
        const auto delay = Timings{}.autoPlayDelay;
        tv.clock.advance(delay - 1s);
        QTest::keyPress(&tv.view, Qt::Key(key));
        tv.clock.advance(1s);
        QCOMPARE(autoPlay->completed(), !restarts);
        QTest::keyRelease(&tv.view, Qt::Key(key));
    }

    // A picked lumolist replaces the queue under its title and opens the TV
    // player over its background; one the server does not know still opens
    // the player and leaves the queue alone.
    void pickedLumolistPlaysOnTheTvPlayer_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("replaces");
        QTest::newRow("known lumolist") << "lumo-focus" << true;
        QTest::newRow("unknown lumolist") << "lumo-none" << false;
    }

    void pickedLumolistPlaysOnTheTvPlayer()
    {
        QFETCH(QString, id);
        QFETCH(bool, replaces);
        TvView tv;
        QVERIFY2(tv.showTv(), qPrintable(tv.warnings.join(u'\n')));
        PlaybackNotifier &engine = tv.container->playbackProvider();
        QTRY_VERIFY(engine.state().playlist.size() > 0);
        const QStringList before = [&] {
            QStringList ids;
            for (const Song &song : engine.state().playlist)
                ids << song.id;
            return ids;
        }();
        const QString background = tv.server.rootUrl().toString() + u"/covers/bg"_s;
        MoodPlaylist picked;
        picked.id = id;
        picked.title = u"깊은 집중"_s;
        picked.backgroundImageUrl = background;

        QMetaObject::invokeMethod(tv.find(u"tvHomePage"_s), "playlistTapped", Q_ARG(MoodPlaylist, picked));

        QTRY_COMPARE(tv.rootLocations(), (QStringList{u"/tv"_s, u"/tv/player"_s}));
        QCOMPARE(tv.router().navigator(rootNavigatorKey).top().extra.toString(), background);
        if (replaces) {
            QTRY_COMPARE(engine.state().currentLumolistName.value_or(QString()), u"깊은 집중"_s);
            QTRY_VERIFY(engine.isPlaying());
        } else {
            idle(tv);
            QStringList ids;
            for (const Song &song : engine.state().playlist)
                ids << song.id;
            QCOMPARE(ids, before);
        }
        // Its start of playback stacks no second player.
        idle(tv);
        QCOMPARE(tv.rootLocations(), (QStringList{u"/tv"_s, u"/tv/player"_s}));
        QCOMPARE(tv.qmlFaults(), QStringList());
    }
};

QTEST_MAIN(TestTvShellViews)
#include "tst_tv_shell_views.moc"
