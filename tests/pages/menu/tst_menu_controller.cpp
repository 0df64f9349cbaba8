/*
 * Drives a MenuController over the fixture's container and checks its logout: which steps run and
 * in what order once the question is confirmed, and what stays untouched when it is refused or the
 * screen goes. LogoutFixture gathers labels in events from three places: the subscription's state
 * changes, the requests reaching the dev server, and the auto-play step itself. A logout test
 * starts the logout, answers the request on top of the overlay, waits for the task, then compares
 * the events with the sign-in and subscription state. The version text and the menu's navigation
 * are checked as well.
 */
#include "router_view_fixture.h"
#include "task_wait.h"

#include "pages/menu/menu_controller.h"
#include "providers/subscription_notifier.h"
#include "overlay/overlay_request.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Signed in as 1234 with its monthly subscription held and the engine
// built; a menu controller over the container whose logout steps note what
// they do, in order, next to the player's stop and the server's logout
// request.
struct LogoutFixture : RouterViewFixture {
    QStringList events;
    // Read once the setup is over. Stops the setup itself caused are part of this baseline, so
    // only a count above it belongs to the logout.
    qsizetype stopsBefore = 0;
    std::unique_ptr<MenuController> menu;

    // The order matters: the subscription is fetched after the sign-in, and the observers are
    // connected last, so that the setup's own state changes and requests stay out of events.
    LogoutFixture()
    {
        skipWelcome();
        signInAsStore1234();
        wait(container->subscriptionProvider().fetchCurrentSubscription());
        container->playbackProvider();
        QCoreApplication::processEvents();
        stopsBefore = platform.audioPlayer->calls.count(u"stop"_s);

        QObject::connect(&container->subscriptionProvider(), &SubscriptionNotifier::stateChanged,
                         [this](const SubscriptionState &, const SubscriptionState &current) {
                             if (current == SubscriptionState{})
                                 note(u"subscription reset"_s);
                         });
        QObject::connect(&server, &DevServer::requestReceived, [this](const DevRequest &request) {
            if (request.method == "POST" && request.path == DevServer::api(u"/auth/logout"_s))
                note(u"logout request"_s);
        });
        // The steps keep a plain pointer to the container. That holds because menu is a member of
        // the derived fixture and is therefore destroyed before the base that has the container.
        AppContainer *owner = container.get();
        menu = std::make_unique<MenuController>(
            overlay(), auth(),
            MenuController::LogoutSteps{
                .playback = [owner] { return &owner->playbackProvider(); },
                .resetSubscription = [owner] { owner->subscriptionProvider().reset(); },
                .invalidateAutoPlay =
                    [this, owner] {
                        note(u"auto-play invalidated"_s);
                        owner->invalidateAutoPlay();
                    },
            },
            &router());
    }

    // The player's stop shows in its calls; it is noted the first time
    // anything else happens after it.
    void note(const QString &event)
    {
        // With stopsBefore at 1, a stop raises the count to 2; the subscription reset that follows
        // then enters "player stop" ahead of itself. A reset that came before the stop would find
        // the count still at 1 and be listed first, which the order check would catch.
        if (platform.audioPlayer->calls.count(u"stop"_s) > stopsBefore && !events.contains(u"player stop"_s))
            events << u"player stop"_s;
        // Repeats are dropped, so events holds the order of first occurrences: two resets in a row
        // leave one entry.
        if (!events.contains(event))
            events << event;
    }

    // Starts the logout; the confirmation is then open.
    QCoro::Task<> startLogout()
    {
        // A QCoro task runs from the call until it first suspends, so the question is already open
        // when the caller gets the task.
        QCoro::Task<> task = menu->handleLogout();
        return task;
    }
};

} // namespace

