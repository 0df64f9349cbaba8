#include "playback_fixture.h"
#include "task_wait.h"

#include "config/app_router.h"
#include "pages/album/add_to_album_flow.h"

#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

RedirectState signedIn()
{
    RedirectState state;
    state.isAuthenticated = true;
    return state;
}

} // namespace

class TestAddToAlbumFlow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // For now the flow goes straight to "create album" and waits for it.
    void opensTheCreateEntryAndWaits_data()
    {
        QTest::addColumn<QVariant>("result");
        QTest::newRow("back without an album") << QVariant();
        QTest::newRow("an empty id") << QVariant(QString());
        QTest::newRow("a new album") << QVariant(u"album-7"_s);
    }

    void opensTheCreateEntryAndWaits()
    {
        QFETCH(QVariant, result);
        AppRouter router(RouteTable::forPlatform(false), [] { return signedIn(); });
        AddToAlbumFlow flow(&router);
        auto task = flow.addSongs(testSongs(2));
        QCOMPARE(router.location(), u"/create-album"_s);
        QVERIFY(!task.isReady());
        QVERIFY(router.pop(result));
        wait(std::move(task));
        QCOMPARE(router.location(), u"/home"_s);
        QVERIFY(!router.canPop());
    }

    // The screen that asked went away while "create album" was open.
    void ownerGoneBeforeTheAnswer()
    {
        AppRouter router(RouteTable::forPlatform(false), [] { return signedIn(); });
        auto flow = std::make_unique<AddToAlbumFlow>(&router);
        auto task = flow->addSongs(testSongs(1));
        flow.reset();
        QVERIFY(router.pop(u"album-7"_s));
        wait(std::move(task));
        QCOMPARE(router.location(), u"/home"_s);
    }

    void withoutARouterNothingOpens()
    {
        AddToAlbumFlow flow(nullptr);
        wait(flow.addSongs(testSongs(1)));
    }
};

QTEST_MAIN(TestAddToAlbumFlow)
#include "tst_add_to_album_flow.moc"
