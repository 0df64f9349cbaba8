/*
 * Exercises the overlay controller without a window: confirm dialogs, TV alerts, sheets and the
 * snack bar. Small coroutines wait on a dialog and record its outcome in a shared object, while
 * the test plays the user by calling answer(), back(), outsideTap() or trigger() on the request.
 * Closing a dialog and resuming its waiter are separate steps, so the tests let the event loop run
 * before they expect the outcome. The later tests cover stacking, nested holds that hide dialogs,
 * and a snack bar that replaces the one before.
 */
#include "event_round_trip.h"
#include "log_capture.h"

#include "overlay/overlay_controller.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <memory>

// QTest columns and QFETCH handle these types through the metatype system, so they have to be
// known to it.
Q_DECLARE_METATYPE(std::optional<bool>)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {

// What the QML callbacks report to the test.
class AnswerSink : public QObject {
    Q_OBJECT
public:
    explicit AnswerSink(QStringList &answers)
        : _answers(answers)
    {
    }
    Q_INVOKABLE void add(const QString &answer) { _answers << answer; }

private:
    QStringList &_answers;
};

// done is needed beside answer because an empty answer has two meanings: still waiting, or closed
// without a choice.
struct ConfirmOutcome {
    bool done = false;
    std::optional<bool> answer;
};

// The coroutine runs at once up to its wait, so the dialog has been announced when the call
// returns. The outcome is shared so that it still exists if the coroutine resumes after the test
// function has left.
QCoro::Task<> awaitConfirm(OverlayController *controller, std::shared_ptr<ConfirmOutcome> outcome)
{
    outcome->answer = co_await controller->confirm(QStringLiteral("로그아웃"), QStringLiteral("정말 로그아웃 하시겠습니까?"),
                                                   QStringLiteral("로그아웃"));
    outcome->done = true;
}

QCoro::Task<> awaitTvAlert(OverlayController *controller, QList<TvDialogAction> actions,
                           std::optional<int> backIndex, std::shared_ptr<bool> done)
{
    co_await controller->tvAlert(QStringLiteral("앱 종료"), QStringLiteral("앱을 종료하시겠습니까?"), std::move(actions),
                                 backIndex);
    *done = true;
}

// How a scripted user ends a confirm dialog.
void answerBy(OverlayRequest *request, const QString &how)
{
    if (how == u"confirm")
        request->answer(true);
    else if (how == u"cancel")
        request->answer(false);
    else if (how == u"back")
        request->back();
    else if (how == u"outside")
        request->outsideTap();
}

} // namespace

using namespace Qt::StringLiterals;