class TestMenuController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void versionTextIsTheBuildsVersion()
    {
        QCOMPARE(MenuController::versionText(), u"v"_s + BuildInfo::version());
        // Pins the number itself, so raising the version means changing this line too.
        QCOMPARE(BuildInfo::version(), u"1.0.0"_s);
    }

    // Confirmed: the player's stop starts first, then the subscription is
    // emptied, the auto-play countdown discarded and the sign-out awaited.
    void confirmedLogoutRunsItsStepsInOrder()
    {
        LogoutFixture f;
        QCoro::Task<> logout = f.startLogout();
        OverlayRequest *dialog = f.overlay().topRequest();
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), u"로그아웃"_s);
        QCOMPARE(dialog->message(), u"정말 로그아웃 하시겠습니까?"_s);
        QVERIFY(f.events.isEmpty());

        dialog->answer(true);
        wait(std::move(logout));

        QCOMPARE(f.events, (QStringList{u"player stop"_s, u"subscription reset"_s, u"auto-play invalidated"_s,
                                        u"logout request"_s}));
        QVERIFY(!f.auth().isAuthenticated());
        QVERIFY(f.container->subscriptionProvider().state() == SubscriptionState{});
    }

    void cancelledOrDismissedLogoutChangesNothing_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::newRow("cancel") << "cancel";
        QTest::newRow("dismissed") << "outside";
    }

    void cancelledOrDismissedLogoutChangesNothing()
    {
        QFETCH(QString, answer);
        LogoutFixture f;
        const SubscriptionState held = f.container->subscriptionProvider().state();
        QCoro::Task<> logout = f.startLogout();
        OverlayRequest *dialog = f.overlay().topRequest();
        QVERIFY(dialog);
        if (answer == u"cancel")
            dialog->answer(false);
        else
            dialog->outsideTap();
        wait(std::move(logout));
        // Gives queued work a turn, so that a step running late would still show in the checks
        // below.
        QCoreApplication::processEvents();

        QVERIFY2(f.events.isEmpty(), qPrintable(f.events.join(u',')));
        // A stop with nothing noted after it does not reach events, so the count is compared
        // directly.
        QCOMPARE(f.platform.audioPlayer->calls.count(u"stop"_s), f.stopsBefore);
        QVERIFY(f.auth().isAuthenticated());
        QVERIFY(f.container->subscriptionProvider().state() == held);
        QVERIFY(f.server.requestsTo("POST", DevServer::api(u"/auth/logout"_s)).isEmpty());
    }

    // The screen goes while it asks: the question goes with it, and
    // nothing of the logout runs.
    void questionClosesWithTheScreen()
    {
        LogoutFixture f;
        f.menu->logout();
        // A QPointer turns null if the request is deleted along with the controller. The check
        // after the reset accepts either outcome, deleted or closed.
        QPointer<OverlayRequest> dialog = f.overlay().topRequest();
        QVERIFY(dialog);
        f.menu.reset();
        QCOMPARE(f.overlay().openCount(), 0);
        QVERIFY(!dialog || dialog->isClosed());
        QCoreApplication::processEvents();
        QVERIFY2(f.events.isEmpty(), qPrintable(f.events.join(u',')));
        QVERIFY(f.auth().isAuthenticated());
    }

    // A player that cannot be reached does not hold up the sign-out.
    void unreachablePlayerDoesNotStopTheLogout()
    {
        LogoutFixture f;
        // Replaces the fixture's controller with one whose playback step throws and whose other
        // two steps are empty, so the sign-out has to be reached without any of them.
        f.menu = std::make_unique<MenuController>(
            f.overlay(), f.auth(),
            MenuController::LogoutSteps{
                .playback = []() -> PlaybackNotifier * { throw std::runtime_error("engine down"); },
                .resetSubscription = {},
                .invalidateAutoPlay = {},
            },
            &f.router());
        QCoro::Task<> logout = f.startLogout();
        f.overlay().topRequest()->answer(true);
        wait(std::move(logout));
        QVERIFY(!f.auth().isAuthenticated());
    }

    void rowsLeadToTheirScreens()
    {
        LogoutFixture f;
        f.menu->open(u"/app-info"_s);
        QCOMPARE(f.router().location(), u"/app-info"_s);
        // Leaves the first screen again, so that the next location comes from openMyAlbums()
        // alone.
        f.router().pop();
        f.menu->openMyAlbums();
        QCOMPARE(f.router().location(), u"/my-albums"_s);
    }
};

QTEST_MAIN(TestMenuController)
#include "tst_menu_controller.moc"
