/*
 * Drives the login screen's controller through device-code sign-in, session-end dialogs and the
 * help links, with real auth objects talking to a loopback server. A test scripts the server's
 * next answer before it submits, then plays the user by calling the controller and the overlay's
 * top request. Outcomes are read from the notifier's state, the overlay's open count and the
 * requests the server recorded. Answers arrive through the event loop, so their effects are
 * awaited with the QTRY macros; a plain comparison right after a call means the effect must be in
 * place when that call returns.
 */
#include "memory_key_store.h"

#include "dev_server.h"
#include "pages/login_controller.h"
#include "platform/url_opener.h"
#include "providers/app_notifier.h"
#include "providers/auth_notifier.h"
#include "services/api/api_client.h"
#include "services/auth/auth_service.h"
#include "services/auth/token_manager.h"
#include "task_wait.h"
#include "utils/async.h"
#include "utils/log.h"
#include "overlay/overlay_controller.h"

#include <QJsonObject>
#include <QTest>

#include <memory>

namespace {

// The same string scripts an answer and looks up the recorded requests, so it has to match what
// the client posts to.
const QString verifyPath = DevServer::api(QStringLiteral("/auth/device-code/verify"));
// Posted to only after the user chooses to continue; tests that cancel or drop the dialog check
// that nothing arrived here.
const QString confirmPath = DevServer::api(QStringLiteral("/auth/device-code/verify/confirm"));

// Stands in for the browser: keeps the addresses instead of launching anything, with a result the
// test can set.
class RecordingUrlOpener : public UrlOpener {
public:
    QList<QUrl> opened;
    bool succeed = true;
    bool open(const QUrl &url) override
    {
        // Noted before the result is returned, so an open that reports failure is listed too.
        opened << url;
        return succeed;
    }
};

// A verify answer without tokens: the code is accepted, but another device was playing. The
// notifier then holds a pending result and the controller asks the user whether to go on.
DevAnswer playingElsewhere()
{
    return DevAnswer::data(QJsonObject{
        {QStringLiteral("active_device"), QJsonObject{{QStringLiteral("was_playing"), true}}},
        {QStringLiteral("device_code"), QStringLiteral("1234")},
    });
}

// An answer that completes the sign-in. It serves the confirm request and, where no other device
// is playing, the verify request itself.
DevAnswer signedIn()
{
    return DevAnswer::data(QJsonObject{
        {QStringLiteral("access_token"), QStringLiteral("access")},
        {QStringLiteral("refresh_token"), QStringLiteral("refresh")},
        {QStringLiteral("user"),
         QJsonObject{{QStringLiteral("user_id"), QStringLiteral("u1")},
                     {QStringLiteral("email"), QStringLiteral("shop@example.com")},
                     {QStringLiteral("nickname"), QStringLiteral("카페")},
                     {QStringLiteral("provider"), QStringLiteral("google")}}},
        // A new user skips the store lookup after the sign-in.
        {QStringLiteral("is_new_user"), true},
    });
}

// The real sign-in state over the loopback server, and the screen's
// controller on it; the test answers the overlay's dialogs itself.
struct LoginFixture {
    // Members are built from top to bottom and destroyed in reverse, so the order here matters:
    // the controller goes first, while the notifier, overlay and opener it was given still exist.
    DevServer server;
    MemoryKeyStore store;
    // Uses the store in its initializer, so it has to be declared after it.
    TokenManager tokens{store};
    Timings timings;
    // Held by pointer because it needs the server's address, which is read in the constructor body
    // once the server has started.
    std::unique_ptr<ApiClient> api;
    std::unique_ptr<AuthService> service;
    std::unique_ptr<AuthNotifier> auth;
    OverlayController overlay;
    SystemClock clock;
    AppNotifier app{timings, clock};
    RecordingUrlOpener opener;
    // A pointer, so that a test can destroy the screen's controller and build another while the
    // sign-in state and the overlay live on.
    std::unique_ptr<LoginController> controller;

