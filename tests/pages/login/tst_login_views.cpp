/*
 * Checks the login page and its code input as live QML in a window: typing, pasting, the TV
 * keypad, focus, spacing, animations and dialogs above the page. The input is tested alone in a
 * small harness, the page in a container with fake platform services, and the page under an
 * overlay host when a dialog must be open. Tests send key events to the window and find items by
 * objectName, so those names are part of what the QML has to keep. Focus and visibility that need
 * the event loop are awaited, and many tests end by requiring that QML printed no warnings.
 */
#include "layout_gaps.h"
#include "qml_fixture.h"
#include "fake_platform.h"
#include "root_services_fixture.h"

#include "dev_server.h"
#include "pages/login_controller.h"
#include "main/root_container.h"
#include "services/audio/lumo_audio_handler.h"
#include "services/auth/token_manager.h"
#include "overlay/overlay_controller.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QStyleHints>
#include <QTest>

#include <memory>

namespace {

// Has to equal the path the client posts to, or the hold would never meet its request.
const QString verifyPath = DevServer::api(QStringLiteral("/auth/device-code/verify"));


// The input with a caller that keeps the code and counts the calls.
const QByteArray inputHarness = R"(
Item {
    id: harness
    width: 450; height: 600
    property string code: ""
    property var changes: []
    property int submits: 0
    property bool inputEnabled: true
    property bool tvLayout: false
    DeviceCodeInput {
        width: parent.width
        code: harness.code
        inputEnabled: harness.inputEnabled
        tvLayout: harness.tvLayout
        onChanged: (digits) => { harness.changes = harness.changes.concat([digits]); harness.code = digits }
        onSubmit: harness.submits++
    }
}
)";

// What the input reported through onChanged, oldest first. Typing "12" gives "1", then "12".
QStringList changesOf(QQuickItem *harness)
{
    return harness->property("changes").toStringList();
}

// Every object of the view: the item tree (a Repeater's delegates are not
// QObject children) and the objects each item holds (timers, behaviours,
// animations).
void collectObjects(QQuickItem *item, QSet<QObject *> &objects)
{
    // A set, because the two walks below overlap: an item can be both a QObject child and a child
    // item.
    objects.insert(item);
    // Searches all depths by default, so objects nested inside other objects are found as well.
    for (QObject *child : item->findChildren<QObject *>())
        objects.insert(child);
    for (QQuickItem *child : item->childItems())
        collectObjects(child, objects);
}

// The animations under the item that are running now, by class name.
QStringList runningAnimations(QQuickItem *root)
{
    // Gathered anew on each call, so items created since the last call are included.
    QSet<QObject *> objects;
    collectObjects(root, objects);
    QStringList running;
    for (QObject *object : std::as_const(objects)) {
        // Climbs to the base class because the running object is of some derived animation type.
        // The base is compared by name, since Qt declares it only in a private header.
        for (const QMetaObject *meta = object->metaObject(); meta; meta = meta->superClass()) {
            if (qstrcmp(meta->className(), "QQuickAbstractAnimation") != 0)
                continue;
            // Lists the object's own class, not the base, so a failed comparison shows which kind
            // of animation is still running.
            if (object->property("running").toBool())
                running << QString::fromLatin1(object->metaObject()->className());
            break;
        }
    }
    return running;
}

// Also reaches objects that are not items, such as a timer. The set has no order, so the name
// should be unique under the given item; null means nothing carries it.
QObject *findObject(QQuickItem *under, const QString &objectName)
{
    QSet<QObject *> objects;
    collectObjects(under, objects);
    for (QObject *object : std::as_const(objects)) {
        if (object->objectName() == objectName)
            return object;
    }
    return nullptr;
}

// The login page in the application's container; the server is a closed
// port unless the test brings one.
struct LoginPageView {
    // Order matters: the services take this platform's key store, and the container takes both.
    // The QML fixture is declared after the container, so the page is destroyed before the
    // container it reads from.
    FakePlatform platform;
    RootServicesFixture rootServices;
    std::unique_ptr<RootContainer> container;
    QmlFixture qml;
    // Stays null when the engine is not ready or the page fails to load. Tests check it first and
    // print the QML warnings.
    QQuickItem *page = nullptr;

