/*
 * Checks how KeyboardHub sorts key events into kinds, offers them to its handlers and reports
 * pointer movement. The sorting is tested directly through kindOf(); the rest sends events to a
 * shown window that the hub is attached to. There a KeySink holds the focus, and its press count
 * tells whether a key got past the handlers.
 */
#include "event_round_trip.h"

#include "services/window/keyboard_hub.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

// Lets Qt Test carry the optional as a column type, empty value included.
Q_DECLARE_METATYPE(std::optional<KeyEventKind>)

namespace {

// The focused control: counts the key presses that reach it.
class KeySink : public QQuickItem {
public:
    int presses = 0;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        ++presses;
        event->accept();
    }
};

// The sink is declared after the window and the hub last, so the hub is destroyed first and the
// window last.
struct HubWindow {
    QQuickWindow window;
    KeySink sink;
    KeyboardHub hub;

    HubWindow()
    {
        window.resize(200, 200);
        sink.setParentItem(window.contentItem());
        sink.setSize(QSizeF(200, 200));
        window.show();
        window.requestActivate();
        sink.forceActiveFocus();
        hub.attach(&window);
    }

    // sendEvent() returns only after delivery, so handlers and sink can be checked right after
    // this call.
    void press(int key)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(&window, &event);
    }
};

} // namespace

class TestKeyboardHub : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void kindOfEvents_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("autoRepeat");
        QTest::addColumn<std::optional<KeyEventKind>>("kind");
        QTest::newRow("press") << int(QEvent::KeyPress) << false << std::optional(KeyEventKind::down);
        QTest::newRow("held press") << int(QEvent::KeyPress) << true << std::optional(KeyEventKind::repeat);
        QTest::newRow("release") << int(QEvent::KeyRelease) << false << std::optional(KeyEventKind::up);
        QTest::newRow("release between repeats") << int(QEvent::KeyRelease) << true << std::optional<KeyEventKind>();
        // Qt sends a shortcut override ahead of the key press itself, so giving it a kind would
        // show handlers the same key twice.
        QTest::newRow("shortcut override") << int(QEvent::ShortcutOverride) << false << std::optional<KeyEventKind>();
    }

    void kindOfEvents()
    {
        QFETCH(int, type);
        QFETCH(bool, autoRepeat);
        QFETCH(std::optional<KeyEventKind>, kind);
        QKeyEvent event(QEvent::Type(type), Qt::Key_A, Qt::NoModifier, QString(), autoRepeat);
        QCOMPARE(KeyboardHub::kindOf(event), kind);
    }

    void everyHandlerSeesEveryKey_data()
    {
        QTest::addColumn<bool>("firstHandles");
        QTest::addColumn<bool>("secondHandles");
        QTest::newRow("nobody") << false << false;
        QTest::newRow("the first") << true << false;
        QTest::newRow("the second") << false << true;
    }

    void everyHandlerSeesEveryKey()
    {
        QFETCH(bool, firstHandles);
        QFETCH(bool, secondHandles);
        HubWindow fixture;
        // The window passes keys on to its active focus item, which it has only while active;
        // otherwise the sink would count nothing, even with no handler taking the key.
        QVERIFY(QTest::qWaitForWindowActive(&fixture.window));
        QList<int> seen;
        fixture.hub.addHandler([&](const QKeyEvent &event, KeyEventKind) {
            seen.append(event.key());
            return firstHandles;
        });
        fixture.hub.addHandler([&](const QKeyEvent &event, KeyEventKind) {
            seen.append(event.key());
            return secondHandles;
        });

        fixture.press(Qt::Key_Escape);

        // Two entries in every row: a handler that returns true does not hide the key from the
        // next one, it only keeps it from the focused control.
        QCOMPARE(seen, QList<int>({Qt::Key_Escape, Qt::Key_Escape}));
        QCOMPARE(fixture.sink.presses, firstHandles || secondHandles ? 0 : 1);
    }

    void removedHandlerSeesNoMoreKeys()
    {
        HubWindow fixture;
        int secondCalls = 0;
        int second = 0;
        // The first handler closes the view that registered the second.
        fixture.hub.addHandler([&](const QKeyEvent &, KeyEventKind) {
            // Read through the reference when the key arrives, by which time second holds the id
            // assigned below and no longer 0. The removal thus happens in the middle of a
            // dispatch, and must count for that same key.
            fixture.hub.removeHandler(second);
            return false;
        });
        second = fixture.hub.addHandler([&](const QKeyEvent &, KeyEventKind) {
            ++secondCalls;
            return true;
        });

        fixture.press(Qt::Key_A);

        QCOMPARE(secondCalls, 0);
        // The removed handler would have returned true, so one press in the sink also shows that
        // its answer was not used.
        QCOMPARE(fixture.sink.presses, 1);
    }

    void pointerActivityComesAfterDeliveryOncePerTurn()
    {
        HubWindow fixture;
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
        QSignalSpy activity(&fixture.hub, &KeyboardHub::pointerActivity);

        for (const QPointF at : {QPointF(10, 10), QPointF(20, 20)}) {
            QMouseEvent move(QEvent::MouseMove, at, fixture.window.mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(&fixture.window, &move);
        }
        // Both moves have been delivered, yet nothing is reported before the event loop turns. The
        // two then share a single report.
        QCOMPARE(activity.count(), 0);

        QTRY_COMPARE(activity.count(), 1);
        // A queued call of the test's own, behind any second report.
        QVERIFY(queuedRoundTrip());
        QCOMPARE(activity.count(), 1);
    }
};

QTEST_MAIN(TestKeyboardHub)
#include "tst_keyboard_hub.moc"