    LoginFixture()
    {
        // Ends the whole process, because a failed QVERIFY would only return from the constructor
        // and the test would go on with null pointers.
        if (!server.start())
            qFatal("loopback server did not start");
        api = std::make_unique<ApiClient>(tokens, server.baseUrl(), timings);
        service = std::make_unique<AuthService>(*api, tokens, QString());
        auth = std::make_unique<AuthNotifier>(*service);
        controller = std::make_unique<LoginController>(*auth, overlay, app, &opener,
                                                       QUrl(QStringLiteral("https://web.example/")));
    }

    // Dialogs left open release their waiting flows on the next turn of the
    // event loop; let them finish while everything is still alive.
    ~LoginFixture()
    {
        // The call in the condition does the work and its false result ends the loop, so stacked
        // dialogs are closed one after another.
        while (overlay.closeTopDialog()) {
        }
        QCoreApplication::processEvents();
    }

    // Sets the code in one step and submits it whatever its length; refusing an incomplete code is
    // left to the controller.
    void typeAndSubmit(const QString &code)
    {
        controller->changeCode(code);
        controller->submit();
    }

    // The button texts in action order, so a position in this list is the index trigger() takes. A
    // dialog must be open, since the top request is dereferenced.
    QStringList actionLabels() const
    {
        QStringList labels;
        for (const auto &action : overlay.topRequest()->actions())
            labels << action.label;
        return labels;
    }
};

} // namespace

