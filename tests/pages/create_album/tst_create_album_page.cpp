/*
 * Loads the create-album page into a window and checks its texts, sizes, typing limit, busy button
 * and routes. PageFixture draws the page over the controller, toast and router that
 * CreateAlbumFixture sets up; the tests then find items by name, click, type and compare. The page
 * must be shown before an item of it is looked up. The last test goes through the application's
 * own router view instead, so it covers how the two routes build the page.
 */
#include "create_album_fixture.h"
#include "qml_fixture.h"
#include "router_view_fixture.h"

#include "dev_hold.h"
#include "overlay/overlay_controller.h"

#include <QFontDatabase>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The page over the fixture's controller, under the overlay that draws the
// toast, as the panel shows it.
const QByteArray harness = R"(
OverlayHost {
    id: host
    width: 450; height: 800
    property alias controllerOfPage: page.controller
    property alias page: page
    function setDark(dark) { Theme.dark = dark }
    CreateAlbumPage { id: page; anchors.fill: parent }
}
)";

// Members are destroyed in reverse order of declaration and the base after them, so the QML view
// goes before the overlay, the toast and the screen's controller it was given. root stays null
// until show() has run; page() reads through it.
struct PageFixture : CreateAlbumFixture {
    OverlayController overlay;
    QmlFixture qml;
    QQuickItem *root = nullptr;

    // The route is pushed and the controller built before the QML is created, since the page is
    // handed that controller. An empty id gives the create mode, any other id the rename mode.
    QQuickItem *show(const QString &albumId = {})
    {
        CreateAlbumController &screen = openScreen(albumId);
        // Two controllers go in: "controller" is the overlay host's own, while "controllerOfPage"
        // is the harness's alias that passes the screen's controller on to the page inside.
        root = qml.create(harness, {{u"controller"_s, QVariant::fromValue(&overlay)},
                                    {u"appNotifier"_s, QVariant::fromValue(&toast)},
                                    {u"controllerOfPage"_s, QVariant::fromValue(&screen)}});
        return root;
    }

    QQuickItem *item(const QString &name) const { return qml.find(name); }
    QQuickItem *page() const { return qvariant_cast<QQuickItem *>(root->property("page")); }

    // The save button's spinner: its one child with a stroke.
    QQuickItem *buttonSpinner() const
    {
        // A property the child does not have reads as an invalid QVariant, which is how the other
        // children are passed over. Visibility plays no part, so a hidden spinner is found too and
        // the caller checks whether it shows.
        for (QQuickItem *child : item(u"saveButton"_s)->childItems()) {
            if (child->property("strokeWidth").isValid())
                return child;
        }
        return nullptr;
    }

    // With LUMO_SCREENSHOT_DIR set, the panel as a PNG there, for a look.
    void grab(const QString &name)
    {
        if (!qEnvironmentVariableIsSet("LUMO_SCREENSHOT_DIR"))
            return;
        // The icons as the application draws them; the pointer off the page.
        QFontDatabase::addApplicationFont(u":/fonts/lucide.ttf"_s);
        saveScreenshot(qml.window, name, 400, QPoint(440, 400));
    }

    // An untyped parameter of a QML function is a QVariant to the meta-object system, so the bool
    // has to be passed as one for the call to match.
    void setDark(bool dark) { QMetaObject::invokeMethod(root, "setDark", Q_ARG(QVariant, dark)); }
};

} // namespace

class TestCreateAlbumPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textsOfEachMode_data()
    {
        QTest::addColumn<bool>("edit");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("info");
        QTest::addColumn<QString>("name");
        QTest::newRow("create") << false << "앨범 만들기" << "만들기"
                                << "앨범을 만든 후 재생목록이나 무드 추천에서 곡을 추가할 수 있습니다." << "";
        // The last column must stay the name of the album the test lists, since the rename field
        // starts from it.
        QTest::newRow("rename") << true << "앨범 이름 수정" << "수정"
                                << "앨범 이름만 변경됩니다. 곡 목록은 앨범 상세에서 관리할 수 있습니다."
                                << "카페 음악";
    }

    void textsOfEachMode()
    {
        QFETCH(bool, edit);
        QFETCH(QString, title);
        QFETCH(QString, button);
        QFETCH(QString, info);
        QFETCH(QString, name);
        PageFixture f;
        QVERIFY(f.qml.ready());
        // Listed in both modes, so the create row also shows that the field stays empty while the
        // list holds an album.
        const QString id = f.listedAlbum(u"카페 음악"_s);
        QVERIFY2(f.show(edit ? id : QString()), qPrintable(f.qml.warnings.join(u'\n')));
        QCOMPARE(f.page()->property("title").toString(), title);
        QCOMPARE(f.item(u"saveButton"_s)->property("text").toString(), button);
        QCOMPARE(f.item(u"albumInfoText"_s)->property("text").toString(), info);
        QCOMPARE(f.item(u"nameLabel"_s)->property("text").toString(), u"앨범 이름");
        QQuickItem *field = f.item(u"albumNameField"_s);
        QCOMPARE(field->property("placeholderText").toString(), u"앨범 이름을 입력하세요");
        QCOMPARE(field->property("text").toString(), name);
        // The counter follows the name: "카페 음악" is 5 characters with its space, giving "5/50", and
        // the create row gives "0/50".
        QCOMPARE(f.item(u"nameCounter"_s)->property("text").toString(), u"%1/50"_s.arg(name.size()));
        QQuickItem *box = f.item(u"albumIconBox"_s);
        QCOMPARE(box->size(), QSizeF(100, 100));
        // The middle of the 100 wide box, 50 from its left edge, falls on the middle of the 450
        // wide panel: 225.
        QCOMPARE(box->mapToScene(QPointF(50, 0)).x(), 225.0);
        QVERIFY(f.item(u"saveButton"_s)->isEnabled());
        QVERIFY(!f.buttonSpinner()->isVisible());
        // The button sits at the bottom, the panel's width less its margins.
        QQuickItem *save = f.item(u"saveButton"_s);
        // 16 is left free on each side, so the button is 418 wide and its lower edge is at 784.
        QCOMPARE(save->width(), 450.0 - 32);
        QCOMPARE(save->mapToScene(QPointF(0, save->height())).y(), 800.0 - 16);
        QCOMPARE(f.qml.warnings, QStringList());
        const QString shot = edit ? u"edit_album"_s : u"create_album"_s;
        f.grab(shot + u"_dark"_s);
        f.setDark(false);
        f.grab(shot + u"_light"_s);
    }

    // Typed into the field: the name follows, up to 50 characters.
    void fieldTakesAtMostFifty()
    {
        PageFixture f;
        QVERIFY(f.qml.ready());
        QVERIFY(f.show());
        QQuickItem *field = f.item(u"albumNameField"_s);
        f.qml.click(field);
        // Keys go to the item with active focus, so typing has to wait until the click has given
        // it to the field.
        QTRY_VERIFY(field->hasActiveFocus());
        // Five characters over the limit: field, controller and counter must all stop at 50.
        f.qml.type(QString(u'a').repeated(55));
        QCOMPARE(field->property("text").toString(), QString(u'a').repeated(50));
        QCOMPARE(f.controller->name(), QString(u'a').repeated(50));
        QCOMPARE(f.item(u"nameCounter"_s)->property("text").toString(), u"50/50");
        QCOMPARE(f.qml.warnings, QStringList());
    }

    // While the create runs the button is disabled and shows its 20 x 20
    // spinner; the answer closes the screen with the toast.
    void buttonSpinsWhileSaving()
    {
        PageFixture f;
        QVERIFY(f.qml.ready());
        QVERIFY(f.show());
        QQuickItem *field = f.item(u"albumNameField"_s);
        f.qml.click(field);
        QTRY_VERIFY(field->hasActiveFocus());
        f.qml.type(u" lounge "_s);
        // The hold is set before the click, so the create cannot be answered until release() and
        // the busy state lasts while it is checked.
        DevHold *post = f.server.holdNext("POST", f.postPath());
        f.qml.click(f.item(u"saveButton"_s));
        QTRY_VERIFY(post->hasArrived());
        // The field was given " lounge " with a space at both ends; the request carries the
        // trimmed name.
        QCOMPARE(post->request().json()["album_name"].toString(), u"lounge");
        QQuickItem *save = f.item(u"saveButton"_s);
        QVERIFY(!save->isEnabled());
        QCOMPARE(save->property("busy").toBool(), true);
        QQuickItem *spinner = f.buttonSpinner();
        QVERIFY(spinner->isVisible());
        QCOMPARE(spinner->size(), QSizeF(20, 20));
        QCOMPARE(spinner->property("strokeWidth").toReal(), 2.0);
        f.grab(u"create_album_saving"_s);

        // The id in this answer, "new-1", is what the screen must close with.
        post->release(DevAnswer::data(QJsonObject{{"album_id", "new-1"},
                                                  {"album_name", "lounge"},
                                                  {"created_at", "2026-03-05T10:00:00Z"}},
                                      201));
        QCOMPARE(f.closedWith(), QVariant(u"new-1"_s));
        QCOMPARE(f.toast.toastMessage(), u"앨범이 생성되었습니다");
        QCOMPARE(f.qml.warnings, QStringList());
    }

    // The two routes show this page on the application's album state: the
    // rename route with the listed name of its id, the create route empty.
    void routesOpenThePage()
    {
        RouterViewFixture f;
        f.skipWelcome();
        f.signInAsStore1234();
        QVERIFY2(f.show(), qPrintable(f.warnings.join(u'\n')));
        AlbumNotifier &albums = f.container->albumProvider();
        // Created through the notifier, so the album is in the application's list without a fetch.
        // The id is optional and is checked before it is dereferenced below.
        const std::optional<QString> id = wait(albums.createAlbum(u"주말 브런치"_s));
        QVERIFY(id);
        AppRouter &router = f.router();

        router.push(u"/edit-album/"_s + *id);
        QTRY_VERIFY(f.find(u"createAlbumPage"_s));
        QQuickItem *page = f.find(u"createAlbumPage"_s);
        QCOMPARE(page->property("title").toString(), u"앨범 이름 수정");
        QCOMPARE(f.find(u"albumNameField"_s, page)->property("text").toString(), u"주말 브런치");
        // The click waits until the navigator is no longer busy with the page it has just pushed.
        QTRY_VERIFY(!f.find(u"rootNavigator"_s)->property("busy").toBool());
        f.click(f.find(u"appScaffoldBack"_s, page));
        QCOMPARE(router.location(), u"/home");
        // The rename page must be gone before the next push: both routes show a page of the same
        // name, and the lookup below could otherwise find the old one.
        QTRY_VERIFY(!f.find(u"createAlbumPage"_s));

        auto created = router.pushForResult(u"/create-album"_s);
        QTRY_VERIFY(f.find(u"createAlbumPage"_s));
        page = f.find(u"createAlbumPage"_s);
        QCOMPARE(page->property("title").toString(), u"앨범 만들기");
        QCOMPARE(f.find(u"albumNameField"_s, page)->property("text").toString(), QString());
        QTRY_VERIFY(!f.find(u"rootNavigator"_s)->property("busy").toBool());
        // The controller the route gave the page, not one made by the test; the name is set on it
        // directly and only the save goes through the button.
        auto *controller = qvariant_cast<CreateAlbumController *>(page->property("controller"));
        QVERIFY(controller);
        controller->setName(u"새 앨범"_s);
        f.click(f.find(u"saveButton"_s, page));
        const QVariant result = wait(std::move(created));
        // The new album stands first in the list, ahead of "주말 브런치", and the route's result is its
        // id.
        QCOMPARE(result.toString(), albums.state().albums.first().albumId);
        QVERIFY(result.toString() != *id);
        QCOMPARE(router.location(), u"/home");
        QCOMPARE(f.warnings, QStringList());
    }
};

QTEST_MAIN(TestCreateAlbumPage)
#include "tst_create_album_page.moc"