    // The TV flag goes into the root services, not to the page, which has to pick its layout from
    // the container.
    explicit LoginPageView(const QUrl &api = QUrl(QStringLiteral("http://127.0.0.1:9")), bool tv = false)
        : rootServices(*platform.keyStore, tv)
    {
        // Serves for the two other addresses of the configuration; only the first one can be the
        // test's server.
        const QUrl web(QStringLiteral("http://127.0.0.1:9"));
        container = std::make_unique<RootContainer>(platform.registry, AppConfig{api, web, web}, Timings{},
                                                    std::make_unique<LumoAudioHandler>(), rootServices.services());
        if (qml.ready())
            page = qml.create("LoginPage { width: 450; height: 800 }",
                              {{"container", QVariant::fromValue(container.get())}});
    }
};

// The overlay with the login page routed into it after a session expiry:
// the page opens its "세션 종료" dialog as it is built.
struct DialogOverLoginPage {
    FakePlatform platform;
    RootServicesFixture rootServices;
    std::unique_ptr<RootContainer> container;
    QmlFixture qml;
    // Set as the last step of the constructor, so it stays null if any earlier step failed. One
    // check on it covers the whole setup.
    LoginController *controller = nullptr;

    // The steps follow the application's order: the session expires, the overlay appears, and only
    // then is the page built.
    explicit DialogOverLoginPage(bool tv = false)
        : rootServices(*platform.keyStore, tv)
    {
        const QUrl nowhere(QStringLiteral("http://127.0.0.1:9"));
        container = std::make_unique<RootContainer>(platform.registry, AppConfig{nowhere, nowhere, nowhere},
                                                    Timings{}, std::make_unique<LumoAudioHandler>(),
                                                    rootServices.services());
        // No page exists yet, so this only leaves the message in the state. The page's controller
        // finds it there when it is built.
        container->authProvider().onSessionExpired();
        if (!qml.ready())
            return;
        // The Loader starts inactive, so the host is created without the page and pageShown can
        // add it later. The controller binding tests for null because the container property
        // starts out null.
        QQuickItem *host = qml.create(R"(
OverlayHost {
    id: host
    width: 450; height: 800
    property AppContainer container: null
    property alias pageShown: page.active
    controller: container ? container.overlayProvider : null
    Loader {
        id: page
        anchors.fill: parent
        active: false
        sourceComponent: LoginPage { container: host.container }
    }
}
)",
                                      {{"container", QVariant::fromValue(container.get())}});
        // The router shows the page once the overlay is in place.
        if (!host || overlay().openCount() != 0)
            return;
        // Activates the Loader, which builds the page and with it the controller that opens the
        // dialog.
        host->setProperty("pageShown", true);
        // The dialog must be open in the overlay as soon as the page is built, but its button may
        // reach the window later, so only the button is awaited.
        if (overlay().openCount() != 1 || !QTest::qWaitFor([this] {
                auto *button = qml.find(QStringLiteral("tv_dialog_확인"));
                return button && button->isVisible();
            }))
            return;
        // The page's deferred focus steps are due: let them run.
        QCoreApplication::processEvents();
        // A second turn picks up whatever the first one posted.
        QCoreApplication::processEvents();
        controller = host->findChild<LoginController *>();
    }

    OverlayController &overlay() { return container->overlayProvider(); }
};

} // namespace

