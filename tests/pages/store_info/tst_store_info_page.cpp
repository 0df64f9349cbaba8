#include "qml_fixture.h"
#include "router_view_fixture.h"
#include "store_info_fixture.h"

#include "config/app_theme.h"
#include "dev_hold.h"

#include <QFontDatabase>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The page over the fixture's controller, under the overlay that draws its
// snack bar and toast, as the panel shows it.
const QByteArray harness = R"(
OverlayHost {
    id: host
    width: 450; height: 800
    property alias controllerOfPage: page.controller
    function setDark(dark) { Theme.dark = dark }
    StoreInfoPage { id: page; anchors.fill: parent }
}
)";

struct PageFixture : StoreInfoFixture {
    QmlFixture qml;
    QQuickItem *root = nullptr;

    QQuickItem *show()
    {
        StoreInfoController &screen = makeScreen();
        root = qml.create(harness, {{u"controller"_s, QVariant::fromValue(&overlay)},
                                    {u"appNotifier"_s, QVariant::fromValue(&toast)},
                                    {u"controllerOfPage"_s, QVariant::fromValue(&screen)}});
        return root;
    }

    QQuickItem *item(const QString &name) const { return qml.find(name); }

    // With LUMO_SCREENSHOT_DIR set, the panel as a PNG there, for a look.
    void grab(const QString &name)
    {
        if (!qEnvironmentVariableIsSet("LUMO_SCREENSHOT_DIR"))
            return;
        // The icons as the application draws them; the pointer off the page.
        QFontDatabase::addApplicationFont(u":/fonts/lucide.ttf"_s);
        saveScreenshot(qml.window, name, 400, QPoint(440, 400));
    }

    void setDark(bool dark) { QMetaObject::invokeMethod(root, "setDark", Q_ARG(QVariant, dark)); }
};

// The application's router view over its container, signed in as 1234.
struct RoutedFixture : RouterViewFixture {
    RoutedFixture()
    {
        skipWelcome();
        signInAsStore1234();
    }
};

} // namespace

class TestStoreInfoPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The page opens itself once shown, fills its fields from the held
    // store and hands the user's edits to the form.
    void showsAndEditsTheHeldStore()
    {
        PageFixture f;
        QVERIFY(f.qml.ready());
        f.answerStoreWith({{"business_type", "bar"},
                           {"sns_url", "@lumo_cafe"},
                           {"store_address", "서울특별시 마포구 와우산로 21"},
                           {"phone_number", "02-123-4567"},
                           {"operating_hours", "평일 08:00-22:00\n주말 10:00-20:00"}});
        f.holdStore();
        QVERIFY(f.show());
        QTRY_VERIFY(f.controller->formFilled());
        QVERIFY(f.settled());
        QCOMPARE(f.item(u"storeNameField"_s)->property("text").toString(), u"루모 카페 본점");
        QTRY_COMPARE(f.item(u"businessTypeField"_s)->property("displayText").toString(), u"바/펍");
        QVERIFY(f.item(u"storeInfoForm"_s)->isVisible());
        QVERIFY(!f.item(u"loadingSpinner"_s)->isVisible());
        QVERIFY(f.item(u"saveButton"_s)->isEnabled());
        QCOMPARE(f.qml.warnings, QStringList());
        f.grab(u"store_info_dark"_s);
        f.setDark(false);
        f.grab(u"store_info_light"_s);
        f.setDark(true);

        // The type field's list: choosing an entry selects its key.
        f.qml.click(f.item(u"businessTypeField"_s));
        QTRY_VERIFY(f.item(u"businessTypeEntry_fitness"_s) && f.item(u"businessTypeEntry_fitness"_s)->isVisible());
        f.grab(u"store_info_types"_s);
        QTRY_COMPARE(f.item(u"businessTypeEntry_fitness"_s)->property("opacity").toReal(), 1.0);
        f.qml.click(f.item(u"businessTypeEntry_fitness"_s));
        QCOMPARE(f.controller->businessType(), u"fitness");
        QTRY_COMPARE(f.item(u"businessTypeField"_s)->property("displayText").toString(), u"헬스장/피트니스");
        // The field keeps following the form after a choice.
        f.controller->setBusinessType(u"yoga"_s);
        QCOMPARE(f.item(u"businessTypeField"_s)->property("displayText").toString(), u"요가/필라테스");

        auto *form = f.item(u"storeInfoForm"_s);
        form->setProperty("contentY", form->property("contentHeight").toReal() - form->height());
        f.grab(u"store_info_scrolled"_s);
        form->setProperty("contentY", 0);

        auto *editor = qvariant_cast<QQuickItem *>(f.item(u"storeNameField"_s)->property("field"));
        QVERIFY(editor);
        f.qml.click(editor);
        QTRY_VERIFY(editor->hasActiveFocus());
        QTest::keyClick(&f.qml.window, Qt::Key_A, Qt::ControlModifier);
        f.qml.type(u"Lumo"_s);
        QCOMPARE(f.controller->storeName(), u"Lumo");
        f.qml.click(f.item(u"unmannedSwitch"_s));
        QVERIFY(f.controller->isUnmanned());
        QCOMPARE(f.item(u"unmannedSwitch"_s)->property("checked").toBool(), true);

        // A refused save: the red bar over the page, which stays.
        f.server.enqueue("PUT", DevServer::api(u"/stores/store-1234"_s), DevAnswer::error(500, u"SERVER_ERROR"_s));
        f.qml.click(f.item(u"saveButton"_s));
        QTRY_VERIFY(f.overlay.hasSnackBar());
        QTRY_VERIFY(f.item(u"saveButton"_s)->isEnabled());
        QVERIFY(f.item(u"snackBar"_s)->isVisible());
        QCOMPARE(f.item(u"snackBar"_s)->property("color").value<QColor>(), AppTheme::darkTheme().red);
        QCOMPARE(f.item(u"storeNameField"_s)->property("text").toString(), u"Lumo");
        f.grab(u"store_info_error"_s);
        QCOMPARE(f.qml.warnings, QStringList());
    }

    // No store and no presets: the drawn type field still names the form's
    // type, not an empty box.
    void failedPresetsWithoutAStoreNameTheType()
    {
        PageFixture f;
        QVERIFY(f.qml.ready());
        f.server.enqueue("GET", DevServer::api(u"/stores/me"_s), DevAnswer::error(404, u"STORE_NOT_FOUND"_s));
        f.server.enqueue("GET", DevServer::api(u"/presets"_s), DevAnswer::error(500, u"SERVER_ERROR"_s));
        QVERIFY(f.show());
        QTRY_VERIFY(!f.notifier.isLoading() && f.server.requestsTo("GET", DevServer::api(u"/presets"_s)).size() == 1);
        QTRY_COMPARE(f.item(u"businessTypeField"_s)->property("displayText").toString(), u"카페 (일반)");
        QVERIFY(f.item(u"storeInfoForm"_s)->isVisible());
        f.grab(u"store_info_no_presets"_s);
    }

    // Loading before the first fill: only a spinner, and the save button
    // busy and disabled; the form once the store has come.
    void loadingShowsOnlyTheSpinner()
    {
        PageFixture f;
        QVERIFY(f.qml.ready());
        DevHold *hold = f.server.holdNext("GET", DevServer::api(u"/stores/me"_s));
        QVERIFY(f.show());
        QTRY_VERIFY(hold->hasArrived());
        QVERIFY(f.item(u"loadingSpinner"_s)->isVisible());
        QVERIFY(!f.item(u"storeInfoForm"_s)->isVisible());
        QVERIFY(!f.item(u"saveButton"_s)->isEnabled());
        QCOMPARE(f.item(u"saveButton"_s)->property("busy").toBool(), true);
        f.grab(u"store_info_loading"_s);

        hold->release(DevAnswer::data(f.storeJson()));
        QTRY_VERIFY(f.item(u"storeInfoForm"_s)->isVisible());
        QVERIFY(!f.item(u"loadingSpinner"_s)->isVisible());
        QCOMPARE(f.item(u"storeNameField"_s)->property("text").toString(), u"루모 카페 본점");
        QVERIFY(f.item(u"saveButton"_s)->isEnabled());
        QCOMPARE(f.qml.warnings, QStringList());
    }

    // The route shows this page, attached to the application's store state:
    // it loads the store and closes through the router.
    void routeOpensThePage()
    {
        RoutedFixture f;
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        AppRouter &router = f.router();
        router.push(u"/store-info"_s);
        QTRY_VERIFY(f.find(u"storeInfoPage"_s));
        QQuickItem *page = f.find(u"storeInfoPage"_s);
        QTRY_VERIFY(!f.find(u"rootNavigator"_s)->property("busy").toBool());
        QTRY_COMPARE(f.find(u"storeNameField"_s)->property("text").toString(), u"루모 카페 본점");
        QVERIFY(f.container->storeProvider().hasStore());

        QQuickItem *back = f.find(u"appScaffoldBack"_s, page);
        QVERIFY(back);
        f.click(back);
        QCOMPARE(router.location(), u"/home");
        QCOMPARE(f.warnings, QStringList());
    }
};

QTEST_MAIN(TestStoreInfoPage)
#include "tst_store_info_page.moc"