class TestOverlayController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void confirmResolvesWithTheScriptedAnswer_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("synchronously");
        QTest::addColumn<std::optional<bool>>("expected");
        // Four ways of ending times two moments give eight rows. Cancel answers false, whereas the
        // back key and a tap outside give an empty answer, so a caller can tell a refusal from a
        // dismissal.
        for (const bool sync : {false, true}) {
            const char *when = sync ? "while announced" : "later";
            QTest::addRow("confirm button, %s", when) << "confirm" << sync << std::optional<bool>(true);
            QTest::addRow("cancel, %s", when) << "cancel" << sync << std::optional<bool>(false);
            QTest::addRow("back key, %s", when) << "back" << sync << std::optional<bool>();
            QTest::addRow("tap outside, %s", when) << "outside" << sync << std::optional<bool>();
        }
    }

    void confirmResolvesWithTheScriptedAnswer()
    {
        QFETCH(QString, how);
        QFETCH(bool, synchronously);
        QFETCH(std::optional<bool>, expected);

        OverlayController controller;
        QPointer<OverlayRequest> shown;
        // The connection must be made before confirm() is called, because the request is announced
        // during that call. In the synchronous rows the dialog is answered right here, before the
        // call has returned to the test.
        connect(&controller, &OverlayController::requestOpened, this, [&](OverlayRequest *request) {
            shown = request;
            if (synchronously)
                answerBy(request, how);
        });

        auto outcome = std::make_shared<ConfirmOutcome>();
        awaitConfirm(&controller, outcome);
        QVERIFY(shown);
        QCOMPARE(shown->kind(), OverlayRequest::Kind::Confirm);
        // awaitConfirm() passes no cancel label, so this is the controller's default.
        QCOMPARE(shown->cancelLabel(), QStringLiteral("취소"));
        if (!synchronously) {
            QVERIFY(!outcome->done);
            answerBy(shown, how);
            // The waiter goes on only after the view's input handler returned.
            QVERIFY(!outcome->done);
        }
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->answer, expected);
        QCOMPARE(controller.openCount(), 0);
        QTRY_VERIFY(!shown); // released once closed
    }

    // The waiter must not hang when the controller goes: it resumes with an empty answer, as after
    // a dismissal. From then on it writes to the shared outcome and does not touch the controller.
    void destroyingTheControllerEndsWaitingConfirms()
    {
        auto controller = std::make_unique<OverlayController>();
        auto outcome = std::make_shared<ConfirmOutcome>();
        awaitConfirm(controller.get(), outcome);
        controller.reset();
        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->answer, std::optional<bool>());
    }

    // A QML caller's answer callback runs after the dialog's wait, when the
    // view that asked, or its whole engine, may be gone.
    void qmlAnswerAfterItsWait_data()
    {
        QTest::addColumn<QString>("gone");
        QTest::addColumn<QString>("logged");
        QTest::newRow("the view lives") << "" << "";
        // The callback reads view.name, so without the view it fails and the failure is logged.
        // With the engine gone as well, it is expected to add nothing; an empty logged column
        // means the log is not checked.
        QTest::newRow("the view is gone") << "view" << "확인 대화상자 처리 실패: ";
        QTest::newRow("the engine is gone") << "engine" << "";
    }

    void qmlAnswerAfterItsWait()
    {
        QFETCH(QString, gone);
        QFETCH(QString, logged);
        OverlayController controller;
        QStringList answers;
        AnswerSink sink(answers);
        auto engine = std::make_unique<QQmlEngine>();
        engine->rootContext()->setContextProperty(u"answers"_s, &sink);
        QQmlComponent component(engine.get());
        component.setData("import QtQml\n"
                          "QtObject {\n"
                          "    id: view\n"
                          "    property string name: \"view\"\n"
                          "    function ask(overlay) {\n"
                          "        overlay.confirmThen(\"로그아웃\", \"정말?\", \"로그아웃\",\n"
                          "                            function(answer) { answers.add(view.name + \":\" + answer) })\n"
                          "    }\n"
                          "}",
                          QUrl(u"qrc:/tests/asker.qml"_s));
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));
        QMetaObject::invokeMethod(view.get(), "ask", Q_ARG(QVariant, QVariant::fromValue(&controller)));
        QCOMPARE(controller.openCount(), 1);

        if (gone == u"view" || gone == u"engine")
            view.reset();
        if (gone == u"engine")
            engine.reset();
        LogCapture log;
        controller.topRequest()->answer(true);
        QTRY_COMPARE(controller.openCount(), 0);
        // When nothing should be added there is no change to wait for, so the queued work gets one
        // more pass before the list is checked.
        QCoreApplication::processEvents();

        QCOMPARE(answers, gone.isEmpty() ? QStringList{u"view:true"_s} : QStringList());
        if (!logged.isEmpty())
            QVERIFY2(log.contains(logged), qPrintable(log.lines.join(u'\n')));
    }

    void tvAlertBackRule_data()
    {
        QTest::addColumn<std::optional<int>>("backIndex");
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<int>("firstActionRuns");
        // With no index, back closes the alert and runs no action. An index within the two actions
        // presses that button, so index 0 closes because the first callback does so itself.
        // Indexes 5 and -1 point at no button, so back is ignored.
        QTest::newRow("no index, back closes") << std::optional<int>() << "back" << true << 0;
        QTest::newRow("index 0, back is the first button") << std::optional<int>(0) << "back" << true << 1;
        QTest::newRow("index beyond the actions, back does nothing") << std::optional<int>(5) << "back" << false << 0;
        QTest::newRow("negative index does nothing") << std::optional<int>(-1) << "back" << false << 0;
        QTest::newRow("tap outside never closes") << std::optional<int>() << "outside" << false << 0;
        QTest::newRow("a button only runs its callback") << std::optional<int>() << "second" << false << 0;
    }

    void tvAlertBackRule()
    {
        QFETCH(std::optional<int>, backIndex);
        QFETCH(QString, input);
        QFETCH(bool, closes);
        QFETCH(int, firstActionRuns);

        OverlayController controller;
        int firstRuns = 0;
        int secondRuns = 0;
        // As every caller does: the first button closes the dialog first.
        QList<TvDialogAction> actions{
            {.label = QStringLiteral("취소"), .onPressed = [&]() { controller.closeTopDialog(); ++firstRuns; }},
            {.label = QStringLiteral("종료"), .onPressed = [&]() { ++secondRuns; }, .isDestructive = true},
        };
        auto done = std::make_shared<bool>(false);
        awaitTvAlert(&controller, actions, backIndex, done);
        OverlayRequest *request = controller.topRequest();
        QVERIFY(request);
        QCOMPARE(request->actions().at(1).isDestructive, true);

        if (input == u"back")
            request->back();
        else if (input == u"outside")
            request->outsideTap();
        else
            request->trigger(1);

        // Several rows expect the alert to stay open, so a fixed pass of events is used in place
        // of waiting for a change.
        QCoreApplication::processEvents();
        QCOMPARE(*done, closes);
        QCOMPARE(controller.openCount(), closes ? 0 : 1);
        QCOMPARE(firstRuns, firstActionRuns);
        QCOMPARE(secondRuns, input == u"second" ? 1 : 0);
        // Ends the alerts that are still open so that the coroutine finishes while the controller
        // and the counters its callbacks refer to still exist. Where the alert has closed already,
        // this call finds nothing to close.
        controller.closeTopDialog();
        QTRY_VERIFY(*done);
    }

    void dialogsStackInOpeningOrder()
    {
        OverlayController controller;
        auto first = std::make_shared<ConfirmOutcome>();
        auto second = std::make_shared<ConfirmOutcome>();
        awaitConfirm(&controller, first);
        awaitConfirm(&controller, second);
        QCOMPARE(controller.openCount(), 2);
        // The second dialog is on top, so it is answered while the first waiter keeps waiting.
        // closeTopDialog() then returns true for the one it closes and false once none is left.
        controller.topRequest()->answer(true);
        QTRY_VERIFY(second->done);
        QVERIFY(!first->done);
        QCOMPARE(second->answer, std::optional<bool>(true));
        QVERIFY(controller.closeTopDialog());
        QTRY_VERIFY(first->done);
        QVERIFY(!controller.closeTopDialog());
    }

    // Hiding takes the dialogs open at that moment, not those opened while
    // it holds; each comes back when the last hold on it goes, and a request
    // that closed meanwhile is just gone.
    void hidingTakesTheOpenDialogsOnly()
    {
        OverlayController controller;
        OverlayRequest *sheet = controller.openSheet(QUrl(QStringLiteral("qrc:/none.qml")));
        QPointer<OverlayRequest> other = controller.openSheet(QUrl(QStringLiteral("qrc:/none.qml")));
        QSignalSpy hiddenChanges(sheet, &OverlayRequest::hiddenChanged);
        std::optional<HiddenDialogs> outer = controller.hideOpenDialogs();
        QVERIFY(sheet->isHidden());
        QVERIFY(other->isHidden());
        OverlayRequest *later = controller.openSheet(QUrl(QStringLiteral("qrc:/none.qml")));
        QVERIFY(!later->isHidden());
        {
            HiddenDialogs inner = controller.hideOpenDialogs();
            QVERIFY(later->isHidden());
            // Moving must neither drop the hold nor leave inner with one of its own. When the
            // scope ends, later reappears while sheet stays hidden by the outer hold.
            HiddenDialogs moved = std::move(inner);
            QVERIFY(later->isHidden());
        }
        QVERIFY(!later->isHidden());
        QVERIFY(sheet->isHidden());
        other->close();
        // The closed request is deleted through a posted event, and no event loop is running in
        // this function, so the event is sent by hand. The outer hold must then cope with a
        // request that no longer exists.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!other);
        outer.reset();
        QVERIFY(!sheet->isHidden());
        // One change for hiding and one for showing: the inner hold came and went while the sheet
        // was hidden already, so it signalled nothing.
        QCOMPARE(hiddenChanges.count(), 2);
        // A content-high sheet keeps the usual limit unless it asks for another.
        QCOMPARE(sheet->maxHeightRatio(), 0.9);
        QCOMPARE(controller.openSheet(QUrl(QStringLiteral("qrc:/none.qml")), {}, OverlayRequest::SheetHeight::Content,
                                      0.6)->maxHeightRatio(),
                 0.6);
    }

    void snackBarReplacesAndEnds()
    {
        OverlayController controller;
        QSignalSpy changes(&controller, &OverlayController::snackBarChanged);
        controller.showSnackBar(QStringLiteral("첫 번째"), 60000);
        controller.showSnackBar(QStringLiteral("Wi-Fi 연결이 끊어져 재생을 일시정지했습니다."), 50);
        QCOMPARE(controller.snackBarText(), QStringLiteral("Wi-Fi 연결이 끊어져 재생을 일시정지했습니다."));
        // The long first duration no longer applies.
        QTRY_VERIFY_WITH_TIMEOUT(!controller.hasSnackBar(), 5000);
        // Three changes: the first bar, its replacement and the end of the second after its 50 ms.
        QCOMPARE(changes.count(), 3);
    }

    void snackBarActionRunsOnceWhenPressed()
    {
        OverlayController controller;
        QStringList pressed;
        controller.showSnackBar({.text = u"첫 번째"_s, .durationMs = 0, .actionLabel = u"확인"_s, .onAction = [&] {
                                     pressed << u"first"_s;
                                 }});
        // A replaced bar takes its action with it.
        controller.showSnackBar({.text = u"두 번째"_s, .durationMs = 0, .actionLabel = u"확인"_s, .onAction = [&] {
                                     pressed << u"second"_s;
                                     // The action may show the next bar; it is not hidden again.
                                     controller.showSnackBar(u"세 번째"_s, 0);
                                 }});
        QCOMPARE(controller.snackBarActionLabel(), QStringLiteral("확인"));
        QVERIFY(dueTimersRoundTrip()); // a duration of 0 keeps the bar
        QVERIFY(controller.hasSnackBar());

        controller.pressSnackBarAction();
        QCOMPARE(pressed, QStringList{u"second"_s});
        // The bar shown from inside the callback has to survive the press that started it, so
        // hiding the old bar must not come after the action runs.
        QCOMPARE(controller.snackBarText(), QStringLiteral("세 번째"));
        QCOMPARE(controller.snackBarActionLabel(), QString());
        // This bar has no action, so pressing just hides it and the list stays as it was.
        controller.pressSnackBarAction();
        QVERIFY(!controller.hasSnackBar());
        QCOMPARE(pressed, QStringList{u"second"_s});
    }
};

QTEST_GUILESS_MAIN(TestOverlayController)
#include "tst_overlay_controller.moc"