// Slots with a _data partner run once per row. Each test function builds its own fixture, so focus
// and text do not carry over from one row to the next.
class TestLoginViews : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The graphics API has to be chosen before the first window exists. The software renderer
    // needs no GPU.
    void initTestCase() { QQuickWindow::setGraphicsApi(QSGRendererInterface::Software); }

    // The changes column lists the full text after each report, not single keys: typing reports
    // once per accepted digit, a paste once as a whole.
    void desktopFieldEdits_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<int>("submits");
        QTest::newRow("three digits") << "" << true << "type" << "123" << QStringList{"1", "12", "123"} << 0;
        QTest::newRow("fourth digit submits") << "" << true << "type" << "1234"
                                              << QStringList{"1", "12", "123", "1234"} << 1;
        // The 5 is dropped: it is not reported, and it does not submit a second time.
        QTest::newRow("fifth digit refused") << "" << true << "type" << "12345"
                                             << QStringList{"1", "12", "123", "1234"} << 1;
        // The letter is skipped without a report and the 2 still lands, so the code goes from "1"
        // to "12".
        QTest::newRow("letters refused") << "" << true << "type" << "1a2" << QStringList{"1", "12"} << 0;
        QTest::newRow("backspace") << "12" << true << "backspace" << "" << QStringList{"1"} << 0;
        // The separator is removed before the length limit applies: "12-34" has five characters
        // but yields all four digits, in one change and one submit.
        QTest::newRow("paste with separator") << "" << true << "paste" << "12-34" << QStringList{"1234"} << 1;
        // Only the first four of the six digits are kept, and they count as a complete code.
        QTest::newRow("paste six digits") << "" << true << "paste" << "123456" << QStringList{"1234"} << 1;
        QTest::newRow("disabled typing") << "" << false << "type" << "12" << QStringList{} << 0;
        QTest::newRow("disabled paste") << "" << false << "paste" << "1234" << QStringList{} << 0;
    }

    // Sends one action to the desktop field and compares what it reported, how often it submitted
    // and what it shows.
    void desktopFieldEdits()
    {
        QFETCH(QString, start);
        QFETCH(bool, enabled);
        QFETCH(QString, action);
        QFETCH(QString, text);
        QFETCH(QStringList, changes);
        QFETCH(int, submits);
        QmlFixture qml;
        QVERIFY(qml.ready());
        QQuickItem *harness = qml.create(inputHarness, {{"code", start}, {"inputEnabled", enabled}});
        QVERIFY2(harness, qPrintable(qml.warnings.join(u'\n')));
        auto *field = qml.find(QStringLiteral("deviceCodeField"));
        QVERIFY(field);
        // Disabled, the field still takes focus but no input.
        QTRY_VERIFY(field->hasActiveFocus() || !enabled);
        // An enabled field had to gain focus by itself above. A disabled one is given it here, so
        // that the keys do reach it and the refusal is its own.
        field->forceActiveFocus();

        if (action == u"type") {
            qml.type(text);
        } else if (action == u"paste") {
            // Goes through the clipboard and the platform's paste shortcut, so the field's own
            // paste handling is what gets tested.
            QGuiApplication::clipboard()->setText(text);
            QTest::keySequence(&qml.window, QKeySequence::Paste);
        } else {
            qml.press(Qt::Key_Backspace);
        }

        QCOMPARE(changesOf(harness), changes);
        QCOMPARE(harness->property("submits").toInt(), submits);
        // The field should show the last reported code, or the starting one when nothing was
        // reported. Backspace on "12" reports "1" and shows "1"; typing into the disabled field
        // leaves the start.
        const QString shown = changes.isEmpty() ? start : changes.last();
        QCOMPARE(field->property("text").toString(), shown);
        QCOMPARE(qml.warnings, QStringList());
    }

    // A code emptied from outside, as after a refused sign-in, brings the focus back so that the
    // user can type again at once.
    void emptiedCodeTakesFocusBack()
    {
        QmlFixture qml;
        QVERIFY(qml.ready());
        QQuickItem *harness = qml.create(inputHarness, {{"code", QStringLiteral("1234")}});
        QVERIFY(harness);
        auto *field = qml.find(QStringLiteral("deviceCodeField"));
        QTRY_VERIFY(field->hasActiveFocus());
        QCOMPARE(field->property("text").toString(), QStringLiteral("1234"));
        // Takes the focus away first; otherwise the check at the end would pass without the field
        // having done anything.
        harness->forceActiveFocus();
        QVERIFY(!field->hasActiveFocus());

        // The text has to follow within this call, while the focus may need a turn of the event
        // loop.
        harness->setProperty("code", QString());
        QCOMPARE(field->property("text").toString(), QString());
        QTRY_VERIFY(field->hasActiveFocus());
        // Set by the caller, not typed: nothing is reported back.
        QCOMPARE(changesOf(harness), QStringList());
    }

    // The cell column completes an objectName: "3" becomes keypad_3 and "confirm" becomes
    // keypad_confirm.
    void tvKeypadRules_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<int>("submits");
        QTest::newRow("digit") << "12" << true << "3" << QStringList{"123"} << 0;
        // The fourth digit submits without the confirm key, just as on the desktop.
        QTest::newRow("fourth digit submits") << "123" << true << "4" << QStringList{"1234"} << 1;
        // A full code is left alone: the 5 neither replaces a digit nor submits again.
        QTest::newRow("digit beyond four") << "1234" << true << "5" << QStringList{} << 0;
        QTest::newRow("backspace") << "12" << true << "backspace" << QStringList{"1"} << 0;
        // With nothing to delete there is no report at all, not even one with an empty code.
        QTest::newRow("backspace on empty") << "" << true << "backspace" << QStringList{} << 0;
        QTest::newRow("confirm incomplete") << "123" << true << "confirm" << QStringList{} << 0;
        // Sends a code that is already complete, for instance after a failed try; the code itself
        // does not change, so nothing is reported.
        QTest::newRow("confirm complete") << "1234" << true << "confirm" << QStringList{} << 1;
        QTest::newRow("disabled digit") << "12" << false << "3" << QStringList{} << 0;
        QTest::newRow("disabled backspace") << "12" << false << "backspace" << QStringList{} << 0;
        QTest::newRow("disabled confirm") << "1234" << false << "confirm" << QStringList{} << 0;
    }

    // Presses one keypad cell and compares the reports and submits, the keypad's counterpart of
    // the desktop field test.
    void tvKeypadRules()
    {
        QFETCH(QString, start);
        QFETCH(bool, enabled);
        QFETCH(QString, cell);
        QFETCH(QStringList, changes);
        QFETCH(int, submits);
        QmlFixture qml;
        QVERIFY(qml.ready());
        QQuickItem *harness =
            qml.create(inputHarness, {{"code", start}, {"inputEnabled", enabled}, {"tvLayout", true}});
        QVERIFY2(harness, qPrintable(qml.warnings.join(u'\n')));
        // The desktop field still exists in the TV layout but is hidden, and the keypad's middle
        // digit takes the first focus.
        QVERIFY(!qml.find(QStringLiteral("deviceCodeField"))->isVisible());
        QTRY_VERIFY(qml.find(QStringLiteral("keypad_5"))->hasActiveFocus());

        auto *target = qml.find(QStringLiteral("keypad_") + cell);
        QVERIFY(target);
        // Focus is set directly on the cell, so moving between cells with the arrow keys is not
        // covered here.
        target->forceActiveFocus();
        qml.press(Qt::Key_Return);

        QCOMPARE(changesOf(harness), changes);
        QCOMPARE(harness->property("submits").toInt(), submits);
        // A disabled keypad keeps the remote's focus.
        QVERIFY(target->hasActiveFocus());
        QCOMPARE(qml.warnings, QStringList());
    }

    // Follows the desktop page through one refused sign-in: incomplete code, loading, error,
    // emptied field, then a full code again.
    void loginPage()
    {
        DevServer server;
        QVERIFY(server.start());
        // The server's address is read here, so the server has to be running already.
        LoginPageView view(server.baseUrl());
        QmlFixture &qml = view.qml;
        QQuickItem *page = view.page;
        QVERIFY2(page, qPrintable(qml.warnings.join(u'\n')));
        auto *controller = page->findChild<LoginController *>();
        auto *field = qml.find(QStringLiteral("deviceCodeField"));
        auto *button = qml.find(QStringLiteral("loginButton"));
        auto *spinner = qml.find(QStringLiteral("loginSpinner"));
        auto *loadingText = qml.find(QStringLiteral("loginLoadingText"));
        auto *error = qml.find(QStringLiteral("loginError"));
        // One check for all the lookups, since each pointer is dereferenced further down.
        QVERIFY(controller && field && button && spinner && loadingText && error);
        QTRY_VERIFY(field->hasActiveFocus());

        qml.type(QStringLiteral("123"));
        QCOMPARE(controller->code(), QStringLiteral("123"));
        QVERIFY(button->isVisible());
        // Three digits are one short, so the button is shown but cannot be pressed.
        QVERIFY(!button->isEnabled());
        QVERIFY(!spinner->isVisible());

        // Placed before the last digit, because typing that digit alone starts the sign-in.
        DevHold *hold = server.holdNext("POST", verifyPath);
        qml.type(QStringLiteral("4"));
        QVERIFY(spinner->isVisible());
        QVERIFY(loadingText->isVisible());
        QCOMPARE(loadingText->property("text").toString(), QStringLiteral("로그인 중..."));
        // Spinner and button take turns: one is visible while the sign-in runs, the other when it
        // is over.
        QVERIFY(!button->isVisible());
        // Input waits while the sign-in runs.
        QTest::keyClick(&qml.window, Qt::Key_Backspace);
        QCOMPARE(controller->code(), QStringLiteral("1234"));

        QTRY_VERIFY(hold->hasArrived());
        hold->release(DevAnswer::error(400, QStringLiteral("DEVICE_CODE_INVALID")));
        QTRY_VERIFY(error->isVisible());
        QCOMPARE(error->property("text").toString(), QStringLiteral("잘못된 코드입니다. 다시 확인해주세요."));
        QVERIFY(!spinner->isVisible());
        // The code is emptied some time after the error appears, and the focus then returns to the
        // field, so both are awaited.
        QTRY_COMPARE(field->property("text").toString(), QString());
        QTRY_VERIFY(field->hasActiveFocus());
        QVERIFY(button->isVisible());
        QVERIFY(!button->isEnabled());

        // With four digits in place and no sign-in running, the button sends them.
        controller->changeCode(QStringLiteral("1234"));
        // A new code clears the old error, and with four digits the button can be pressed again.
        QVERIFY(!error->isVisible());
        QVERIFY(button->isEnabled());

        // The full-width button keeps 16 from both edges of the window.
        const QRectF buttonRect = button->mapRectToScene(QRectF(0, 0, button->width(), button->height()));
        QCOMPARE(buttonRect.left(), 16.0);
        // The page is 450 wide, so the right edge lies at 450 - 16 = 434, which makes the button
        // 418 wide.
        QCOMPARE(buttonRect.right(), page->width() - 16);
        auto *footer = qml.find(QStringLiteral("loginFooter"));
        QVERIFY(footer);
        QVERIFY(footer->property("text").toString().startsWith(QStringLiteral("계속 진행하면 루모뮤직의 ")));
        QCOMPARE(qml.warnings, QStringList());
    }

    // A keychain that cannot keep the sign-in: the page says what is
    // missing in full, inside the window, with the button still there.
    void loginPageSaysTheKeychainIsMissing()
    {
        DevServer server;
        QVERIFY(server.start());
        LoginPageView view(server.baseUrl());
        // Makes writes under this one key fail. It has to be in place before the digits are typed,
        // since the fourth one starts the sign-in.
        view.platform.keyStore->failingWrites.insert(QLatin1String(TokenManager::blobKey));
        QmlFixture &qml = view.qml;
        QVERIFY2(view.page, qPrintable(qml.warnings.join(u'\n')));
        auto *error = qml.find(QStringLiteral("loginError"));
        auto *button = qml.find(QStringLiteral("loginButton"));
        QVERIFY(error && button);
        // Digits typed before the field has focus would be lost.
        QTRY_VERIFY(qml.find(QStringLiteral("deviceCodeField"))->hasActiveFocus());

        qml.type(QStringLiteral("1234"));
        QTRY_VERIFY(error->isVisible());
        QVERIFY(error->property("text").toString().startsWith(QStringLiteral("이 컴퓨터의 키링(Secret Service)")));
        // A sign-in that cannot be stored must not count as one.
        QVERIFY(!view.container->authProvider().isAuthenticated());
        // The size LoginPage is created with. Both item rectangles are mapped to scene
        // coordinates, so they share its origin.
        const QRectF window(0, 0, 450, 800);
        // The button is hidden while the sign-in runs, so its return is awaited before it is
        // measured.
        QTRY_VERIFY(button->isVisible());
        for (QQuickItem *item : {error, button}) {
            const QRectF shown = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            QVERIFY2(window.contains(shown), qPrintable(item->objectName()));
        }
        // Lying inside the window is not enough, as a text cut short would fit too. It must be
        // complete and wrap over at least two lines.
        QVERIFY(!error->property("truncated").toBool());
        QVERIFY(error->property("lineCount").toInt() >= 2);
        // No check here depends on the picture.
        saveScreenshot(qml.window, QStringLiteral("login-keychain-missing"));
        QCOMPARE(qml.warnings, QStringList());
    }

    // The gaps the screen names, as drawn once the entrance is over: the
    // desktop form with its help panel open, and the TV form.
    void namedGaps_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<QList<LayoutGap>>("gaps");
        // Gaps shared by both forms. An entry holds a description, the two items' names, the side
        // to measure and the distance. The hint keeps 16 + 8 = 24 from the button, and the footer
        // is measured from the page's own bottom edge.
        const QList<LayoutGap> both{
            {QStringLiteral("title to the line under it"), QStringLiteral("loginTitle"), QStringLiteral("loginSubtitle"), LayoutGap::Below, 4},
            {QStringLiteral("code to the hint"), QStringLiteral("deviceCodeInput"), QStringLiteral("loginHint"), LayoutGap::Below, 16},
            {QStringLiteral("hint to the button"), QStringLiteral("loginHint"), QStringLiteral("loginButton"), LayoutGap::Below, 16 + 8},
            {QStringLiteral("footer above the bottom"), QStringLiteral("loginPage"), QStringLiteral("loginFooter"), LayoutGap::Bottom, 24},
        };
        // The desktop form adds the help link, its text and the support button, which have gaps to
        // measure only while the panel is open.
        QTest::newRow("desktop") << false << (both + QList<LayoutGap>{
            {QStringLiteral("logo to the title"), QStringLiteral("loginLogo"), QStringLiteral("loginTitle"), LayoutGap::Below, 12},
            {QStringLiteral("logo block to the code"), QStringLiteral("loginLogoBlock"), QStringLiteral("deviceCodeInput"), LayoutGap::Below, 20},
            {QStringLiteral("button to the help row"), QStringLiteral("loginButton"), QStringLiteral("loginHelpRow"), LayoutGap::Below, 24},
            {QStringLiteral("help link to its text"), QStringLiteral("loginHelpLink"), QStringLiteral("loginHelpText"), LayoutGap::Below, 16},
            {QStringLiteral("help text to the button"), QStringLiteral("loginHelpText"), QStringLiteral("loginSupportButton"), LayoutGap::Below, 8},
        });
        // The TV form is tighter around the logo, 8 and 12 where the desktop has 12 and 20. Its
        // cells lie 10 apart both ways: keypad_2 beside keypad_1, keypad_4 below it.
        QTest::newRow("tv") << true << (both + QList<LayoutGap>{
            {QStringLiteral("logo to the title"), QStringLiteral("loginLogo"), QStringLiteral("loginTitle"), LayoutGap::Below, 8},
            {QStringLiteral("logo block to the code"), QStringLiteral("loginLogoBlock"), QStringLiteral("deviceCodeInput"), LayoutGap::Below, 12},
            {QStringLiteral("button to the TV line"), QStringLiteral("loginButton"), QStringLiteral("loginTvHint"), LayoutGap::Below, 24},
            {QStringLiteral("boxes to the keypad"), QStringLiteral("codeBoxes"), QStringLiteral("tvKeypad"), LayoutGap::Below, 20},
            {QStringLiteral("keypad cell to cell"), QStringLiteral("keypad_1"), QStringLiteral("keypad_2"), LayoutGap::After, 10},
            {QStringLiteral("keypad row to row"), QStringLiteral("keypad_1"), QStringLiteral("keypad_4"), LayoutGap::Below, 10},
        });
    }

    // Brings the page to rest, opens the help panel on the desktop, and only then measures the
    // distances.
    void namedGaps()
    {
        QFETCH(bool, tv);
        QFETCH(QList<LayoutGap>, gaps);
        LoginPageView view(QUrl(QStringLiteral("http://127.0.0.1:9")), tv);
        QQuickItem *page = view.page;
        QVERIFY2(page, qPrintable(view.qml.warnings.join(u'\n')));
        // Only the footer's progress is awaited and the other two are compared at once, so the
        // footer must be the last to arrive. Measured earlier, items could still be on the move.
        QTRY_COMPARE(page->property("_footerIn").toReal(), 1.0);
        QCOMPARE(page->property("_logoIn").toReal(), 1.0);
        QCOMPARE(page->property("_inputIn").toReal(), 1.0);
        // The help row is hidden on a TV, so there is no panel to open there.
        if (!tv) {
            view.qml.click(view.qml.find(QStringLiteral("loginHelpRow")));
            QQuickItem *panel = view.qml.find(QStringLiteral("loginHelpPanel"));
            QTRY_COMPARE(panel->property("opacity").toReal(), 1.0);
            // The panel is fully open when it is as tall as its content. The test for more than
            // zero rules out the moment when both heights are still 0.
            QTRY_VERIFY(panel->height() > 0 && panel->height() == panel->childItems().first()->height());
        }
        // Qt Quick settles positions just before it draws, so a drawn frame is needed before
        // measuring.
        QVERIFY(frameDrawn(view.qml.window));
        VERIFY_GAPS(page, gaps);
    }

    // A page that nobody touches redraws only for the caret's blink: no
    // animation runs once the entrance is over.
    void idleLoginPageOnlyBlinksTheCaret()
    {
        LoginPageView view;
        QmlFixture &qml = view.qml;
        QQuickItem *page = view.page;
        QVERIFY2(page, qPrintable(qml.warnings.join(u'\n')));
        // With an empty code the first box is the one waiting for a digit, so the caret is looked
        // for inside it.
        auto *box = qml.find(QStringLiteral("codeBox0"));
        QVERIFY(box);
        auto *caret = qml.find(box, QStringLiteral("caret"));
        QVERIFY(caret);
        auto *field = qml.find(QStringLiteral("deviceCodeField"));
        QTRY_VERIFY(field->hasActiveFocus());
        // The hidden field's own cursor would blink as well.
        QVERIFY(!field->property("cursorVisible").toBool());

        // The entrance takes a second.
        QTRY_COMPARE_WITH_TIMEOUT(runningAnimations(page), QStringList(), 3000);
        QVERIFY(box->property("active").toBool());
        // The blink is a timer, not an item, so it has to be searched for among all objects under
        // the box.
        QObject *blink = findObject(box, QStringLiteral("caretBlink"));
        QVERIFY(blink);
        QVERIFY(blink->property("running").toBool());
        QVERIFY(blink->property("repeat").toBool());
        // The flash time covers a whole cycle, shown and hidden, so the timer fires at half of it:
        // 1000 ms would give 500.
        const int flash = QGuiApplication::styleHints()->cursorFlashTime();
        QCOMPARE(blink->property("interval").toInt(), flash / 2);

        // Each turn shows or hides the caret (shortened here to see a few).
        blink->setProperty("interval", 20);
        // Hidden, shown, hidden: the caret has to change at least twice for this to pass, so a
        // single change is not enough.
        for (const bool shown : {false, true, false})
            QTRY_COMPARE(caret->isVisible(), shown);
        // The caret blinks by switching its visibility, so even during the fast blinking no
        // animation may be running.
        QCOMPARE(runningAnimations(page), QStringList());

        // A full code has no caret, and nothing blinks.
        auto *controller = page->findChild<LoginController *>();
        controller->changeCode(QStringLiteral("12"));
        controller->changeCode(QStringLiteral("1234"));
        QVERIFY(!blink->property("running").toBool());
        QVERIFY(!caret->isVisible());
        QCOMPARE(qml.warnings, QStringList());
    }

    // The page as the app shows it, under the overlay, built after a sign-out
    // that left its message: the "세션 종료" dialog is modal, so what is typed
    // while it is open never reaches the code behind it.
    void typingWhileADialogIsOpenLeavesTheCode()
    {
        DialogOverLoginPage view;
        QmlFixture &qml = view.qml;
        // A null controller means that the setup stopped partway, and the warnings may tell why.
        QVERIFY2(view.controller, qPrintable(qml.warnings.join(u'\n')));
        auto *field = qml.find(QStringLiteral("deviceCodeField"));
        QVERIFY(field);

        // Four digits would also submit if they got through. The code must stay empty and the
        // dialog open.
        qml.type(QStringLiteral("1234"));
        QCOMPARE(view.controller->code(), QString());
        QVERIFY(!field->hasActiveFocus());
        QCOMPARE(view.overlay().openCount(), 1);

        // The dialog has the keys: Escape closes it, and the field takes them back.
        qml.press(Qt::Key_Escape);
        QCOMPARE(view.overlay().openCount(), 0);
        // The dialog closes within the key press, but the focus may come back a turn later.
        QTRY_VERIFY(field->hasActiveFocus());
        // Shows that the keys really arrive again, beyond what the focus flag says.
        qml.type(QStringLiteral("12"));
        QCOMPARE(view.controller->code(), QStringLiteral("12"));
        QCOMPARE(qml.warnings, QStringList());
    }

    // On a TV the keypad's first focus does not take the remote from the dialog.
    void tvKeypadLeavesTheDialogTheRemote()
    {
        DialogOverLoginPage view(true);
        QmlFixture &qml = view.qml;
        QVERIFY2(view.controller, qPrintable(qml.warnings.join(u'\n')));
        // On a page without a dialog the keypad's 5 takes the focus. Here the button must still
        // hold it after the page's deferred steps have run.
        QVERIFY(qml.find(QStringLiteral("tv_dialog_확인"))->hasActiveFocus());

        qml.press(Qt::Key_Return);
        QCOMPARE(view.overlay().openCount(), 0);
        // Had the keypad held the focus, Return would have entered a 5, so an empty code confirms
        // that the dialog took the key.
        QCOMPARE(view.controller->code(), QString());
        QCOMPARE(qml.warnings, QStringList());
    }

    // The TV page without a dialog: the keypad gets the first focus, and the help row exists but
    // is not shown.
    void loginPageTvForm()
    {
        LoginPageView view(QUrl(QStringLiteral("http://127.0.0.1:9")), true);
        QmlFixture &qml = view.qml;
        QQuickItem *page = view.page;
        QVERIFY2(page, qPrintable(qml.warnings.join(u'\n')));
        QTRY_VERIFY(qml.find(QStringLiteral("keypad_5"))->hasActiveFocus());
        QVERIFY(!qml.find(QStringLiteral("loginHelpRow"))->isVisible());
        QCOMPARE(qml.warnings, QStringList());
    }
};

// Windows, the clipboard and style hints need a GUI application object, so the guiless main would
// not do here.
QTEST_MAIN(TestLoginViews)
#include "tst_login_views.moc"
