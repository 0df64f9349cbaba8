/*
 * Exercises the shared widgets and the overlay layer in a real window: QML snippets are loaded
 * through QmlFixture and driven by synthetic mouse, wheel and key events. The overlay tests hand
 * an OverlayController to an OverlayHost, open dialogs, sheets or snack bars through the
 * controller, and watch the host's items come and go. Awaited results are stored by small
 * coroutines into shared objects, which the tests poll with the QTRY macros so that the event loop
 * keeps running. Many tests also require an empty warnings list, so a QML warning fails them even
 * when the behaviour is right.
 */
#include "event_round_trip.h"
#include "qml_fixture.h"
#include "config/app_theme.h"
#include "providers/app_notifier.h"
#include "overlay/overlay_controller.h"
#include "overlay/overlay_request.h"

#include <QFile>
#include <QImage>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QVector4D>
#include <QWheelEvent>

#include <memory>

using namespace std::chrono_literals;

namespace {


// The two fields are separate because an empty answer is a real outcome: a dialog dismissed by a
// tap outside or the back key gives no bool. While done is false, an empty answer only means that
// the dialog is still open.
struct ConfirmOutcome {
    bool done = false;
    std::optional<bool> answer;
};

// The call returns at the first suspension and the rest runs later from the event loop. The
// outcome is shared and taken by value, so the coroutine still has a valid place to write if the
// test function has returned early on a failed check.
QCoro::Task<> awaitConfirm(OverlayController *controller, std::shared_ptr<ConfirmOutcome> outcome)
{
    outcome->answer = co_await controller->confirm(QStringLiteral("앨범 삭제"),
                                                   QStringLiteral("이 앨범을 삭제하시겠습니까?\n앨범에 포함된 곡은 삭제되지 않습니다."),
                                                   QStringLiteral("삭제"));
    // Set after the answer, so a test that sees done also sees the final answer.
    outcome->done = true;
}

// The result has two levels: the outer optional stays empty until the sheet closes, and an invalid
// QVariant inside it means closed without a result. The address and properties are taken by value
// because the coroutine's frame must own them across the suspension.
QCoro::Task<> awaitSheet(OverlayController *controller, QUrl source, QVariantMap properties,
                         std::shared_ptr<std::optional<QVariant>> out)
{
    *out = co_await controller->sheet(source, properties);
}

// Reports in the same two levels as awaitSheet: no value while the dialog is open, an invalid
// variant when it was dismissed.
QCoro::Task<> awaitDialog(OverlayController *controller, QUrl source, QVariantMap properties,
                          std::shared_ptr<std::optional<QVariant>> out)
{
    *out = co_await controller->dialog(source, properties);
}

// A bottom sheet at rest: its drag handler has let go (the release decides
// between closing and springing back) and it stands in its place.
bool sheetSettled(QQuickItem *sheet)
{
    auto *drag = sheet->findChild<QObject *>(QStringLiteral("sheetDragHandler"));
    // Both conditions are needed: the offset is also 0 at the start of a press, while the handler
    // is still active, and after the release the handler is idle while the sheet is still
    // springing back. A sheet without the handler never counts as settled.
    return drag && !drag->property("active").toBool() && sheet->property("dragOffset").toReal() == 0;
}

// A turn of the mouse wheel over a point of the window (120 a notch; up is
// positive).
void turnWheel(QQuickWindow &window, QPointF at, int deltaY)
{
    // The pixel delta stays empty and the angle delta carries the turn, as with a plain mouse
    // wheel. sendEvent delivers before it returns, so callers can check the effect on the next
    // line.
    QWheelEvent event(at, window.mapToGlobal(at), QPoint(), QPoint(0, deltaY), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&window, &event);
}

} // namespace

// Lets the type serve as a column of test data and be read back by QFETCH.
Q_DECLARE_METATYPE(std::optional<bool>)

