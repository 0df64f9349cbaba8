#include "background_picker_fixture.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(DevAnswer)

class TestBackgroundPickerController : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Nothing held: the spinner while the catalogue loads, then the empty
    // view with the reason, or with the picker's own text when the server
    // has no backgrounds.
    void emptyCatalogue_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<DevAnswer>("answer");
        QTest::addColumn<QString>("text");

        const DevAnswer none = DevAnswer::data(QJsonArray());
        const DevAnswer failed = DevAnswer::error(500, u"INTERNAL"_s);
        // No title: the whole answer is unreadable.
        const DevAnswer malformed = DevAnswer::data(QJsonArray{QJsonObject{{"background_id", "bg-x"}, {"image_url", "x"}}});
        const QString serverError = u"서버 오류가 발생했습니다. 잠시 후 다시 시도해주세요."_s;
        const QString unreadable = u"배경 이미지를 불러올 수 없습니다."_s;

        QTest::newRow("desktop, no backgrounds") << false << none << u"배경 이미지가 없습니다"_s;
        QTest::newRow("tv, no backgrounds") << true << none << u"배경 이미지가 없습니다."_s;
        QTest::newRow("desktop, server error") << false << failed << serverError;
        QTest::newRow("tv, server error") << true << failed << serverError;
        QTest::newRow("desktop, unreadable answer") << false << malformed << unreadable;
        QTest::newRow("tv, unreadable answer") << true << malformed << unreadable;
    }

    void emptyCatalogue()
    {
        QFETCH(bool, tv);
        QFETCH(DevAnswer, answer);
        QFETCH(QString, text);

        BackgroundPickerFixture f;
        DevHold *hold = f.server.holdNext("GET", BackgroundPickerFixture::cataloguePath());
        BackgroundPickerController &screen = f.openScreen(tv);
        QTRY_VERIFY(hold->hasArrived());
        QVERIFY(screen.isLoading());
        QVERIFY(!screen.isEmpty());

        hold->release(answer);
        QVERIFY(f.settled());
        QVERIFY(!screen.isLoading());
        QVERIFY(screen.isEmpty());
        QCOMPARE(screen.emptyText(), text);
        QCOMPARE(screen.groups()->count(), 0);
    }

    // Opened over a catalogue that another screen left: it shows at once,
    // without the spinner, while the new one loads; the new one replaces it,
    // and a failed refresh leaves it without an error.
    void heldCatalogueShowsAtOnce_data()
    {
        QTest::addColumn<bool>("tv");
        QTest::addColumn<bool>("refreshFails");
        QTest::newRow("desktop, refreshed") << false << false;
        QTest::newRow("tv, refreshed") << true << false;
        QTest::newRow("desktop, refresh fails") << false << true;
        QTest::newRow("tv, refresh fails") << true << true;
    }

    void heldCatalogueShowsAtOnce()
    {
        QFETCH(bool, tv);
        QFETCH(bool, refreshFails);

        BackgroundPickerFixture f;
        f.holdCatalogue(f.catalogue());
        DevHold *hold = f.server.holdNext("GET", BackgroundPickerFixture::cataloguePath());
        BackgroundPickerController &screen = f.openScreen(tv);
        QTRY_VERIFY(hold->hasArrived());
        QVERIFY(!screen.isLoading());
        QVERIFY(!screen.isEmpty());
        QCOMPARE(BackgroundPickerFixture::groupsOf(screen), QStringList({"자연 3", "도시 1", "기타 1"}));

        if (refreshFails) {
            hold->release(DevAnswer::error(500, u"INTERNAL"_s));
            QVERIFY(f.settled());
            idle(f);
            QCOMPARE(BackgroundPickerFixture::groupsOf(screen), QStringList({"자연 3", "도시 1", "기타 1"}));
            QVERIFY(!f.backgrounds().state().errorMessage.has_value());
        } else {
            hold->release(DevAnswer::data(QJsonArray{f.entry(u"bg-dune"_s, u"사막"_s, u"여행"_s)}));
            QTRY_COMPARE(BackgroundPickerFixture::groupsOf(screen), QStringList({"여행 1"}));
        }
        QVERIFY(!screen.isLoading());
        QVERIFY(!screen.isEmpty());
        QCOMPARE(f.catalogueRequests(), 1);
    }

    // Categories in the order the catalogue first names them, entries in
    // catalogue order within each; no category is "기타"; a card shows the
    // thumbnail when there is one.
    void groupsByCategory()
    {
        BackgroundPickerFixture f;
        f.answerCatalogue(f.catalogue());
        BackgroundPickerController screen(f.backgrounds(), &f.router(), false);
        QAbstractItemModelTester tester(screen.groups(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        screen.start();
        QVERIFY(f.settled());

        QCOMPARE(BackgroundPickerFixture::groupsOf(screen), QStringList({"자연 3", "도시 1", "기타 1"}));
        QCOMPARE(BackgroundPickerFixture::cardsOf(screen, u"id"_s),
                 QStringList({"bg-forest", "bg-sea", "bg-snow", "bg-city", "bg-plain"}));
        QCOMPARE(BackgroundPickerFixture::cardsOf(screen, u"title"_s), QStringList({"숲", "바다", "설원", "야경", "단색"}));
        const QStringList images = BackgroundPickerFixture::cardsOf(screen, u"imageUrl"_s);
        QCOMPARE(images[0], f.imageUrl(u"bg-forest"_s));
        QCOMPARE(images[3], f.imageUrl(u"bg-city-thumb"_s));
        QCOMPARE(f.catalogueRequests(), 1);
    }

    // One card is marked at a time, the selected one; "선택 해제" is there
    // only while one is, and after it none is marked. A new choice changes
    // only flags: every card stays in its list, so its view keeps its hover
    // and its focus.
    void selectAndClear()
    {
        BackgroundPickerFixture f;
        f.answerCatalogue(f.catalogue());
        BackgroundPickerController &screen = f.openScreen();
        QVERIFY(f.settled());
        // The stored background is not listed: the fetch dropped it.
        QTRY_VERIFY(!screen.hasSelection());
        QCOMPARE(BackgroundPickerFixture::markedOf(screen), QStringList());

        RowListModel *nature = screen.cardsOf(u"자연"_s);
        QVERIFY(nature);
        QAbstractItemModelTester tester(nature, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy removed(nature, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(nature, &QAbstractItemModel::rowsInserted);
        QSignalSpy groupsRemoved(screen.groups(), &QAbstractItemModel::rowsRemoved);

        screen.select(u"bg-sea"_s);
        QVERIFY(screen.hasSelection());
        QCOMPARE(screen.selectedId(), u"bg-sea"_s);
        QCOMPARE(BackgroundPickerFixture::markedOf(screen), QStringList({"bg-sea"}));
        QCOMPARE(f.backgrounds().selectedBackgroundUrl(), f.imageUrl(u"bg-sea"_s));

        screen.select(u"bg-city"_s);
        QCOMPARE(BackgroundPickerFixture::markedOf(screen), QStringList({"bg-city"}));
        // Its image, not the card's thumbnail, is what the background shows.
        QCOMPARE(f.backgrounds().selectedBackgroundUrl(), f.imageUrl(u"bg-city"_s));

        // An id the catalogue lacks changes nothing.
        screen.select(u"bg-gone"_s);
        QCOMPARE(screen.selectedId(), u"bg-city"_s);

        screen.clear();
        QVERIFY(!screen.hasSelection());
        QCOMPARE(BackgroundPickerFixture::markedOf(screen), QStringList());

        QCOMPARE(screen.cardsOf(u"자연"_s), nature);
        QCOMPARE(removed.count(), 0);
        QCOMPARE(inserted.count(), 0);
        QCOMPARE(groupsRemoved.count(), 0);
        // The choice is the screens' shared one, kept open.
        QTRY_VERIFY(!f.preferences->values.contains(u"tv_bg_id"_s));
    }

    // A screen fetches once, however often it is started; "다시 시도" asks
    // again.
    void fetchesOncePerScreen()
    {
        BackgroundPickerFixture f;
        f.answerCatalogue(QJsonArray());
        BackgroundPickerController &screen = f.openScreen();
        screen.start();
        QVERIFY(f.settled());
        QTRY_COMPARE(f.catalogueRequests(), 1);
        QVERIFY(screen.isEmpty());

        f.answerCatalogue(f.catalogue());
        screen.retry();
        QTRY_COMPARE(BackgroundPickerFixture::groupsOf(screen).size(), 3);
        QCOMPARE(f.catalogueRequests(), 2);
    }

    // The TV back button closes the route on top, and only when there is
    // one below it.
    void closePopsTheRouteOnTop()
    {
        BackgroundPickerFixture f;
        f.answerCatalogue(QJsonArray());
        f.router().push(u"/background-settings"_s);
        QCOMPARE(f.router().location(), u"/background-settings"_s);
        BackgroundPickerController &screen = f.openScreen(true);
        screen.close();
        QCOMPARE(f.router().location(), u"/home"_s);
        screen.close();
        QCOMPARE(f.router().location(), u"/home"_s);
    }
};

QTEST_MAIN(TestBackgroundPickerController)
#include "tst_background_picker_controller.moc"