class TestLoginController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The held answer keeps the sign-in running for as long as the test needs to press the button
    // again.
    void submitsOnlyACompleteCodeWhileIdle()
    {
        LoginFixture f;
        f.typeAndSubmit(QStringLiteral("123"));
        QVERIFY(!f.controller->codeComplete());
        QVERIFY(!f.auth->isLoading());

        // Set before submitting, so that the request meets the hold when it arrives.
        DevHold *hold = f.server.holdNext("POST", verifyPath);
        f.typeAndSubmit(QStringLiteral("1234"));
        QVERIFY(f.auth->isLoading());
        // Loading starts within submit() itself, but the request needs the event loop to reach the
        // server, and its body is read next.
        QTRY_VERIFY(hold->hasArrived());
        QCOMPARE(hold->request().json().toObject().value(QStringLiteral("code")).toString(), QStringLiteral("1234"));
        // The button pressed while the sign-in runs sends nothing.
        f.controller->submit();
        hold->release(DevAnswer::error(400, QStringLiteral("DEVICE_CODE_INVALID")));
        QTRY_VERIFY(!f.auth->isLoading());
        // Three submits, one request: "123" was incomplete and the third press came while loading.
        QCOMPARE(f.server.requestsTo("POST", verifyPath).size(), 1);
    }

    void playingElsewhereDialog_data()
    {
        QTest::addColumn<QString>("answer");
        // Picks the answer queued for the confirm request; the cancel and back rows never collect
        // it.
        QTest::addColumn<bool>("confirmSucceeds");
        QTest::addColumn<bool>("signedInWithToast");
        QTest::newRow("취소") << "cancel" << false << false;
        QTest::newRow("back key") << "back" << false << false;
        QTest::newRow("계속 로그인, signed in") << "confirm" << true << true;
        QTest::newRow("계속 로그인, refused") << "confirm" << false << false;
    }

    void playingElsewhereDialog()
    {
        QFETCH(QString, answer);
        QFETCH(bool, confirmSucceeds);
        QFETCH(bool, signedInWithToast);
        LoginFixture f;
        f.server.enqueue("POST", verifyPath, playingElsewhere());
        f.server.enqueue("POST", confirmPath,
                         confirmSucceeds ? signedIn() : DevAnswer::error(400, QStringLiteral("DEVICE_CODE_EXPIRED")));

        f.typeAndSubmit(QStringLiteral("1234"));
        // The dialog must already be open when the pending result shows, so its count is compared
        // without waiting.
        QTRY_VERIFY(f.auth->hasPendingDeviceCodeResult());
        QCOMPARE(f.overlay.openCount(), 1);
        QCOMPARE(f.overlay.topRequest()->title(), QStringLiteral("다른 기기에서 재생 중"));
        QCOMPARE(f.actionLabels(), (QStringList{QStringLiteral("취소"), QStringLiteral("계속 로그인")}));
        OverlayRequest *dialog = f.overlay.topRequest();
        // Tapping outside leaves it open.
        dialog->outsideTap();
        QCOMPARE(f.overlay.openCount(), 1);

        // Index 0 is "취소" and index 1 is "계속 로그인", the order compared above.
        if (answer == u"cancel")
            dialog->trigger(0);
        else if (answer == u"back")
            dialog->back();
        else
            dialog->trigger(1);
        QCOMPARE(f.overlay.openCount(), 0);

        // Cancel and the back key end alike: the pending result is dropped, and no confirm request
        // is sent.
        if (answer != u"confirm") {
            QTRY_VERIFY(!f.auth->hasPendingDeviceCodeResult());
            // The digits stay, so "로그인하기" sends them again.
            QCOMPARE(f.controller->code(), QStringLiteral("1234"));
            QVERIFY(f.controller->codeComplete());
            // The first verify answer is used up, so the second submit needs its own. The dialog
            // opening again shows that a refusal does not block a retry.
            f.server.enqueue("POST", verifyPath, playingElsewhere());
            f.controller->submit();
            QTRY_COMPARE(f.server.requestsTo("POST", verifyPath).size(), 2);
            QTRY_COMPARE(f.overlay.openCount(), 1);
            QVERIFY(f.server.requestsTo("POST", confirmPath).isEmpty());
            return;
        }

        QTRY_COMPARE(f.server.requestsTo("POST", confirmPath).size(), 1);
        // Waits for either ending, so a wrong one fails in the comparisons below and not by
        // timeout.
        QTRY_VERIFY(f.auth->isAuthenticated() || f.auth->hasError());
        QCOMPARE(f.auth->isAuthenticated(), signedInWithToast);
        QCOMPARE(f.auth->hasError(), !signedInWithToast);
        QCOMPARE(f.app.toastMessage(), signedInWithToast ? QStringLiteral("로그인되었습니다") : QString());
        QCOMPARE(f.overlay.openCount(), 0);
    }

    // The router replaces the screen (after a sign-in, say) while one of its
    // dialogs is open: the dialog goes with it, unanswered, and its flow
    // changes nothing once the screen is gone.
    void dialogsCloseWithTheScreen_data()
    {
        // A key for how the dialog is brought up, not its title; three of the four rows share one
        // title.
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("title");
        QTest::newRow("playing elsewhere") << "playingElsewhere" << QStringLiteral("다른 기기에서 재생 중");
        QTest::newRow("forced sign-out") << "forced" << QStringLiteral("세션 종료");
        QTest::newRow("session expired") << "expired" << QStringLiteral("세션 종료");
        QTest::newRow("session expired, signed in behind it") << "signedInBehind" << QStringLiteral("세션 종료");
    }

    void dialogsCloseWithTheScreen()
    {
        QFETCH(QString, dialog);
        QFETCH(QString, title);
        LoginFixture f;
        if (dialog == u"playingElsewhere") {
            f.server.enqueue("POST", verifyPath, playingElsewhere());
            f.typeAndSubmit(QStringLiteral("1234"));
            QTRY_COMPARE(f.overlay.openCount(), 1);
        } else if (dialog == u"forced") {
            wait(f.auth->onForceLogout(QStringLiteral("다른 기기에서 로그인되어 세션이 종료되었습니다")));
        } else {
            f.auth->onSessionExpired();
        }
        QCOMPARE(f.overlay.openCount(), 1);
        QCOMPARE(f.overlay.topRequest()->title(), title);
        // A sign-in that finishes behind the dialog neither closes it nor opens another.
        if (dialog == u"signedInBehind") {
            f.server.enqueue("POST", verifyPath, signedIn());
            f.typeAndSubmit(QStringLiteral("1234"));
            QTRY_VERIFY(f.auth->isAuthenticated());
            QCOMPARE(f.overlay.openCount(), 1);
        }
        // A copy taken before the screen goes, to compare with the state after its flow has had
        // its turn.
        const AuthState before = f.auth->state();

        // Stands for the router dropping the screen. The dialog has to be gone when the destructor
        // returns.
        f.controller.reset();
        QCOMPARE(f.overlay.openCount(), 0);
        // Lets the released flow run; without this turn a late change to the state would go
        // unseen.
        QCoreApplication::processEvents();
        QVERIFY(f.auth->state() == before);
        QVERIFY(f.server.requestsTo("POST", confirmPath).isEmpty());
        // Closing with the screen is not a cancel: a cancel would have cleared the pending result,
        // which has to survive here.
        QCOMPARE(f.auth->hasPendingDeviceCodeResult(), dialog == u"playingElsewhere");
        QVERIFY(!f.app.hasToast());
    }

    // Another screen's dialog is not this screen's to close.
    void otherDialogsOutliveTheScreen()
    {
        LoginFixture f;
        f.auth->onSessionExpired();
        QCOMPARE(f.overlay.openCount(), 1);
        OverlayRequest *own = f.overlay.topRequest();
        // Nobody answers this alert, so it is started without waiting for its result.
        fireAndLog(lcUi, f.overlay.tvAlert(QStringLiteral("다른 화면"), QString(), {}), QStringLiteral("test: "));
        QCOMPARE(f.overlay.openCount(), 2);
        OverlayRequest *other = f.overlay.topRequest();
        // The screen's own dialog now lies beneath the other, so it has to be removed from below
        // the top.
        QVERIFY(other != own);

        f.controller.reset();
        QCOMPARE(f.overlay.openCount(), 1);
        QCOMPARE(f.overlay.topRequest(), other);
    }

    void rejectedCodeEmptiesAfterTheFrameAndTypingClearsTheError()
    {
        LoginFixture f;
        f.server.enqueue("POST", verifyPath, DevAnswer::error(400, QStringLiteral("DEVICE_CODE_INVALID")));
        QString codeWhenRejected;
        // Reads the code at the moment the error appears. By the time a polling check returns, the
        // controller may already have emptied it.
        connect(f.auth.get(), &AuthNotifier::stateChanged, this, [&](const AuthState &, const AuthState &current) {
            if (current.errorMessage)
                codeWhenRejected = f.controller->code();
        });

        f.typeAndSubmit(QStringLiteral("1234"));
        QTRY_VERIFY(f.auth->hasError());
        QCOMPARE(f.auth->errorMessageText(), QStringLiteral("잘못된 코드입니다. 다시 확인해주세요."));
        QCOMPARE(codeWhenRejected, QStringLiteral("1234"));
        QTRY_COMPARE(f.controller->code(), QString());
        // The controller emptying the code does not count as typing, so the message stays until
        // the user enters a digit.
        QVERIFY(f.auth->hasError());

        f.controller->changeCode(QStringLiteral("5"));
        QVERIFY(!f.auth->hasError());
        QCOMPARE(f.controller->code(), QStringLiteral("5"));
        QCOMPARE(f.overlay.openCount(), 0);
    }

    // The forced row passes its text in and expects it back; in the expired row the notifier
    // supplies the text.
    void sessionEndDialog_data()
    {
        QTest::addColumn<bool>("forced");
        QTest::addColumn<QString>("text");
        QTest::newRow("forced sign-out") << true << QStringLiteral("다른 기기에서 로그인되어 세션이 종료되었습니다");
        QTest::newRow("session expired") << false << QStringLiteral("세션이 만료되었습니다. 다시 로그인해주세요.");
    }

    void sessionEndDialog()
    {
        QFETCH(bool, forced);
        QFETCH(QString, text);
        LoginFixture f;
        if (forced)
            wait(f.auth->onForceLogout(text));
        else
            f.auth->onSessionExpired();

        QCOMPARE(f.overlay.openCount(), 1);
        QCOMPARE(f.overlay.topRequest()->title(), QStringLiteral("세션 종료"));
        QCOMPARE(f.overlay.topRequest()->message(), text);
        QCOMPARE(f.actionLabels(), QStringList{QStringLiteral("확인")});
        // The back key serves as "확인" here: the dialog closes at once, and the message is cleared
        // when its flow resumes.
        f.overlay.topRequest()->back();
        QCOMPARE(f.overlay.openCount(), 0);
        QTRY_VERIFY(f.auth->state().forceLogoutMessage == std::nullopt);
    }

    // The sign-out sets its message, then the router builds the screen.
    void sessionEndMessagePresentAtConstruction_data() { sessionEndDialog_data(); }

    void sessionEndMessagePresentAtConstruction()
    {
        QFETCH(bool, forced);
        QFETCH(QString, text);
        LoginFixture f;
        // With no controller alive, the sign-out only leaves its message in the state and no
        // dialog opens.
        f.controller.reset();
        if (forced)
            wait(f.auth->onForceLogout(text));
        else
            f.auth->onSessionExpired();
        QCOMPARE(f.overlay.openCount(), 0);

        // No change signal will come for a message set earlier, so the constructor itself has to
        // look at the current state.
        f.controller = std::make_unique<LoginController>(*f.auth, f.overlay, f.app, &f.opener,
                                                         QUrl(QStringLiteral("https://web.example/")));
        QCOMPARE(f.overlay.openCount(), 1);
        QCOMPARE(f.overlay.topRequest()->title(), QStringLiteral("세션 종료"));
        QCOMPARE(f.overlay.topRequest()->message(), text);

        // A change that carries the same message along opens no second one.
        DevHold *hold = f.server.holdNext("POST", verifyPath);
        f.typeAndSubmit(QStringLiteral("1234"));
        QVERIFY(f.auth->isLoading());
        QCOMPARE(f.overlay.openCount(), 1);
        hold->release(DevAnswer::error(400, QStringLiteral("DEVICE_CODE_INVALID")));
        QTRY_VERIFY(!f.auth->isLoading());
        QCOMPARE(f.overlay.openCount(), 1);

        f.overlay.topRequest()->trigger(0);
        QCOMPARE(f.overlay.openCount(), 0);
        QTRY_VERIFY(f.auth->state().forceLogoutMessage == std::nullopt);
        // Clearing the message is a state change too, and it must not bring the dialog back.
        QCOMPARE(f.overlay.openCount(), 0);
    }

    void theSameForceLogoutTextOpensOneDialog()
    {
        LoginFixture f;
        const QString text = QStringLiteral("다른 기기에서 로그인되어 세션이 종료되었습니다");
        wait(f.auth->onForceLogout(text));
        QCOMPARE(f.overlay.openCount(), 1);

        // Changes that carry the same text along open nothing more.
        DevHold *hold = f.server.holdNext("POST", verifyPath);
        f.typeAndSubmit(QStringLiteral("1234"));
        QVERIFY(f.auth->isLoading());
        // Ends the running sign-in although the server has not answered yet, and repeats a text
        // whose dialog is still open.
        wait(f.auth->onForceLogout(text));
        QVERIFY(!f.auth->isLoading());
        QCOMPARE(f.overlay.openCount(), 1);
        // This answer belongs to a sign-in the forced sign-out has already ended; it must not open
        // a dialog.
        hold->release(DevAnswer::error(400, QStringLiteral("DEVICE_CODE_INVALID")));
        QTRY_VERIFY(!f.auth->isLoading());
        QCOMPARE(f.overlay.openCount(), 1);
    }

    void helpPagesOpenOnTheWebServer()
    {
        LoginFixture f;
        f.controller->openHelpPage();
        // The second open reports failure, yet its address is still expected in the list.
        f.opener.succeed = false;
        f.controller->openSupportPage();
        QCOMPARE(f.opener.opened, (QList<QUrl>{QUrl(QStringLiteral("https://web.example/help/login")),
                                               QUrl(QStringLiteral("https://web.example/support"))}));
    }
};

// No window is created here, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestLoginController)
#include "tst_login_controller.moc"