class TestWidgets : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // No GPU under CI: the effects then draw nothing, the views still work.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    void viewsLoadCleanly_data()
    {
        QTest::addColumn<QByteArray>("qml");
        // The snippets given to create() have no import lines, unlike the component files that the
        // sheet and dialog tests write to disk, which bring their own.
        QTest::newRow("AppScaffold") << QByteArray(
            "AppScaffold { width: 450; height: 800; title: \"공지사항\"\n"
            "  actions: [IconButton { code: Icons.search }]\n"
            "  bottomContent: RaisedButton { text: \"저장\"; width: parent.width }\n"
            "  Item { anchors.fill: parent } }");
        QTest::newRow("EmptyState") << QByteArray(
            "EmptyState { width: 450; height: 600; icon: Icons.bell; title: \"알림이 없습니다\"; subtitle: \"새 알림이 오면 보여드려요\" }");
        QTest::newRow("ConfirmDialog") << QByteArray(
            "ConfirmDialog { title: \"로그아웃\"; message: \"정말 로그아웃 하시겠습니까?\"; confirmLabel: \"로그아웃\" }");
        QTest::newRow("SettingSwitchTile") << QByteArray(
            "SettingSwitchTile { width: 450; title: \"백그라운드 재생\"; subtitle: \"앱을 닫아도 재생\"; icon: Icons.music; indented: true }");
        QTest::newRow("LabeledTextField multi-line") << QByteArray(
            "LabeledTextField { width: 400; label: \"내용\"; hint: \"입력\"; maxLines: 5 }");
        QTest::newRow("TvAlertDialog") << QByteArray(
            "TvAlertDialog { title: \"앱 종료\"; message: \"앱을 종료하시겠습니까?\"\n"
            "  actions: [{label: \"취소\"}, {label: \"종료\", isDestructive: true}] }");
        QTest::newRow("ToastOverlay") << QByteArray("ToastOverlay { width: 418; message: \"저장되었습니다\" }");
    }

    void viewsLoadCleanly()
    {
        QFETCH(QByteArray, qml);
        QmlFixture qmlFixture;
        QVERIFY(qmlFixture.ready());
        QQuickItem *item = qmlFixture.create(qml);
        QVERIFY2(item, qPrintable(qmlFixture.warnings.join(u'\n')));
        QVERIFY(frameDrawn(qmlFixture.window)); // laid out and drawn
        QVERIFY2(qmlFixture.warnings.isEmpty(), qPrintable(qmlFixture.warnings.join(u'\n')));
        // Some rows set a height and others leave it to the view. Either kind of height will do,
        // but a view with neither would load without a warning and still show nothing.
        QVERIFY(item->implicitHeight() > 0 || item->height() > 0);
    }

    // Only a pull past the threshold refreshes, once at its release, and
    // never while a refresh is running.
    void pullToRefreshOnlyPastTheThreshold()
    {
        QmlFixture qml;
        QVERIFY(qml.ready());
        QQuickItem *list = qml.create(
            "PullToRefreshList { width: 450; height: 600; property int refreshes: 0; onRefresh: refreshes++\n"
            "  model: 30; delegate: Rectangle { width: 450; height: 50 } }");
        QVERIFY2(list, qPrintable(qml.warnings.join(u'\n')));
        // Presses near the top and moves down in steps of 10, since a drag is recognised from a
        // series of moves rather than one jump. The wait at the end lets the list come to rest, so
        // that the next pull starts from the top and not from a bounce still under way.
        const auto pull = [&](int by) {
            const QPoint from(200, 100);
            QTest::mousePress(&qml.window, Qt::LeftButton, Qt::NoModifier, from);
            for (int dy = 10; dy <= by; dy += 10)
                QTest::mouseMove(&qml.window, from + QPoint(0, dy), 10);
            QTest::mouseRelease(&qml.window, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, by), 10);
            QTRY_VERIFY(!list->property("moving").toBool());
        };
        pull(40);
        QCOMPARE(list->property("refreshes").toInt(), 0);
        pull(300);
        QCOMPARE(list->property("refreshes").toInt(), 1);
        // The flag is set from outside, as a screen does while it loads. The same pull of 300 that
        // has just refreshed must now leave the count at 1.
        list->setProperty("refreshing", true);
        pull(300);
        QCOMPARE(list->property("refreshes").toInt(), 1);
        QVERIFY2(qml.warnings.isEmpty(), qPrintable(qml.warnings.join(u'\n')));
    }

    void themeFollowsTheMode()
    {
        QmlFixture qml;
        // The probe binds its own properties to Theme, which lets the test read the theme's
        // current values from C++ and switch the mode through setDark.
        QQuickItem *probe = qml.create(
            "Item { property color page: Theme.pageBackground; property color muted: Theme.muted\n"
            "  property color error: Theme.error; property color primary: Theme.primary\n"
            "  property font body: Theme.bodyMedium\n"
            "  function setDark(dark) { Theme.dark = dark } }");
        QVERIFY2(probe, qPrintable(qml.warnings.join(u'\n')));

        // Every start is dark.
        QCOMPARE(probe->property("page").value<QColor>(), QColor(Qt::black));
        QCOMPARE(probe->property("muted").value<QColor>(), QColor(0xA3, 0xA3, 0xA3));
        QCOMPARE(probe->property("error").value<QColor>(), QColor(0xCF, 0x66, 0x79));
        const QFont body = probe->property("body").value<QFont>();
        QCOMPARE(body.family(), QStringLiteral("Noto Sans CJK KR"));
        QCOMPARE(body.pixelSize(), 14);

        // The colours fade to the light ones over 200 ms and land on them.
        QMetaObject::invokeMethod(probe, "setDark", Q_ARG(QVariant, false));
        // Read before the event loop has run again, so the fade has not moved yet: a switch that
        // jumped straight to the light colour would fail here.
        QCOMPARE(probe->property("page").value<QColor>(), QColor(Qt::black));
        // The page colour reaching pure white marks the end of the fade, which is why the other
        // colours below are compared without a retry.
        QTRY_COMPARE(probe->property("page").value<QColor>(), QColor(Qt::white));
        QCOMPARE(probe->property("muted").value<QColor>(), QColor(0x73, 0x73, 0x73));
        QCOMPARE(probe->property("error").value<QColor>(), QColor(0xB0, 0x00, 0x20));
        QCOMPARE(probe->property("primary").value<QColor>(), QColor(0x1E, 0x9D, 0x8C));

        // Back halfway through: from where the fade was, to the dark ones.
        QMetaObject::invokeMethod(probe, "setDark", Q_ARG(QVariant, true));
        QTRY_VERIFY(probe->property("page").value<QColor>() != QColor(Qt::white)); // under way
        // Turned round while the page is between white and black. The colour has to come back to
        // exactly white, which shows that a fade broken off midway does not leave a mixed colour
        // behind.
        QMetaObject::invokeMethod(probe, "setDark", Q_ARG(QVariant, false));
        QTRY_COMPARE(probe->property("page").value<QColor>(), QColor(Qt::white));
        QMetaObject::invokeMethod(probe, "setDark", Q_ARG(QVariant, true));
        QTRY_COMPARE(probe->property("page").value<QColor>(), QColor(Qt::black));
        QCOMPARE(probe->property("muted").value<QColor>(), QColor(0xA3, 0xA3, 0xA3));
    }

    void confirmDialogAnswers_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<std::optional<bool>>("expected");
        QTest::newRow("confirm button") << "confirm" << std::optional<bool>(true);
        QTest::newRow("취소") << "cancel" << std::optional<bool>(false);
        QTest::newRow("tap outside") << "outside" << std::optional<bool>();
        QTest::newRow("back key") << "back" << std::optional<bool>();
        QTest::newRow("Escape") << "escape" << std::optional<bool>();
    }

    void confirmDialogAnswers()
    {
        QFETCH(QString, how);
        QFETCH(std::optional<bool>, expected);
        QmlFixture qml;
        QVERIFY(qml.ready());
        OverlayController controller;
        QVERIFY(qml.create("OverlayHost { width: 450; height: 800 }",
                           {{QStringLiteral("controller"), QVariant::fromValue(&controller)}}));

        auto outcome = std::make_shared<ConfirmOutcome>();
        // The returned task is dropped on purpose of the test's flow: the coroutine carries on by
        // itself and reports through outcome.
        awaitConfirm(&controller, outcome);
        QTRY_VERIFY(qml.find(QStringLiteral("confirmDialogConfirm")));
        QQuickItem *confirm = qml.find(QStringLiteral("confirmDialogConfirm"));

        // A tap on the card itself is no tap outside.
        QTest::mouseClick(&qml.window, Qt::LeftButton, Qt::NoModifier,
                          confirm->mapToScene(QPointF(-150, -40)).toPoint());
        // Drawing a frame gives the click time to take effect; checked at once, an unanswered
        // dialog would prove little.
        QVERIFY(frameDrawn(qml.window));
        QVERIFY(!outcome->done);

        if (how == u"confirm")
            qml.click(confirm);
        else if (how == u"cancel")
            qml.click(qml.find(QStringLiteral("confirmDialogCancel")));
        else if (how == u"outside")
            QTest::mouseClick(&qml.window, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        else
            qml.key(how == u"back" ? Qt::Key_Back : Qt::Key_Escape);

        QTRY_VERIFY(outcome->done);
        QCOMPARE(outcome->answer, expected);
        // The answer can arrive before the dialog's items are gone, so their removal is waited for
        // separately. The scrim stands for the whole overlay here.
        QTRY_VERIFY(!qml.find(QStringLiteral("overlayScrim")));
        QVERIFY2(qml.warnings.isEmpty(), qPrintable(qml.warnings.join(u'\n')));
    }

    void tvAlertTakesFocusAndMapsTheBackKey()
    {
        QmlFixture qml;
        QVERIFY(qml.ready());
        OverlayController controller;
        QQuickItem *host = qml.create(
            "OverlayHost { width: 450; height: 800\n"
            "  TvFocusable { objectName: \"page\"; width: 100; height: 60; autofocus: true } }",
            {{QStringLiteral("controller"), QVariant::fromValue(&controller)}});
        QVERIFY(host);
        // The page must hold the focus before the alert opens; otherwise its return at the end of
        // the test would show nothing.
        QTRY_VERIFY(qml.find(QStringLiteral("page"))->hasActiveFocus());

        int cancels = 0;
        // The cancel action closes the dialog itself and counts. A Back key mapped to this action
        // therefore shows up twice, as cancels going to 1 and openCount going to 0, while a plain
        // dismissal would leave cancels at 0.
        QList<TvDialogAction> actions{
            {.label = QStringLiteral("취소"), .onPressed = [&]() { controller.closeTopDialog(); ++cancels; }},
            {.label = QStringLiteral("종료"), .onPressed = []() {}, .isDestructive = true},
        };
        auto task = controller.tvAlert(QStringLiteral("앱 종료"), QStringLiteral("앱을 종료하시겠습니까?"), actions, 0);
        // The buttons are found by "tv_dialog_" followed by their label, so a changed label in the
        // actions needs the same change in these lookups.
        QTRY_VERIFY(qml.find(QStringLiteral("tv_dialog_취소")));
        QQuickItem *first = qml.find(QStringLiteral("tv_dialog_취소"));
        QQuickItem *second = qml.find(QStringLiteral("tv_dialog_종료"));
        QTRY_VERIFY(first->hasActiveFocus());

        // Arrows move between the buttons and never leave the dialog.
        qml.key(Qt::Key_Right);
        QVERIFY(second->hasActiveFocus());
        qml.key(Qt::Key_Up);
        QVERIFY(second->hasActiveFocus());
        qml.key(Qt::Key_Left);
        QVERIFY(first->hasActiveFocus());

        // Unlike the confirmation dialog, a TV alert stays open when the space around it is
        // tapped; the count of open overlays must still be 1.
        QTest::mouseClick(&qml.window, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QCOMPARE(controller.openCount(), 1);

        qml.key(Qt::Key_Back);
        QCOMPARE(cancels, 1);
        QCOMPARE(controller.openCount(), 0);
        QTRY_VERIFY(!qml.find(QStringLiteral("tv_dialog_취소")));
        // The focus returns to the page.
        QTRY_VERIFY(qml.find(QStringLiteral("page"))->hasActiveFocus());
    }

    void sheetGetsItsRequestAndClosesWithAResult()
    {
        QmlFixture qml;
        QVERIFY(qml.ready());
        // Sheets are loaded from an address, so the component is written into a temporary
        // directory, which is removed when the test function ends.
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("PickerSheet.qml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The view declares the two properties that the host must fill: overlayRequest with the
        // open request, and first from the properties passed to the sheet. choose() closes with
        // first plus "!", so the result "앨범!" proves that both arrived.
        file.write("import QtQuick\nimport Lumo\n"
                   "Item { objectName: \"picker\"; property OverlayRequest overlayRequest; property string first\n"
                   "  implicitHeight: 240\n"
                   "  function choose() { overlayRequest.close(first + \"!\") } }");
        // Closing flushes the buffered text, so the engine finds the full component on disk when
        // the sheet is opened.
        file.close();
        OverlayController controller;
        QVERIFY(qml.create("OverlayHost { width: 450; height: 800 }",
                           {{QStringLiteral("controller"), QVariant::fromValue(&controller)}}));

        const QUrl source = QUrl::fromLocalFile(file.fileName());
        const QVariantMap properties{{QStringLiteral("first"), QStringLiteral("앨범")}};
        auto result = std::make_shared<std::optional<QVariant>>();
        awaitSheet(&controller, source, properties, result);
        QTRY_VERIFY(qml.find(QStringLiteral("picker")));
        QQuickItem *picker = qml.find(QStringLiteral("picker"));
        // It stands at the bottom edge, sized by its content.
        QCOMPARE(picker->mapToScene(QPointF(0, picker->height())).y(), 800.0);
        QCOMPARE(picker->height(), 240.0);
        QMetaObject::invokeMethod(picker, "choose");
        QTRY_VERIFY(result->has_value());
        QCOMPARE(result->value().toString(), QStringLiteral("앨범!"));

        // Back dismisses a sheet without a result.
        auto dismissed = std::make_shared<std::optional<QVariant>>();
        // Waits on a fresh result object; the first one already holds a value and would satisfy
        // the wait at once.
        awaitSheet(&controller, source, properties, dismissed);
        QTRY_VERIFY(qml.find(QStringLiteral("picker")));
        qml.key(Qt::Key_Back);
        QTRY_VERIFY(dismissed->has_value());
        QVERIFY(!dismissed->value().isValid());
        QVERIFY2(qml.warnings.isEmpty(), qPrintable(qml.warnings.join(u'\n')));
    }

    // Pulled down far enough (or flicked), a sheet closes without a result;
    // a short pull springs back. A tap outside also dismisses it.
    void sheetDismissedByADragDown_data()
    {
        // The text is an action and, for pulls and flicks, a distance in pixels after the colon.
        // Positive is downwards: "pull:-100" drags up by 100.
        QTest::addColumn<QString>("how");
        QTest::addColumn<bool>("dismissed");
        QTest::newRow("long pull") << "pull:200" << true;
        QTest::newRow("short pull") << "pull:30" << false;
        QTest::newRow("pull up") << "pull:-100" << false;
        QTest::newRow("quick flick") << "flick:60" << true;
        QTest::newRow("tap outside") << "outside" << true;
    }

    void sheetDismissedByADragDown()
    {
        QFETCH(QString, how);
        QFETCH(bool, dismissed);
        QmlFixture qml;
        QVERIFY(qml.ready());
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("PlainSheet.qml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nItem { objectName: \"plain\"; implicitHeight: 400 }");
        file.close();
        OverlayController controller;
        QVERIFY(qml.create("OverlayHost { width: 450; height: 800 }",
                           {{QStringLiteral("controller"), QVariant::fromValue(&controller)}}));
        auto result = std::make_shared<std::optional<QVariant>>();
        awaitSheet(&controller, QUrl::fromLocalFile(file.fileName()), {}, result);
        QTRY_VERIFY(qml.find(QStringLiteral("plain")));
        QQuickItem *plain = qml.find(QStringLiteral("plain"));
        // The handle's parent is the sheet itself, the item that sheetSettled inspects. Closing
        // destroys it, and the QPointer then reads as null, so the check after the drag never
        // follows a dead pointer.
        const QPointer<QQuickItem> sheet = qml.find(QStringLiteral("sheetHandle"))->parentItem();
        const qreal top = plain->mapToScene(QPointF(0, 0)).y();
        // Content of 400 in a panel of 800 puts its top at 400. A press at y 600 therefore lands
        // on the sheet, and the tap at y 100 falls on the area outside it.
        QCOMPARE(top, 800.0 - 400);

        if (how == u"outside") {
            QTest::mouseClick(&qml.window, Qt::LeftButton, Qt::NoModifier, QPoint(200, 100));
        } else {
            const int by = how.section(u':', 1).toInt();
            const bool flick = how.startsWith(u"flick");
            const QPoint from(200, 600);
            QTest::mousePress(&qml.window, Qt::LeftButton, Qt::NoModifier, from);
            // The step takes the sign of the distance, so the loop runs for pulls in both
            // directions. A flick of 60 is 6 moves at 1 ms and a pull of 200 is 20 moves at 16 ms,
            // which sets the fast gesture apart from the slow one by speed rather than by length.
            const int step = by > 0 ? 10 : -10;
            for (int dy = step; std::abs(dy) <= std::abs(by); dy += step)
                QTest::mouseMove(&qml.window, from + QPoint(0, dy), flick ? 1 : 16);
            QTest::mouseRelease(&qml.window, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, by), flick ? 1 : 16);
        }
        if (dismissed) {
            QTRY_VERIFY(result->has_value());
            QVERIFY(!result->value().isValid());
            QTRY_VERIFY(!qml.find(QStringLiteral("plain")));
        } else {
            // Right after the release the result is empty whether or not the sheet is about to
            // close. The test first waits for it to come to rest and only then checks that it is
            // still open.
            QTRY_VERIFY(sheet && sheetSettled(sheet));
            QVERIFY(!result->has_value());
            QCOMPARE(controller.openCount(), 1);
            // Back in its place.
            QTRY_COMPARE(plain->mapToScene(QPointF(0, 0)).y(), top);
        }
        QVERIFY2(qml.warnings.isEmpty(), qPrintable(qml.warnings.join(u'\n')));
    }

    // A full-height sheet fills the panel whatever its content's height.
    void dialogShowsTheCallersView_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("closed with a result") << "choose" << QVariant(QStringLiteral("07:30!"));
        // An invalid QVariant is what a dismissal must give, so one comparison with expected
        // covers both the chosen and the dismissed rows.
        QTest::newRow("tap outside") << "outside" << QVariant();
        QTest::newRow("back key") << "back" << QVariant();
    }

    // A view of the caller's, centred as the confirmation is, with its
    // properties and request; a tap outside or the back key closes it
    // without a result.
    void dialogShowsTheCallersView()
    {
        QFETCH(QString, how);
        QFETCH(QVariant, expected);
        QmlFixture qml;
        QVERIFY(qml.ready());
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("AskDialog.qml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nimport Lumo\n"
                   "Rectangle { objectName: \"ask\"; property OverlayRequest overlayRequest; property string first\n"
                   "  implicitWidth: 300; implicitHeight: 200\n"
                   "  function choose() { overlayRequest.close(first + \"!\") } }");
        file.close();
        OverlayController controller;
        QVERIFY(qml.create("OverlayHost { width: 450; height: 800 }",
                           {{QStringLiteral("controller"), QVariant::fromValue(&controller)}}));

        auto result = std::make_shared<std::optional<QVariant>>();
        awaitDialog(&controller, QUrl::fromLocalFile(file.fileName()),
                    {{QStringLiteral("first"), QStringLiteral("07:30")}}, result);
        QTRY_VERIFY(qml.find(QStringLiteral("ask")));
        QQuickItem *ask = qml.find(QStringLiteral("ask"));
        QCOMPARE(controller.topRequest()->kind(), OverlayRequest::Kind::Dialog);
        QCOMPARE(ask->size(), QSizeF(300, 200));
        // The middle of the 300 by 200 view, at 150, 100, has to fall on the middle of the 450 by
        // 800 host, at 225, 400.
        QCOMPARE(ask->mapToScene(QPointF(150, 100)), QPointF(225, 400));
        if (how == u"choose")
            QMetaObject::invokeMethod(ask, "choose");
        else if (how == u"outside")
            QTest::mouseClick(&qml.window, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        else
            qml.key(Qt::Key_Back);
        QTRY_VERIFY(result->has_value());
        QCOMPARE(result->value(), expected);
        QTRY_VERIFY(!qml.find(QStringLiteral("ask")));
        QVERIFY2(qml.warnings.isEmpty(), qPrintable(qml.warnings.join(u'\n')));
    }

    void fullHeightSheetFillsThePanel()
    {
        QmlFixture qml;
        QVERIFY(qml.ready());
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("TallSheet.qml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nItem { objectName: \"tall\"; implicitHeight: 100 }");
        file.close();
        OverlayController controller;
        QVERIFY(qml.create("OverlayHost { width: 450; height: 800 }",
                           {{QStringLiteral("controller"), QVariant::fromValue(&controller)}}));
        // openSheet hands back the request instead of a task to await, so this test can close the
        // sheet itself through request->close().
        OverlayRequest *request = controller.openSheet(QUrl::fromLocalFile(file.fileName()), {},
                                                       OverlayRequest::SheetHeight::Full);
        QTRY_VERIFY(qml.find(QStringLiteral("tall")));
        QQuickItem *tall = qml.find(QStringLiteral("tall"));
        QCOMPARE(tall->mapToScene(QPointF(0, 0)).y(), 0.0);
        QCOMPARE(tall->height(), 800.0);
        request->close();
        QTRY_VERIFY(!qml.find(QStringLiteral("tall")));
        QVERIFY2(qml.warnings.isEmpty(), qPrintable(qml.warnings.join(u'\n')));
    }

    // A draggable sheet opens at its initial share of the panel, follows a
    // drag of its handle between its minimum and maximum, and closes when let
    // go below the minimum; a short pull under it springs back.
    void draggableSheetFollowsItsHandle_data()
    {
        QTest::addColumn<int>("by");
        QTest::addColumn<bool>("dismissed");
        QTest::addColumn<qreal>("height");
        // The sheet opens at 0.7 of 800, which is 560. A pull up by 80 makes it 640 and a pull
        // down by 120 makes it 440. A pull up by 300 would give 860 and is held at the maximum,
        // 0.9 of 800 or 720.
        QTest::newRow("taller") << -80 << false << 640.0;
        QTest::newRow("shorter") << 120 << false << 440.0;
        QTest::newRow("past the maximum") << -300 << false << 720.0;
        // The minimum is 0.4 of 800, or 320. A pull of 240 lands exactly on it, 244 would leave
        // 316 and springs back to 320, and 320 would leave 240 and closes the sheet. The height in
        // the dismissed row is not compared with anything.
        QTest::newRow("down to the minimum") << 240 << false << 320.0;
        QTest::newRow("barely under the minimum") << 244 << false << 320.0;
        QTest::newRow("below the minimum") << 320 << true << 0.0;
    }

    void draggableSheetFollowsItsHandle()
    {
        QFETCH(int, by);
        QFETCH(bool, dismissed);
        QFETCH(qreal, height);
        QmlFixture qml;
        QVERIFY(qml.ready());
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("DraggedSheet.qml")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("import QtQuick\nItem { objectName: \"dragged\"; implicitHeight: 100 }");
        file.close();
        OverlayController controller;
        QVERIFY(qml.create("OverlayHost { width: 450; height: 800 }",
                           {{QStringLiteral("controller"), QVariant::fromValue(&controller)}}));
        // The extent is given as initial, minimum and maximum share of the panel, in that order.
        // The request is held in a QPointer because it does not outlive its closing for good.
        QPointer<OverlayRequest> request = controller.openDraggableSheet(
            QUrl::fromLocalFile(file.fileName()), {}, OverlayRequest::DraggableExtent{0.7, 0.4, 0.9});
        QCOMPARE(request->sheetHeight(), OverlayRequest::SheetHeight::Draggable);
        // The controller lets a closed request go.
        auto result = std::make_shared<std::optional<QVariant>>();
        // The result is copied out while the closed signal is being handled, when the request
        // still exists. With the request as the context object, the connection ends together with
        // it.
        connect(request, &OverlayRequest::closed, request, [request, result] { *result = request->result(); });
        QTRY_VERIFY(qml.find(QStringLiteral("dragged")));
        QQuickItem *handle = qml.find(QStringLiteral("sheetHandle"));
        QVERIFY(handle);
        const QPointer<QQuickItem> sheet = handle->parentItem();
        QCOMPARE(sheet->height(), 560.0);
        // The sheet stands on the bottom edge, so its top is at 800 minus 560.
        QCOMPARE(sheet->mapToScene(QPointF(0, 0)).y(), 240.0);

        const QPoint from = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        QTest::mousePress(&qml.window, Qt::LeftButton, Qt::NoModifier, from);
        // Steps of 4 divide the distances in the table evenly (244 is 61 steps), so the last move
        // already stands where the button is released and the release adds no jump.
        const int step = by > 0 ? 4 : -4;
        for (int dy = step; std::abs(dy) <= std::abs(by); dy += step)
            QTest::mouseMove(&qml.window, from + QPoint(0, dy), 16);
        QTest::mouseRelease(&qml.window, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, by), 16);
        if (dismissed) {
            QTRY_VERIFY(result->has_value());
            QVERIFY(!result->value().isValid());
        } else {
            QTRY_VERIFY(sheet && sheetSettled(sheet));
            QVERIFY(!result->has_value());
            QCOMPARE(sheet->height(), height);
            // Polled, since the sheet may still be moving back into place; its top must end where
            // its height puts it, at 160 for a height of 640.
            QTRY_COMPARE(sheet->mapToScene(QPointF(0, 0)).y(), 800 - height);
            // This branch leaves the sheet open, so it is closed here to let the removal check
            // below hold for both branches.
            request->close();
        }
        QTRY_VERIFY(!qml.find(QStringLiteral("dragged")));
        QVERIFY2(qml.warnings.isEmpty(), qPrintable(qml.warnings.join(u'\n')));
    }

    // A bar in the theme's colour, an error's in the theme's red, and one
    // whose screen names its colour in that colour.
    void snackBarColours_data()
    {
        QTest::addColumn<bool>("isError");
        QTest::addColumn<QColor>("named");
        QTest::addColumn<QColor>("drawn");
        const AppTheme dark = AppTheme::darkTheme();
        QTest::newRow("plain") << false << QColor() << dark.onSurface;
        QTest::newRow("error") << true << QColor() << dark.red;
        // A colour named by the caller wins over the error colour, although isError is set as
        // well.
        QTest::newRow("error of its own red") << true << QColor(QStringLiteral("#E53935")) << QColor(QStringLiteral("#E53935"));
    }

    void snackBarColours()
    {
        QFETCH(bool, isError);
        QFETCH(QColor, named);
        QFETCH(QColor, drawn);
        QmlFixture qml;
        OverlayController controller;
        QVERIFY(qml.create("OverlayHost { width: 450; height: 800 }",
                           {{QStringLiteral("controller"), QVariant::fromValue(&controller)}}));
        SnackBar bar{.text = QStringLiteral("탈퇴에 실패했습니다"), .isError = isError};
        // The field is left untouched when the row names no colour, so the first two rows test the
        // default choice and not an invalid colour passed in.
        if (named.isValid())
            bar.color = named;
        controller.showSnackBar(bar);
        QCOMPARE(qml.find(QStringLiteral("snackBar"))->property("color").value<QColor>(), drawn);
    }

    // The time picker's wheels turn by the mouse wheel (a step a notch,
    // wheel up to the earlier numbers, a touchpad's small steps added up,
    // round past the ends), by a click on a number, which selects it, and
    // still by a drag.
    void timePickerWheelsTurn()
    {
        QmlFixture qml;
        QQuickItem *dialog = qml.create("TimePickerDialog { hours: 8; minutes: 15 }");
        QVERIFY2(dialog, qPrintable(qml.warnings.join(u'\n')));
        QVERIFY(qml.ready());
        QQuickItem *hours = qml.find(QStringLiteral("timePickerHours"));
        QQuickItem *minutes = qml.find(QStringLiteral("timePickerMinutes"));
        QVERIFY(hours && minutes);
        const auto index = [](QQuickItem *wheel) { return wheel->property("currentIndex").toInt(); };
        // A row is a fifth of the wheel's height; 0 is the chosen one.
        const auto row = [](QQuickItem *wheel, int rows) {
            // Counts rows downwards from the middle, so -1 is the number above the chosen one. The
            // point is mapped to the scene because events are sent in window coordinates.
            return wheel->mapToScene(QPointF(wheel->width() / 2, wheel->height() / 2 + rows * wheel->height() / 5));
        };
        // The chosen number has come to rest in the middle (a turn is
        // animated): a click then lands on the number drawn there.
        const auto settled = [&](QQuickItem *wheel) {
            // The wheel draws its numbers with two digits, so index 7 is looked for as the text
            // "07". The wheel counts as settled once that text is centred within a pixel of the
            // middle row.
            const QString chosen = QStringLiteral("%1").arg(index(wheel), 2, 10, QLatin1Char('0'));
            for (QQuickItem *number : allShown(wheel, QString())) {
                if (number->inherits("QQuickText") && number->property("text").toString() == chosen)
                    return std::abs(number->mapToScene(QPointF(0, number->height() / 2)).y() - row(wheel, 0).y()) < 1;
            }
            return false;
        };

        // From 8, one notch down gives 9, and 240 is two notches up, which gives 7.
        turnWheel(qml.window, row(hours, 0), -120);
        QCOMPARE(index(hours), 9);
        turnWheel(qml.window, row(hours, 0), 240);
        QCOMPARE(index(hours), 7);
        // Three turns of 40 add up to one notch of 120 and move the minutes from 15 to 14; a wheel
        // that dropped the small turns would stay at 15.
        for (int i = 0; i < 3; ++i)
            turnWheel(qml.window, row(minutes, 0), 40);
        QCOMPARE(index(minutes), 14);
        // Eight notches up from 7 pass 0 and come round to 23, and one notch down from there
        // returns to 0.
        turnWheel(qml.window, row(hours, 0), 8 * 120);
        QCOMPARE(index(hours), 23);
        turnWheel(qml.window, row(hours, 0), -120);
        QCOMPARE(index(hours), 0);

        // A click on the number above the chosen one, then on the one two
        // rows below.
        QTRY_VERIFY(settled(minutes));
        // With 14 chosen, the row above shows 13. After that has come to rest, the number two rows
        // below it is 15. Clicking before the wheel has settled could hit a neighbouring number.
        QTest::mouseClick(&qml.window, Qt::LeftButton, Qt::NoModifier, row(minutes, -1).toPoint());
        QTRY_COMPARE(index(minutes), 13);
        QTRY_VERIFY(settled(minutes));
        QTest::mouseClick(&qml.window, Qt::LeftButton, Qt::NoModifier, row(minutes, 2).toPoint());
        QTRY_COMPARE(index(minutes), 15);
        QTRY_VERIFY(settled(hours));

        // A slow drag up by two rows still turns it forward.
        const QPoint from = row(hours, 1).toPoint();
        // Two of the five visible rows. The drag starts one row below the middle and so ends one
        // row above it.
        const int by = int(2 * hours->height() / 5);
        QTest::mousePress(&qml.window, Qt::LeftButton, Qt::NoModifier, from);
        for (int dy = 4; dy <= by; dy += 4)
            QTest::mouseMove(&qml.window, from - QPoint(0, dy), 30);
        // The pause of 300 ms before the release takes the speed out of the gesture, so the wheel
        // is not thrown onwards.
        QTest::mouseRelease(&qml.window, Qt::LeftButton, Qt::NoModifier, from - QPoint(0, by), 300);
        // Two rows from 0 should give about 2; the range leaves room for the distance a drag needs
        // before it starts and for the snap to a whole row.
        QTRY_VERIFY(index(hours) >= 1 && index(hours) <= 3);
        // The picked time is counted in minutes: hour 2 with the minutes at 15 gives 135.
        QTRY_COMPARE(dialog->property("pickedMinutes").toInt(), index(hours) * 60 + 15);
        QVERIFY2(qml.warnings.isEmpty(), qPrintable(qml.warnings.join(u'\n')));
    }

    // A tooltip is drawn in the theme's colours, in either mode, not as
    // Qt's plain white box.
    void toolTipFollowsTheTheme()
    {
        QmlFixture qml;
        QQuickItem *root = qml.create(
            "Item { width: 450; height: 800\n"
            "  function setDark(dark) { Theme.dark = dark }\n"
            "  IconButton { objectName: \"button\"; x: 200; y: 200; code: Icons.search; toolTip: \"검색\" } }");
        QVERIFY2(root, qPrintable(qml.warnings.join(u'\n')));
        QVERIFY(qml.ready());
        QQuickItem *button = qml.find(QStringLiteral("button"));
        QObject *tip = nullptr;
        for (QObject *child : button->findChildren<QObject *>()) {
            // Matched by class name, because the tooltip's C++ type is not part of Qt's public
            // headers. Only objects below the button are searched, so a tooltip shared by the
            // window would not be found.
            if (child->inherits("QQuickToolTip"))
                tip = child;
        }
        QVERIFY2(tip, "the button's tooltip is its own");
        QVERIFY(!tip->property("visible").toBool());
        // No button is pressed: moving the pointer over the button is what has to bring the
        // tooltip up.
        QTest::mouseMove(&qml.window, button->mapToScene(QPointF(24, 24)).toPoint());
        QTRY_VERIFY(tip->property("visible").toBool());
        QCOMPARE(tip->property("text").toString(), QStringLiteral("검색"));
        // Both parts are properties that hold an item. They are read anew on each call, so the
        // colour is the present one even after the theme has changed.
        const auto colourOf = [tip](const char *part) {
            return tip->property(part).value<QQuickItem *>()->property("color").value<QColor>();
        };
        QCOMPARE(colourOf("background"), AppTheme::darkTheme().surfaceContainerHigh);
        QCOMPARE(colourOf("contentItem"), AppTheme::darkTheme().onSurface);
        QMetaObject::invokeMethod(root, "setDark", Q_ARG(QVariant, false));
        QTRY_COMPARE(colourOf("background"), AppTheme::lightTheme().surfaceContainerHigh);
        QCOMPARE(colourOf("contentItem"), AppTheme::lightTheme().onSurface);
        QMetaObject::invokeMethod(root, "setDark", Q_ARG(QVariant, true));
        QTRY_COMPARE(colourOf("background"), AppTheme::darkTheme().surfaceContainerHigh);
        QVERIFY2(qml.warnings.isEmpty(), qPrintable(qml.warnings.join(u'\n')));
    }

    void snackBarActionButton()
    {
        QmlFixture qml;
        QVERIFY(qml.ready());
        OverlayController controller;
        QQuickItem *host = qml.create("OverlayHost { width: 450; height: 800 }",
                                      {{QStringLiteral("controller"), QVariant::fromValue(&controller)}});
        QVERIFY(host);
        controller.showSnackBar(QStringLiteral("Wi-Fi 연결이 끊어져 재생을 일시정지했습니다."), 0);
        // Looked up once and used for both messages: the second message is expected to restyle
        // this same item, not to create another one.
        QQuickItem *bar = qml.find(QStringLiteral("snackBar"));
        QVERIFY(bar->isVisible());
        QVERIFY(!qml.find(QStringLiteral("snackBarAction"))->isVisible());
        // Full width, flat on the bottom edge.
        QCOMPARE(bar->x(), 0.0);
        QCOMPARE(bar->width(), 450.0);
        QCOMPARE(bar->y() + bar->height(), 800.0);
        QCOMPARE(bar->property("radius").toReal(), 0.0);
        QVERIFY(!qml.find(QStringLiteral("snackBarShadow"))->isVisible());

        int pressed = 0;
        controller.showSnackBar({.text = QStringLiteral("스트림을 불러올 수 없습니다"),
                                .durationMs = 0,
                                .actionLabel = QStringLiteral("확인"),
                                .onAction = [&] { ++pressed; },
                                .floating = true});
        // Floating: inset 16 from the sides and the bottom, rounded.
        QCOMPARE(bar->x(), 16.0);
        QCOMPARE(bar->width(), 450.0 - 32);
        // With 16 left free on both sides the width is 418, and the bottom edge stands at 784.
        QCOMPARE(bar->y() + bar->height(), 800.0 - 16);
        QCOMPARE(bar->property("radius").toReal(), 8.0);
        // Its shadow, under it only.
        QQuickItem *shadow = qml.find(QStringLiteral("snackBarShadow"));
        QVERIFY(shadow->isVisible());
        QVERIFY2(misfitShadows(host).isEmpty(), qPrintable(misfitShadows(host).join(u'\n')));
        // The 16 comes on top of the room left for a bottom bar.
        host->setProperty("snackBarBottomMargin", 56);
        // The two distances add up: 800 minus 56 minus 16 puts the bar's lower edge at 728.
        QCOMPARE(bar->y() + bar->height(), 800.0 - 56 - 16);
        QQuickItem *action = qml.find(QStringLiteral("snackBarAction"));
        QVERIFY(action->isVisible());
        QCOMPARE(action->property("text").toString(), QStringLiteral("확인"));
        qml.click(action);
        QCOMPARE(pressed, 1);
        // Pressing the action also takes the bar away, in the same step as the callback, so there
        // is no wait here.
        QVERIFY(!qml.find(QStringLiteral("snackBar"))->isVisible());
        QVERIFY2(qml.warnings.isEmpty(), qPrintable(qml.warnings.join(u'\n')));
    }

    void tvFocusableKeyRule_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<bool>("filterTakesEnter");
        QTest::addColumn<int>("selects");
        QTest::addColumn<bool>("travelsOn");
        // In these rows a key is either used up by the item or handed on to its parents: selects
        // is how often onSelect fired, and travelsOn says whether the root saw the key.
        QTest::newRow("Enter") << int(Qt::Key_Enter) << false << false << 1 << false;
        QTest::newRow("Return") << int(Qt::Key_Return) << false << false << 1 << false;
        QTest::newRow("Select") << int(Qt::Key_Select) << false << false << 1 << false;
        QTest::newRow("held Enter repeats") << int(Qt::Key_Return) << true << false << 0 << true;
        QTest::newRow("Space") << int(Qt::Key_Space) << false << false << 0 << true;
        QTest::newRow("arrow") << int(Qt::Key_Right) << false << false << 0 << true;
        // The filter answers true for Return, which uses the key up before the select rule: no
        // selection and nothing for the parents.
        QTest::newRow("a key filter that handles Enter") << int(Qt::Key_Return) << false << true << 0 << false;
    }

    void tvFocusableKeyRule()
    {
        QFETCH(int, key);
        QFETCH(bool, autoRepeat);
        QFETCH(bool, filterTakesEnter);
        QFETCH(int, selects);
        QFETCH(bool, travelsOn);
        QmlFixture qml;
        QVERIFY(qml.ready());
        // A key that the focused item does not accept goes on to its parent items, so the handler
        // on the root counts just what the card has let through. It accepts the event so that it
        // travels no further.
        QQuickItem *root = qml.create(
            "Item { id: root; width: 450; height: 800\n"
            "  property int selects: 0; property int travelled: 0; property bool filterTakesEnter: false\n"
            "  Keys.onPressed: (event) => { root.travelled++; event.accepted = true }\n"
            "  TvFocusable { objectName: \"card\"; width: 100; height: 60; focusScale: 1.08\n"
            "    keyFilter: root.filterTakesEnter ? function(event, kind) { return event.key === Qt.Key_Return } : null\n"
            "    onSelect: root.selects++\n"
            "    Rectangle { anchors.fill: parent } } }",
            {{QStringLiteral("filterTakesEnter"), filterTakesEnter}});
        QVERIFY2(root, qPrintable(qml.warnings.join(u'\n')));
        QQuickItem *card = qml.find(QStringLiteral("card"));
        // The card has no autofocus here, and a key event goes to the item with the active focus,
        // so the focus is given by hand.
        card->forceActiveFocus();
        QVERIFY(card->hasActiveFocus());

        qml.key(key, autoRepeat);
        QCOMPARE(root->property("selects").toInt(), selects);
        QCOMPARE(root->property("travelled").toInt() > 0, travelsOn);
    }

    void tvFocusableAutofocusDoesNotSteal()
    {
        QmlFixture qml;
        QVERIFY(qml.ready());
        QQuickItem *root = qml.create(
            "FocusScope { width: 450; height: 800; property bool later: false\n"
            "  DirectionalFocus.scope: true\n"
            "  TvFocusable { objectName: \"rail\"; width: 100; height: 60; autofocus: true }\n"
            "  Loader { active: parent.later; y: 100; width: 100; height: 60\n"
            "    sourceComponent: TvFocusable { objectName: \"card\"; width: 100; height: 60; autofocus: true } } }");
        QVERIFY(root);
        QTRY_VERIFY(qml.find(QStringLiteral("rail"))->hasActiveFocus());
        // Loads a second autofocus item into a scope whose focus is already taken by the rail.
        root->setProperty("later", true);
        QTRY_VERIFY(qml.find(QStringLiteral("card")));
        // Without this turn of the event queue the check below would run before the new card had
        // made its claim, and would pass whatever the claim did.
        QVERIFY(queuedRoundTrip()); // its claim is a Qt.callLater
        QVERIFY(qml.find(QStringLiteral("rail"))->hasActiveFocus());
    }

    void imageFallsBackToTheMusicIcon_data()
    {
        QTest::addColumn<QString>("url");
        QTest::newRow("missing file") << "file:///nonexistent/cover.jpg";
        // A closed port on the local machine makes the load fail without any outside network.
        QTest::newRow("refused connection") << "http://127.0.0.1:1/cover.jpg";
        QTest::newRow("no address") << "";
    }

    void imageFallsBackToTheMusicIcon()
    {
        QFETCH(QString, url);
        QmlFixture qml;
        QQuickItem *box = qml.create("ImageWithFallback { width: 120; height: 80; borderRadius: 12 }",
                                     {{QStringLiteral("imageUrl"), QUrl(url)}});
        QVERIFY2(box, qPrintable(qml.warnings.join(u'\n')));
        QQuickItem *icon = qml.find(QStringLiteral("imageFallbackIcon"));
        // A longer limit than the default, since a failing connection can take a while to be
        // reported.
        QTRY_VERIFY_WITH_TIMEOUT(icon->isVisible(), 10000);
        // The fallback must not resize the box to the icon.
        QCOMPARE(box->size(), QSizeF(120, 80));
    }

    // A picture is kept at the size its box draws it (covering the box), not
    // at its own: a 400-pixel cover in a 48-point box is 48 pixels.
    void imageDecodedAtTheBoxSize_data()
    {
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("square box") << QSize(48, 48) << QSize(48, 48);
        // To cover 120 by 80, the square picture has to be 120 wide and therefore 120 high; the 40
        // that stand out are cropped when it is drawn, not when it is decoded.
        QTest::newRow("wide box, cropped") << QSize(120, 80) << QSize(120, 120);
    }

    void imageDecodedAtTheBoxSize()
    {
        QFETCH(QSize, box);
        QFETCH(QSize, decoded);
        QTemporaryDir dir;
        QImage picture(400, 400, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(dir.filePath(QStringLiteral("cover.png"))));
        QmlFixture qml;
        QQuickItem *view = qml.create("ImageWithFallback {}",
                                      {{QStringLiteral("width"), box.width()},
                                       {QStringLiteral("height"), box.height()},
                                       {QStringLiteral("imageUrl"), QUrl::fromLocalFile(dir.filePath(QStringLiteral("cover.png")))}});
        QVERIFY2(view, qPrintable(qml.warnings.join(u'\n')));
        QQuickItem *image = nullptr;
        for (QQuickItem *item : view->findChildren<QQuickItem *>()) {
            if (item->inherits("QQuickImage"))
                image = item;
        }
        QVERIFY(image);
        QTRY_VERIFY(image->isVisible());
        // An Image takes its implicit size from the picture it has loaded, so this reads the
        // decoded size. It is valid only once the picture is there, hence the wait above.
        QCOMPARE(QSizeF(image->implicitWidth(), image->implicitHeight()), QSizeF(decoded));
    }

    // A rounded picture is drawn by one shader straight from the image's
    // texture, cut to its box as the fill mode lays it out: the part of a
    // covering picture that stands out of a wide box is cut off evenly
    // above and below. Under the software renderer (this test's), which
    // runs no shaders, the image itself draws the picture, square.
    void roundedImageIsCutToItsBox_data()
    {
        QTest::addColumn<QSize>("box");
        QTest::addColumn<QVector4D>("crop");
        QTest::newRow("square box") << QSize(48, 48) << QVector4D(0, 0, 1, 1);
        // The crop is x, y, width and height as shares of the picture. Drawn 120 high in a box of
        // 80, it hides 40, half of it above: 20 / 120 is 1/6 for y, and 80 / 120 is 2/3 for the
        // height.
        QTest::newRow("wide box, cropped") << QSize(120, 80) << QVector4D(0, 1.0f / 6, 1, 2.0f / 3);
    }

    void roundedImageIsCutToItsBox()
    {
        QFETCH(QSize, box);
        QFETCH(QVector4D, crop);
        QTemporaryDir dir;
        QImage picture(400, 400, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        QVERIFY(picture.save(dir.filePath(QStringLiteral("cover.png"))));
        QmlFixture qml;
        QQuickItem *view = qml.create("ImageWithFallback { borderRadius: 12 }",
                                      {{QStringLiteral("width"), box.width()},
                                       {QStringLiteral("height"), box.height()},
                                       {QStringLiteral("imageUrl"), QUrl::fromLocalFile(dir.filePath(QStringLiteral("cover.png")))}});
        QVERIFY2(view, qPrintable(qml.warnings.join(u'\n')));
        QQuickItem *rounded = qml.find(QStringLiteral("roundedImage"));
        QQuickItem *image = nullptr;
        for (QQuickItem *item : view->findChildren<QQuickItem *>()) {
            if (item->inherits("QQuickImage"))
                image = item;
        }
        QVERIFY(image);
        // Status 1 is Image.Ready. The crop is read after it because it depends on the size of the
        // loaded picture.
        QTRY_COMPARE(image->property("status").toInt(), 1);
        const auto shown = rounded->property("crop").value<QVector4D>();
        for (int i = 0; i < 4; ++i)
            QVERIFY2(qAbs(shown[i] - crop[i]) < 1e-4, qPrintable(QStringLiteral("crop[%1] = %2").arg(i).arg(shown[i])));
        QVERIFY(image->isVisible());
        QVERIFY(!rounded->isVisible());
    }

    void searchBarClearButton()
    {
        QmlFixture qml;
        QVERIFY(qml.ready());
        // lastEdit starts as "-" so that an edit reporting an empty text, as the clear button
        // does, can be told from no report.
        QQuickItem *search = qml.create(
            "SearchBarWidget { width: 400; hintText: \"검색\"\n"
            "  property int edits: 0; property string lastEdit: \"-\"\n"
            "  onEdited: (text) => { edits++; lastEdit = text } }");
        QVERIFY2(search, qPrintable(qml.warnings.join(u'\n')));
        QQuickItem *clear = qml.find(QStringLiteral("searchClearButton"));
        QVERIFY(!clear->isVisible());

        search->setProperty("text", QStringLiteral("카페"));
        QVERIFY(clear->isVisible());
        // Text set by the caller shows the clear button but does not count as an edit; otherwise a
        // screen that writes its own text back would be told of it as a user's change.
        QCOMPARE(search->property("edits").toInt(), 0);

        qml.click(clear);
        QCOMPARE(search->property("edits").toInt(), 1);
        QCOMPARE(search->property("lastEdit").toString(), QString());
        QCOMPARE(search->property("text").toString(), QString());
        QVERIFY(!clear->isVisible());

        // A user edit is reported; the caller emptying the text is not.
        qvariant_cast<QQuickItem *>(search->property("field"))->forceActiveFocus();
        // The key is sent to the window and reaches whatever holds the active focus, which is why
        // the inner field was focused first. The text was cleared before, so the edit reports just
        // "a".
        QTest::keyClick(&qml.window, Qt::Key_A, Qt::NoModifier);
        QCOMPARE(search->property("edits").toInt(), 2);
        QCOMPARE(search->property("lastEdit").toString(), QStringLiteral("a"));
        search->setProperty("text", QString());
        QVERIFY(!clear->isVisible());
        QCOMPARE(search->property("edits").toInt(), 2);
    }

    void emptyStateButtonNeedsLabelAndAction_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<bool>("button");
        QTest::newRow("both") << QByteArray("actionLabel: \"새로고침\"; action: function() {}") << true;
        QTest::newRow("label only") << QByteArray("actionLabel: \"새로고침\"") << false;
        QTest::newRow("action only") << QByteArray("action: function() {}") << false;
    }

    void emptyStateButtonNeedsLabelAndAction()
    {
        QFETCH(QByteArray, extra);
        QFETCH(bool, button);
        QmlFixture qml;
        // The row's text is pasted into the snippet, so a property missing from a row is truly
        // undeclared and not merely empty.
        QVERIFY(qml.create("EmptyState { width: 450; height: 600; title: \"비어 있음\"; " + extra + " }"));
        QCOMPARE(qml.find(QStringLiteral("emptyStateButton"))->isVisible(), button);
    }

    void labeledTextFieldKeyboard_data()
    {
        QTest::addColumn<int>("maxLines");
        QTest::addColumn<QString>("keyboardType");
        QTest::addColumn<QString>("expected");
        // An empty keyboardType means that the caller named none, and the number of lines then
        // decides; a named kind is used as it stands.
        QTest::newRow("one line") << 1 << "" << "text";
        QTest::newRow("five lines") << 5 << "" << "multiline";
        QTest::newRow("given kind wins") << 1 << "email" << "email";
    }

    void labeledTextFieldKeyboard()
    {
        QFETCH(int, maxLines);
        QFETCH(QString, keyboardType);
        QFETCH(QString, expected);
        QmlFixture qml;
        QQuickItem *field = qml.create("LabeledTextField { width: 400; label: \"내용\" }",
                                       {{QStringLiteral("maxLines"), maxLines},
                                        {QStringLiteral("keyboardType"), keyboardType}});
        QVERIFY2(field, qPrintable(qml.warnings.join(u'\n')));
        QCOMPARE(field->property("effectiveKeyboardType").toString(), expected);
        auto *editor = qvariant_cast<QQuickItem *>(field->property("field"));
        QVERIFY(editor);
        // The flags come out of the property as a number and are turned back into hints. The
        // multi-line hint must be set exactly when the effective kind is "multiline".
        const auto hints = Qt::InputMethodHints(editor->property("inputMethodHints").toInt());
        QCOMPARE(hints.testFlag(Qt::ImhMultiLine), expected == u"multiline");
    }

    void toastEntersOnceAndLeavesAtOnce()
    {
        QmlFixture qml;
        QVERIFY(qml.ready());
        Timings timings;
        // Long enough that the toast does not run out while the test is polling, so it can leave
        // only through the tap. It is set before the notifier is built from these timings.
        timings.toastDuration = 60s;
        SystemClock clock;
        AppNotifier notifier(timings, clock);
        QVERIFY(qml.create("OverlayHost { width: 450; height: 800 }",
                           {{QStringLiteral("appNotifier"), QVariant::fromValue(&notifier)}}));
        auto *loader = qml.find(QStringLiteral("toastLoader"));
        // Asked anew each time, because the loader has no item while no toast is shown and may
        // hold a different one later.
        const auto toastItem = [loader]() { return qvariant_cast<QQuickItem *>(loader->property("item")); };

        notifier.showToast(QStringLiteral("큐에 추가했습니다"));
        QTRY_VERIFY(toastItem());
        // Turns null when the card is destroyed. That lets the test compare cards by identity now
        // and wait for the removal later without touching a dead item.
        QPointer<QQuickItem> first = toastItem();
        notifier.showToast(QStringLiteral("앨범에 추가했습니다"));
        // Same card, new text: no second entrance.
        QCOMPARE(toastItem(), first.data());
        QCOMPARE(qml.find(QStringLiteral("toastText"))->property("text").toString(), QStringLiteral("앨범에 추가했습니다"));

        // The entrance has finished and the card is laid out where it stays
        // before the tap.
        QTRY_VERIFY(first->property("entrance").toReal() == 1.0 && first->property("settle").toReal() == 1.0);
        QVERIFY(frameDrawn(qml.window));
        QVERIFY2(misfitShadows(first).isEmpty(), qPrintable(misfitShadows(first).join(u'\n')));
        QQuickItem *confirm = qml.find(QStringLiteral("toastConfirm"));
        QVERIFY(confirm);
        qml.click(confirm);
        // The notifier drops its toast within the click, whereas the card is removed a little
        // later and is waited for.
        QVERIFY(!notifier.hasToast());
        QTRY_VERIFY(!first);

        notifier.showToast(QStringLiteral("다시"));
        QTRY_VERIFY(toastItem());
        QCOMPARE(toastItem()->opacity() < 1.0, true); // entering again
    }
};

QTEST_MAIN(TestWidgets)
#include "tst_widgets.moc"
