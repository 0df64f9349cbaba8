/*
 * Runs StoreInfoController against a local server that answers from a queue, and checks the form
 * it fills, the list of store types, what a save sends and how a result is shown. A test sets up
 * the held store and the queued answers first and then opens the screen, because opening starts
 * the requests. It then waits for the loads to end and reads three sides: the controller's
 * properties, the requests the server recorded, and the toast, snack bar and route. The list
 * builder is also tested alone, without a server.
 */
#include "store_info_fixture.h"

#include "dev_hold.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The id is derived from the key, so the key "bar" gets "p-bar". The last two members stay empty,
// as the type list is checked by key and label alone.
PresetResponse preset(const QString &key, const QString &name)
{
    return PresetResponse{u"p-"_s + key, key, name, std::nullopt, {}};
}

// Folds a list into one string such as "cafe_general=카페 (일반), bar=바/펍", so a single comparison
// covers keys, labels, order and count. An empty list gives an empty string.
QString itemsText(const QList<BusinessTypeItem> &items)
{
    QStringList parts;
    for (const BusinessTypeItem &item : items)
        parts << item.key + u'=' + item.label;
    return parts.join(u", "_s);
}

} // namespace

// QTest runs each private slot as a test and feeds it the rows of the slot with the same name plus
// "_data". Tests that need the server build their own fixture, so queued answers and request
// counts do not carry over from one to the next.
class TestStoreInfoController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows fix which name wins for the selected type: a preset's, then the store's, then the
    // onboarding's, and last the bare key. An empty storeTypeName counts as no name. Values are
    // streamed in the order of the columns, so loading comes last, after expected.
    void businessTypeItems_data()
    {
        QTest::addColumn<bool>("withPresets");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("storeTypeName");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("loading");
        // The loading label wins even though the store's name is given. The key stays "bar", so
        // the selection survives the wait.
        QTest::newRow("presets loading") << false << "bar" << "바/펍" << "bar=로딩 중..." << true;
        QTest::newRow("no presets, store's name") << false << "bar" << "바/펍" << "bar=바/펍" << false;
        QTest::newRow("no presets, the onboarding's name") << false << "bar" << "" << "bar=바/펍" << false;
        QTest::newRow("no presets, a key nobody names") << false << "rooftop" << "" << "rooftop=rooftop" << false;
        // A selected type that the presets contain adds no second entry: two presets in, two items
        // out.
        QTest::newRow("selected among them") << true << "bar" << "" << "cafe_general=카페 (일반), bar=바/펍" << false;
        // A selected type that the presets lack is appended after them, so the presets keep their
        // positions and the selection still has an entry to point at.
        QTest::newRow("selected missing, store's name")
            << true << "rooftop" << "루프탑" << "cafe_general=카페 (일반), bar=바/펍, rooftop=루프탑" << false;
        QTest::newRow("selected missing, no name")
            << true << "rooftop" << "" << "cafe_general=카페 (일반), bar=바/펍, rooftop=rooftop" << false;
        QTest::newRow("selected missing, the onboarding's name")
            << true << "yoga" << "" << "cafe_general=카페 (일반), bar=바/펍, yoga=요가/필라테스" << false;
    }

    void businessTypeItems()
    {
        QFETCH(bool, withPresets);
        QFETCH(QString, selected);
        QFETCH(QString, storeTypeName);
        QFETCH(QString, expected);
        QFETCH(bool, loading);
        QList<PresetResponse> presets;
        if (withPresets)
            presets = {preset(u"cafe_general"_s, u"카페 (일반)"_s), preset(u"bar"_s, u"바/펍"_s)};
        QCOMPARE(itemsText(StoreInfoController::buildBusinessTypeItems(presets, selected, storeTypeName, loading)),
                 expected);
    }

    // A failed presets fetch does not leave the field loading: it shows the
    // store's own name of its type, and opening the field asks again.
    void failedPresetsShowWhatIsKnown()
    {
        StoreInfoFixture f;
        // With the store held beforehand, its type name is there to fall back on when the presets
        // fail.
        f.holdStore();
        const QString presetsPath = DevServer::api(u"/presets"_s);
        // The queued error serves one request only. The second request for presets, further down,
        // gets the server's usual list.
        f.server.enqueue("GET", presetsPath, DevAnswer::error(500, u"INTERNAL"_s));
        StoreInfoController &screen = f.openScreen();
        QCOMPARE(screen.businessTypeItems().first().label, u"로딩 중..."_s);
        // The request reaching the server does not mean its answer has been handled, so the label
        // is awaited separately.
        QTRY_COMPARE(f.server.requestsTo("GET", presetsPath).size(), 1);
        QTRY_VERIFY(screen.businessTypeItems().first().label != u"로딩 중..."_s);
        QCOMPARE(f.notifier.state().store->businessTypeName, std::optional<QString>(u"일반 카페"_s));
        QCOMPARE(itemsText(screen.businessTypeItems()), u"cafe_general=일반 카페"_s);

        screen.typeFieldOpened();
        QCOMPARE(screen.businessTypeItems().first().label, u"로딩 중..."_s);
        // The usual list has 12 presets and cafe_general is the first of them, hence index 0
        // below.
        QTRY_COMPARE(screen.businessTypeItems().size(), 12);
        QCOMPARE(f.server.requestsTo("GET", presetsPath).size(), 2);
        QCOMPARE(screen.businessTypeIndex(), 0);
        // Held now: opening the field again asks nothing.
        screen.typeFieldOpened();
        // A round trip for something else gives a stray presets request time to reach the server
        // before the count is read again.
        wait(f.api.get(u"/stores/me"_s));
        QCOMPARE(f.server.requestsTo("GET", presetsPath).size(), 2);
    }

    // The presets fail and the store names no type (or there is no store):
    // the field still names the selected type, as far as it is known.
    void failedPresetsNeverLeaveTheFieldEmpty_data()
    {
        QTest::addColumn<bool>("withStore");
        QTest::addColumn<QString>("expected");
        // With no store to fill the form, the selected key is the form's default, cafe_general,
        // and its label comes from the onboarding's names.
        QTest::newRow("no store") << false << "cafe_general=카페 (일반)";
        QTest::newRow("a store without its type's name") << true << "bar=바/펍";
    }

    void failedPresetsNeverLeaveTheFieldEmpty()
    {
        QFETCH(bool, withStore);
        QFETCH(QString, expected);
        StoreInfoFixture f;
        const QString storePath = DevServer::api(u"/stores/me"_s);
        if (withStore)
            f.answerStoreWith({{"business_type", "bar"}, {"business_type_name", QJsonValue::Null}});
        else
            f.server.enqueue("GET", storePath, DevAnswer::error(404, u"STORE_NOT_FOUND"_s));
        f.server.enqueue("GET", DevServer::api(u"/presets"_s), DevAnswer::error(500, u"INTERNAL"_s));
        StoreInfoController &screen = f.openScreen();
        // An idle notifier alone could also mean that nothing has been asked yet. The request
        // count shows that the store was asked for, and the changed label shows that the presets'
        // failure has been handled.
        QTRY_VERIFY(!f.notifier.isLoading() && f.server.requestsTo("GET", storePath).size() == 1
                    && screen.businessTypeItems().first().label != u"로딩 중..."_s);
        // Makes sure the label below comes from the fallback names and not from a preset.
        QVERIFY(f.notifier.state().presets.isEmpty());
        QCOMPARE(bool(f.notifier.state().store), withStore);
        QCOMPARE(itemsText(screen.businessTypeItems()), expected);
        QCOMPARE(screen.businessTypeIndex(), 0);
    }

    // The home screen loaded the store before: the form is filled at once,
    // and only the presets are asked for.
    void heldStoreFillsAtOnce()
    {
        StoreInfoFixture f;
        f.holdStore();
        // Holding the store made requests of its own; they are dropped here so that the counts
        // below cover only what the screen asks.
        f.server.clearRequests();
        StoreInfoController &screen = f.openScreen();
        // Checked without waiting: a held store fills the form during the opening itself.
        QVERIFY(screen.formFilled());
        QCOMPARE(screen.storeName(), u"루모 카페 본점");
        QCOMPARE(screen.businessType(), u"cafe_general");
        QVERIFY(f.settled());
        QCOMPARE(f.storeReads(), 0);
        QCOMPARE(f.server.requestsTo("GET", DevServer::api(u"/presets"_s)).size(), 1);
        QCOMPARE(screen.businessTypeItems().size(), 12);
        QCOMPARE(screen.businessTypeIndex(), 0);
    }

    void withoutStoreLoadsAndFills()
    {
        StoreInfoFixture f;
        // Only the listed fields are replaced in the fixture's store. The name is not among them,
        // so the usual one is expected below.
        f.answerStoreWith({{"business_type", "bar"},
                           {"is_unmanned", true},
                           {"sns_url", "@lumo"},
                           {"store_address", "서울 마포구"},
                           {"phone_number", "02-123-4567"},
                           {"operating_hours", "매일 9-18"}});
        StoreInfoController &screen = f.openScreen();
        // Read before any answer can be handled: the screen is loading and the form is still
        // unfilled.
        QVERIFY(screen.isLoading());
        QVERIFY(!screen.formFilled());
        QVERIFY(f.settled());
        QVERIFY(screen.formFilled());
        QCOMPARE(screen.storeName(), u"루모 카페 본점");
        QCOMPARE(screen.businessType(), u"bar");
        QVERIFY(screen.isUnmanned());
        QCOMPARE(screen.snsUrl(), u"@lumo");
        QCOMPARE(screen.storeAddress(), u"서울 마포구");
        QCOMPARE(screen.phoneNumber(), u"02-123-4567");
        QCOMPARE(screen.operatingHours(), u"매일 9-18");
        QCOMPARE(f.server.requestsTo("GET", DevServer::api(u"/stores/me"_s)).size(), 1);
        // Looks the label up through the index, which ties the two together without fixing where
        // "bar" stands in the list.
        QCOMPARE(screen.businessTypeItems().at(screen.businessTypeIndex()).label, u"바/펍");
    }

    // Once filled, a store that arrives anew (here after the state was
    // emptied, as a sign-out does) leaves what the user typed.
    void typedTextIsNotOverwritten()
    {
        StoreInfoFixture f;
        StoreInfoController &screen = f.openScreen();
        QVERIFY(f.settled());
        QVERIFY(screen.formFilled());
        // All three values differ from the fixture's store, so a second fill would show in the
        // comparisons below.
        screen.setStoreName(u"직접 쓴 이름"_s);
        screen.setBusinessType(u"yoga"_s);
        screen.setOperatingHours(u"주말 휴무"_s);

        // Emptying the state and holding the store again makes the notifier go from no store to a
        // store, the same change that fills a fresh form.
        f.notifier.reset();
        QVERIFY(!f.notifier.hasStore());
        f.holdStore();
        QVERIFY(f.notifier.hasStore());
        QCOMPARE(screen.storeName(), u"직접 쓴 이름");
        QCOMPARE(screen.businessType(), u"yoga");
        QCOMPARE(screen.operatingHours(), u"주말 휴무");
    }

    void blankNameSendsNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << "";
        // Spaces alone must count as blank, so the check has to look at the trimmed name.
        QTest::newRow("spaces") << "   ";
    }

    void blankNameSendsNothing()
    {
        QFETCH(QString, name);
        StoreInfoFixture f;
        f.holdStore();
        StoreInfoController &screen = f.openScreen();
        screen.setStoreName(name);
        wait(screen.handleSave());
        // A blank name is reported as a toast, before any request is made, and the screen stays
        // open.
        QCOMPARE(f.toast.toastMessage(), u"매장명을 입력해주세요");
        QVERIFY(f.puts().isEmpty());
        QCOMPARE(f.router.location(), u"/store-info");
    }

    // The texts go trimmed; an emptied one is left out of the body.
    void emptiedFieldsAreLeftOut()
    {
        StoreInfoFixture f;
        f.answerStoreWith({{"sns_url", "@lumo"}, {"phone_number", "02-123-4567"}});
        StoreInfoController &screen = f.openScreen();
        QVERIFY(f.settled());
        QCOMPARE(screen.snsUrl(), u"@lumo");
        screen.setStoreName(u"  루모 카페 2호점 "_s);
        // Spaces and, in the next line, a null string are the two ways a field can be empty; both
        // must drop their key.
        screen.setSnsUrl(u"  "_s);
        screen.setPhoneNumber(QString());
        screen.setStoreAddress(u" 서울 마포구 "_s);
        screen.setUnmanned(true);
        wait(screen.handleSave());
        QCOMPARE(f.puts().size(), 1);
        const QJsonObject expected{{"store_name", "루모 카페 2호점"},
                                   {"business_type", "cafe_general"},
                                   {"is_unmanned", true},
                                   {"store_address", "서울 마포구"}};
        // Compares the whole body, so a leftover key such as an empty "sns_url" would fail the
        // test too.
        QCOMPARE(f.puts().first().json().toObject(), expected);
    }

    // A store type that the presets lack keeps an entry of its own, named
    // as the store names it, and is sent as it was.
    void unknownTypeIsKept()
    {
        StoreInfoFixture f;
        f.answerStoreWith({{"business_type", "rooftop"}, {"business_type_name", "루프탑 카페"}});
        StoreInfoController &screen = f.openScreen();
        QVERIFY(f.settled());
        const QList<BusinessTypeItem> items = screen.businessTypeItems();
        // The 12 presets plus the store's own type make 13 entries, and the added one is last, at
        // index 12.
        QCOMPARE(items.size(), 13);
        QCOMPARE(screen.businessTypeIndex(), 12);
        QCOMPARE(items.last(), (BusinessTypeItem{u"rooftop"_s, u"루프탑 카페"_s}));
        wait(screen.handleSave());
        QCOMPARE(f.puts().size(), 1);
        QCOMPARE(f.puts().first().json()["business_type"].toString(), u"rooftop");
    }

    // Each failure shows its message once, in a red bar; the state's message
    // is cleared, the screen stays and the button is usable again.
    void failureShowsOneRedSnackBar_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::addColumn<QString>("expected"); // empty: the server error's own text
        QTest::newRow("save, 500") << "save 500" << "";
        QTest::newRow("save, 409") << "save 409" << "";
        QTest::newRow("no store, then save") << "no store" << "매장 정보가 없습니다.";
        QTest::newRow("load, 500") << "load 500" << "";
    }

    void failureShowsOneRedSnackBar()
    {
        QFETCH(QString, failure);
        QFETCH(QString, expected);
        StoreInfoFixture f;
        const QString me = DevServer::api(u"/stores/me"_s);
        // The failure is queued before the screen opens. A queued PUT answer waits there until the
        // save, so in the save rows the load succeeds.
        if (failure == u"no store")
            f.server.enqueue("GET", me, DevAnswer::error(404, u"STORE_NOT_FOUND"_s));
        else if (failure == u"load 500")
            f.server.enqueue("GET", me, DevAnswer::error(500, u"SERVER_ERROR"_s));
        else
            f.server.enqueue("PUT", DevServer::api(u"/stores/store-1234"_s),
                             DevAnswer::error(failure.endsWith(u"500") ? 500 : 409, u"CONFLICT"_s));
        StoreInfoController &screen = f.openScreen();
        QVERIFY(f.settled());
        if (failure.startsWith(u"save") || failure == u"no store") {
            // A store that is not found (404) is no error on loading: the message appears only
            // once a save is tried.
            QCOMPARE(f.snackBars.size(), 0);
            // Without a store the name field is empty, and a blank name would end the save with a
            // toast before it got to the missing store.
            screen.setStoreName(u"가게"_s);
            wait(screen.handleSave());
        } else {
            // A failed load leaves the form unfilled, with an empty name and the default type.
            QVERIFY(!screen.formFilled());
            QCOMPARE(screen.storeName(), QString());
            QCOMPARE(screen.businessType(), u"cafe_general");
        }

        // Counts messages as they are published, because the state's own message is already
        // cleared by the time it is checked below.
        QCOMPARE(f.publishedErrors.size(), 1);
        if (!expected.isEmpty())
            QCOMPARE(f.publishedErrors.first(), expected);
        QCOMPARE(f.snackBars.size(), 1);
        QCOMPARE(f.overlay.snackBarText(), f.publishedErrors.first());
        QVERIFY(f.overlay.snackBarIsError());
        QVERIFY(!f.notifier.state().errorMessage);
        QVERIFY(!screen.isLoading());
        QVERIFY(!f.toast.hasToast());
        QCOMPARE(f.router.location(), u"/store-info");
        // Without a store the save ends before a request is sent.
        if (failure == u"no store")
            QVERIFY(f.puts().isEmpty());
    }

    void successToastsAndCloses()
    {
        StoreInfoFixture f;
        f.holdStore();
        StoreInfoController &screen = f.openScreen();
        QCOMPARE(f.router.location(), u"/store-info");
        screen.setStoreName(u"루모 카페 2호점"_s);
        screen.setBusinessType(u"bar"_s);
        wait(screen.handleSave());
        QCOMPARE(f.toast.toastMessage(), u"매장정보가 저장되었습니다");
        QCOMPARE(f.router.location(), u"/home");
        QCOMPARE(f.notifier.storeName(), u"루모 카페 2호점");
        // The form sends only the key "bar"; the type's name in the state comes from the server's
        // answer.
        QCOMPARE(f.notifier.state().store->businessTypeName, std::optional<QString>(u"바/펍"_s));
        // The save's answer changed the store; the form keeps its own.
        QCOMPARE(screen.storeName(), u"루모 카페 2호점");
        QCOMPARE(f.snackBars.size(), 0);
    }

    // While a save runs the button is busy; a screen that goes before the
    // answer neither toasts nor closes anything.
    void saveAfterTheScreenWentDoesNothing()
    {
        StoreInfoFixture f;
        f.holdStore();
        StoreInfoController &screen = f.openScreen();
        QVERIFY(f.settled());
        // The hold must be in place before the save, or the server would answer the PUT at once.
        DevHold *hold = f.server.holdNext("PUT", DevServer::api(u"/stores/store-1234"_s));
        screen.save();
        QVERIFY(screen.isLoading());
        // Loading after the first fill keeps the form filled; only the button turns busy.
        QVERIFY(screen.formFilled());
        // The request has to be on its way before the controller goes, or the test would not cover
        // a late answer.
        QTRY_VERIFY(hold->hasArrived());
        // Destroys the controller, so the reference "screen" must not be used from here on.
        f.controller.reset();
        hold->release(DevAnswer::data(f.storeJson()));
        // The notifier outlives the screen and still finishes the save, which marks the moment
        // when a wrong toast or route change would have shown.
        QTRY_VERIFY(!f.notifier.isLoading());
        QVERIFY(f.notifier.hasStore());
        QVERIFY(!f.toast.hasToast());
        QCOMPARE(f.router.location(), u"/store-info");
    }
};

// The include below is needed because a class with Q_OBJECT is defined in this .cpp file.
QTEST_MAIN(TestStoreInfoController)
#include "tst_store_info_controller.moc"
