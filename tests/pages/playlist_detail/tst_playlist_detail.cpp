/*
 * Drives the sheet that shows a lumolist's songs, from the flow that loads the detail and opens an
 * overlay request to the actions that change the queue, hand songs to the album picker or close
 * the sheet. SheetFixture wires flow, engine, content, albums, toast, overlay and router together
 * over one loopback server and one virtual clock, so a test can act on the sheet and then read the
 * effect in the engine's state, the overlay stack or the requests the server received. Opening
 * comes first, since the actions object exists only once the detail has loaded. Most tests work on
 * the C++ objects alone; sheetOnScreen() puts the same objects behind a real QML overlay host and
 * uses the mouse.
 */
#include "playback_fixture.h"
#include "qml_fixture.h"

#include "config/app_router.h"
#include "config/timings.h"
#include "pages/album/album_selector.h"
#include "pages/playlist_detail/playlist_detail_flow.h"
#include "pages/playlist_detail/playlist_sheet_actions.h"
#include "providers/album_notifier.h"
#include "providers/app_notifier.h"
#include "providers/content_notifier.h"
#include "services/album/album_service.h"
#include "services/content/content_service.h"
#include "overlay/overlay_controller.h"
#include "overlay/overlay_request.h"

#include <QFontDatabase>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The lumolist the tests open unless they queue an answer for an id of their own. The checks below
// count on its three songs.
const QString morningCafe = u"lumo-morning-cafe"_s;

// Keeps order and duplicates, so comparing two results also compares the order of the songs.
QStringList idsOf(const QList<Song> &songs)
{
    QStringList ids;
    for (const Song &song : songs)
        ids << song.id;
    return ids;
}

// Only the authenticated flag is set; the other members keep their defaults. The router gets this
// through a callback.
RedirectState signedIn()
{
    RedirectState state;
    state.isAuthenticated = true;
    return state;
}

// A screen's flow over a playing engine, the content state, the album
// state, the toast and the overlay, all on the loopback server and virtual
// time.
struct SheetFixture {
    // The flow is built in the body, after the three restored songs are in the engine's queue.
    // Tests that read the queue before acting therefore start from three ids.
    explicit SheetFixture(PlaylistActionSet set = PlaylistActionSet::Standard)
    {
        f.playRestoredQueue(testSongs(3));
        flow = std::make_unique<PlaylistDetailFlow>(content, *f.engine, toast, &albums, overlay, &router, set);
    }

    // Order matters from here on: members are built top to bottom and each service or notifier
    // takes a reference to one above it. The flow comes last, so it is destroyed first, while the
    // objects it was given still exist.
    PlaybackFixture f;
    ContentService service{f.api};
    ContentNotifier content{service, f.clock};
    AlbumService albumService{f.api};
    AlbumNotifier albums{albumService};
    Timings timings;
    AppNotifier toast{timings, f.clock};
    OverlayController overlay;
    AppRouter router{RouteTable::forPlatform(false), [] { return signedIn(); }};
    std::unique_ptr<PlaylistDetailFlow> flow;

    // Opens the lumolist and gives its sheet's actions (null when none opened).
    PlaylistSheetActions *open(const QString &id)
    {
        // A failed open adds no sheet. Without this count, last() would return a sheet from an
        // earlier open, or run on an empty list.
        const qsizetype before = flow->openSheets().size();
        wait(flow->open(id));
        const QList<PlaylistSheetActions *> sheets = flow->openSheets();
        return sheets.size() > before ? sheets.last() : nullptr;
    }

    // Counts what reached the server, so an open answered from songs already held does not raise
    // it.
    qsizetype detailRequests(const QString &id) const
    {
        return f.server.requestsTo("GET", DevServer::api(u"/lumolists/"_s + id)).size();
    }

    QStringList queue() const { return idsOf(f.state().playlist); }

    // The album picker on top of the sheet, or null.
    AlbumSelector *picker() const
    {
        // With a sheet on top the request has no selector property, and the empty variant converts
        // to null. A null result therefore means either an empty overlay or something other than
        // the picker on top.
        OverlayRequest *top = overlay.topRequest();
        return top ? top->properties().value(u"selector"_s).value<AlbumSelector *>() : nullptr;
    }
    // The song ids sent to one album, in the order the requests arrived.
    QStringList posted(const QString &albumId) const
    {
        QStringList ids;
        for (const DevRequest &request : f.server.requestsTo("POST", DevServer::api(u"/albums/"_s + albumId + u"/songs"_s)))
            ids << request.json().toObject().value(u"song_id"_s).toString();
        return ids;
    }

    // The server's detail of the lumolist with the loopback server's covers
    // (a song's stock cover would come from elsewhere), or with none.
    QJsonObject detailWithCovers(const QString &id, bool localCovers)
    {
        // Goes straight through the API, not the content state, so it does not count as an earlier
        // load there. It does add a request at the server. A reply without a body ends as an empty
        // object, giving a detail with no songs instead of a crash.
        const ApiResponse response = wait(f.api.get(u"/lumolists/"_s + id));
        QJsonObject detail = response.body.value_or(QJsonValue()).toObject().value(u"data"_s).toObject();
        QJsonArray rows;
        for (const QJsonValue &value : detail.value(u"songs"_s).toArray()) {
            QJsonObject row = value.toObject();
            // Starts from the server's own address and replaces only the path, giving /covers/
            // followed by the song's id.
            QUrl cover = f.server.baseUrl();
            cover.setPath(u"/covers/"_s + row.value(u"song_id"_s).toString());
            row.insert(u"cover_image_url"_s, localCovers ? cover.toString() : QString());
            rows.append(row);
        }
        detail.insert(u"songs"_s, rows);
        // With local covers only the rows are rewritten; the lumolist's own cover stays as the
        // server sent it.
        if (!localCovers)
            detail.insert(u"cover_image_url"_s, QString());
        return detail;
    }
};

} // namespace

// The action set is a column of the data table below, which stores its cells as QVariant.
Q_DECLARE_METATYPE(PlaylistActionSet)

class TestPlaylistDetail : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Has to come before the first window is created, as Qt Quick fixes its graphics API then.
        // The software renderer needs no GPU.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QFontDatabase::addApplicationFont(u":/fonts/lucide.ttf"_s);
    }

    void opensTheLumolistInItsSheet()
    {
        SheetFixture s;
        PlaylistSheetActions *sheet = s.open(morningCafe);
        QVERIFY(sheet);
        QCOMPARE(s.overlay.openCount(), 1);
        OverlayRequest *request = s.overlay.topRequest();
        // The actions, the overlay's top entry and the request's "actions" property must all lead
        // to the same objects, because the QML side reaches the actions through that property.
        QCOMPARE(sheet->request(), request);
        QCOMPARE(request->kind(), OverlayRequest::Kind::Sheet);
        QCOMPARE(request->sheetHeight(), OverlayRequest::SheetHeight::Full);
        QCOMPARE(request->properties().value(u"actions"_s).value<PlaylistSheetActions *>(), sheet);
        QCOMPARE(sheet->title(), u"아침 카페"_s);
        // The rows in the server's order, as queue songs.
        QCOMPARE(sheet->songList().size(), 3);
        QCOMPARE(sheet->playlist().songIds, idsOf(sheet->songList()));
        QCOMPARE(sheet->countText(), u"루모뮤직 AI 큐레이션 • 3곡"_s);
        // Read as a property, the way QML sees it, so this covers the exposed list as well as the
        // C++ getter.
        const QList<Song> rows = sheet->property("songs").value<QList<Song>>();
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.first().title, sheet->songList().first().title);
    }

    // What each action does to the queue, what it toasts, and whether the
    // sheet closes with it; in both sets. The album actions open the album
    // picker above the sheet.
    void actions_data()
    {
        QTest::addColumn<PlaylistActionSet>("set");
        QTest::addColumn<QString>("action");
        // "queue": the queue as it was; "list": the lumolist's songs; "queue+list";
        // "queue+row1": the queue and the lumolist's second song.
        QTest::addColumn<QString>("queue");
        // An empty string means that the action shows no toast.
        QTest::addColumn<QString>("toast");
        QTest::addColumn<bool>("closes");
        // Each row expects /home: none of these actions navigates.
        QTest::addColumn<QString>("location");

        const auto standard = PlaylistActionSet::Standard;
        const auto mood = PlaylistActionSet::MoodRecommendations;
        const QString started = u"재생을 시작합니다"_s;
        const QString queued = u"재생목록에 추가했습니다"_s;
        // The two sets differ in playAll: the standard one replaces the queue and starts playing,
        // the mood one appends to the queue and has its own toast. The rows in the loop expect the
        // same from both.
        QTest::newRow("standard play") << standard << "playAll" << "list" << started << true << "/home";
        QTest::newRow("mood play") << mood << "playAll" << "queue+list" << u"플레이리스트가 추가되었습니다"_s << true
                                   << "/home";
        for (const auto &[set, name] : {std::pair{standard, "standard"}, std::pair{mood, "mood"}}) {
            QTest::addRow("%s all to queue", name) << set << "addAllToQueue" << "queue+list" << queued << true << "/home";
            QTest::addRow("%s song to queue", name) << set << "addSongToQueue" << "queue+row1" << queued << false
                                                    << "/home";
            QTest::addRow("%s all to album", name) << set << "addAllToAlbum" << "queue" << QString() << false
                                                   << "/home";
            QTest::addRow("%s song to album", name) << set << "addSongToAlbum" << "queue" << QString() << false
                                                    << "/home";
            QTest::addRow("%s row tap", name) << set << "tapRow" << "queue" << QString() << true << "/home";
            QTest::addRow("%s close", name) << set << "close" << "queue" << QString() << true << "/home";
        }
    }

    void actions()
    {
        QFETCH(PlaylistActionSet, set);
        QFETCH(QString, action);
        QFETCH(QString, queue);
        QFETCH(QString, toast);
        QFETCH(bool, closes);
        QFETCH(QString, location);
        SheetFixture s(set);
        const QStringList before = s.queue();
        PlaylistSheetActions *sheet = s.open(morningCafe);
        QVERIFY(sheet);
        // The request may be deleted once it closes, so a null pointer counts as closed further
        // down.
        QPointer<OverlayRequest> request = sheet->request();
        const QStringList list = idsOf(sheet->songList());

        bool closed = false;
        if (action == u"playAll")
            closed = sheet->playAll();
        else if (action == u"addAllToQueue")
            closed = sheet->addAllToQueue();
        else if (action == u"addSongToQueue")
            closed = sheet->addSongToQueue(1);
        else if (action == u"addAllToAlbum")
            closed = sheet->addAllToAlbum();
        else if (action == u"addSongToAlbum")
            closed = sheet->addSongToAlbum(0);
        else if (action == u"tapRow")
            closed = sheet->tapRow(0);
        else {
            // close() reports nothing, unlike the other actions, so the result is set by hand.
            sheet->close();
            closed = true;
        }

        // Every toast shows at once, before the engine has done its part.
        QCOMPARE(s.toast.toastMessage(), toast);
        QCOMPARE(closed, closes);
        QCOMPARE(!request || request->isClosed(), closes);
        const bool toAlbum = action.endsWith(u"ToAlbum");
        // A closed sheet leaves nothing open. A picker sits on top of the sheet, which makes two,
        // and otherwise the sheet is alone.
        QCOMPARE(s.overlay.openCount(), closes ? 0 : toAlbum ? 2 : 1);
        QCOMPARE(s.picker() != nullptr, toAlbum);

        // Worked out from the ids taken before the action. With three queued songs and three in
        // the lumolist, "queue+list" gives six ids and "queue+row1" gives four, the last being the
        // song at index 1.
        QStringList expected = before;
        if (queue == u"list")
            expected = list;
        else if (queue == u"queue+list")
            expected << list;
        else if (queue == u"queue+row1")
            expected << list.at(1);
        QVERIFY2(s.f.settle([&] { return s.queue() == expected; }), qPrintable(s.queue().join(u' ')));
        // Rows that expect an unchanged queue pass the check above at once. Letting the engine run
        // idle and comparing again catches a change that arrives late.
        s.f.idle();
        QCOMPARE(s.queue(), expected);
        // Only a replaced queue has to be playing from its first song under the lumolist's name.
        if (queue == u"list") {
            QVERIFY(s.f.settle([&] { return s.f.state().isPlaying && s.f.state().songIndex == 0; }));
            QCOMPARE(s.f.state().currentLumolistName, std::optional<QString>(u"아침 카페"_s));
        }
        QCOMPARE(s.router.location(), location);
    }

    // The sheet's album buttons hand the picker all its songs or the row's
    // song; the picked album gets an add for each, in one toast.
    void albumButtonsAddThroughThePicker_data()
    {
        QTest::addColumn<bool>("all");
        QTest::newRow("all songs") << true;
        QTest::newRow("one song") << false;
    }

    void albumButtonsAddThroughThePicker()
    {
        QFETCH(bool, all);
        SheetFixture s;
        // Made before the sheet opens so the picker has an album at index 0 to select.
        const std::optional<QString> albumId = wait(s.albums.createAlbum(u"아침"_s));
        QVERIFY(albumId);
        PlaylistSheetActions *sheet = s.open(morningCafe);
        QVERIFY(sheet);
        const QStringList songs = idsOf(sheet->songList());
        // Index 1 is used below, and with a single song the two rows of this test could not be
        // told apart.
        QVERIFY(songs.size() > 1);
        if (all)
            sheet->addAllToAlbum();
        else
            sheet->addSongToAlbum(1);
        QVERIFY(s.picker());
        s.picker()->select(0);
        QCOMPARE(s.toast.toastMessage(), u"아침에 추가되었습니다"_s);
        // The lumolist sheet stays.
        QCOMPARE(s.overlay.openCount(), 1);
        QVERIFY(!sheet->request()->isClosed());
        const QStringList expected = all ? songs : QStringList{songs.at(1)};
        // The toast is there at once, while the adds reach the server later, so this waits for
        // their number.
        QTRY_COMPARE(s.posted(*albumId).size(), expected.size());
        QStringList posted = s.posted(*albumId);
        // Both lists are sorted because the order in which the adds arrive is not part of the
        // check. Sorting keeps duplicates, so a song sent twice in place of another would still
        // show.
        posted.sort();
        QStringList sorted = expected;
        sorted.sort();
        QCOMPARE(posted, sorted);
    }

    // The queue icon of a song already queued changes nothing, and says the same.
    void queuingAQueuedSongChangesNothing()
    {
        SheetFixture s;
        PlaylistSheetActions *sheet = s.open(morningCafe);
        QVERIFY(sheet);
        // False means that the sheet stays open, not that the add failed.
        QVERIFY(!sheet->addSongToQueue(0));
        QVERIFY(s.f.settle([&] { return s.queue().size() == 4; }));
        // Cleared so that the next toast check can only pass on a message from the second tap.
        s.toast.hideToast();
        QVERIFY(!sheet->addSongToQueue(0));
        QCOMPARE(s.toast.toastMessage(), u"재생목록에 추가했습니다"_s);
        s.f.idle();
        QCOMPARE(s.queue().size(), 4);
    }

    void openingTwiceWithinFiveMinutesAsksOnce()
    {
        SheetFixture s;
        PlaylistSheetActions *first = s.open(morningCafe);
        QVERIFY(first);
        first->close();
        // Virtual time, so nothing really waits. Four minutes keeps the second open inside the
        // five for which the loaded detail is reused.
        s.f.clock.advance(4min);
        PlaylistSheetActions *second = s.open(morningCafe);
        QVERIFY(second);
        QCOMPARE(s.detailRequests(morningCafe), 1);
        QCOMPARE(second->songList(), first->songList());
    }

    // Two taps open two sheets, one above the other.
    void aSecondOpenStacksASecondSheet()
    {
        SheetFixture s;
        QVERIFY(s.open(morningCafe));
        QVERIFY(s.open(morningCafe));
        QCOMPARE(s.overlay.openCount(), 2);
        QCOMPARE(s.flow->openSheets().size(), 2);
    }

    void failedDetailOpensNoSheet()
    {
        SheetFixture s;
        // The queued answer takes the place of the server's own for the next request to this path.
        s.f.server.enqueue("GET", DevServer::api(u"/lumolists/"_s + morningCafe),
                           DevAnswer::error(404, u"PLAYLIST_NOT_FOUND"_s));
        QVERIFY(!s.open(morningCafe));
        QCOMPARE(s.overlay.openCount(), 0);
        QVERIFY(s.content.state().errorMessage.has_value());
    }

    // The screen went away while the detail loaded: nothing opens.
    void ownerGoneDuringTheWaitOpensNothing()
    {
        SheetFixture s;
        auto pending = s.flow->open(morningCafe);
        // Destroys the flow while its open() is still pending; the task must then run to its end
        // without using it.
        s.flow.reset();
        wait(std::move(pending));
        // Shows that the detail was really asked for, so the empty overlay is not just the result
        // of an open that did nothing.
        QCOMPARE(s.detailRequests(morningCafe), 1);
        QCOMPARE(s.overlay.openCount(), 0);
    }

    // An open sheet goes with the screen that opened it.
    void sheetClosesWithItsScreen()
    {
        SheetFixture s;
        PlaylistSheetActions *sheet = s.open(morningCafe);
        QVERIFY(sheet);
        QPointer<OverlayRequest> request = sheet->request();
        s.flow.reset();
        QVERIFY(!request || request->isClosed());
        QCOMPARE(s.overlay.openCount(), 0);
    }

    void emptyLumolist()
    {
        SheetFixture s;
        // The count of 12 contradicts the empty song list on purpose, to show which of them the
        // sheet uses.
        s.f.server.enqueue("GET", DevServer::api(u"/lumolists/lumo-empty"_s),
                           DevAnswer::data(QJsonObject{{u"playlist_id"_s, u"lumo-empty"_s},
                                                       {u"playlist_name"_s, u"빈 목록"_s},
                                                       {u"song_count"_s, 12},
                                                       {u"songs"_s, QJsonArray()}}));
        const QStringList before = s.queue();
        PlaylistSheetActions *sheet = s.open(u"lumo-empty"_s);
        QVERIFY(sheet);
        // The songs handed over, not the count the server names.
        QCOMPARE(sheet->countText(), u"루모뮤직 AI 큐레이션 • 0곡"_s);
        QVERIFY(sheet->property("songs").value<QList<Song>>().isEmpty());
        QCOMPARE(sheet->description(), QString());
        QPointer<OverlayRequest> request = sheet->request();
        // Playing an empty lumolist still closes the sheet and toasts, but the queue is not
        // replaced by nothing: the three songs and the index stay as they were.
        QVERIFY(sheet->playAll());
        QCOMPARE(s.toast.toastMessage(), u"재생을 시작합니다"_s);
        QVERIFY(!request || request->isClosed());
        s.f.idle();
        QCOMPARE(s.queue(), before);
        QCOMPARE(s.f.state().songIndex, 0);
    }

    void descriptionWithoutMarkup_data()
    {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("shown");
        QTest::newRow("bold word") << u"하루를 여는 <b>따뜻한</b> 어쿠스틱"_s << u"하루를 여는 따뜻한 어쿠스틱"_s;
        // A line break tag becomes a newline, while other tags vanish with their attributes and
        // leave their text.
        QTest::newRow("break and attributes") << u"첫 줄<br/><font color=\"red\">둘째</font>"_s << u"첫 줄\n둘째"_s;
        QTest::newRow("a lone bracket stays") << u"3 < 5"_s << u"3 < 5"_s;
        QTest::newRow("entities decoded") << u"R&amp;B &amp; 재즈"_s << u"R&B & 재즈"_s;
        QTest::newRow("empty") << QString() << QString();
    }

    void descriptionWithoutMarkup()
    {
        QFETCH(QString, description);
        SheetFixture s;
        s.f.server.enqueue("GET", DevServer::api(u"/lumolists/lumo-marked"_s),
                           DevAnswer::data(QJsonObject{{u"playlist_id"_s, u"lumo-marked"_s},
                                                       {u"playlist_name"_s, u"표시"_s},
                                                       {u"description"_s, description},
                                                       {u"songs"_s, QJsonArray()}}));
        PlaylistSheetActions *sheet = s.open(u"lumo-marked"_s);
        QVERIFY(sheet);
        // Compares with the "shown" column of the current data row.
        QTEST(sheet->description(), "shown");
    }

    // The sheet on screen: it fills the panel, shows the lumolist, and its
    // controls close it or leave it open as their actions say.
    void sheetOnScreen()
    {
        SheetFixture s;
        // Covers only for a picture: the software renderer, taken down with
        // the window right after, may keep a cover's texture past the end.
        const bool shots = qEnvironmentVariableIsSet("LUMO_SCREENSHOT_DIR");
        const QJsonObject detail = s.detailWithCovers(morningCafe, shots);
        // Two answers for three opens: the first open takes one, and the reopening after six
        // minutes takes the other. The last open follows with no time passed and reuses the detail
        // already held.
        s.f.server.enqueue("GET", DevServer::api(u"/lumolists/"_s + morningCafe), DevAnswer::data(detail));
        s.f.server.enqueue("GET", DevServer::api(u"/lumolists/"_s + morningCafe), DevAnswer::data(detail));
        // Declared after the fixture, so it goes first at the end of the test, while the overlay
        // and toast its QML is bound to still exist.
        QmlFixture qml;
        QVERIFY(qml.ready());
        QVERIFY(qml.create("OverlayHost { width: 450; height: 800 }",
                           {{u"controller"_s, QVariant::fromValue(&s.overlay)},
                            {u"appNotifier"_s, QVariant::fromValue(&s.toast)}}));
        PlaylistSheetActions *sheet = s.open(morningCafe);
        QVERIFY(sheet);
        // The host builds the sheet some time after the request opens, so the item is polled for
        // before it is used.
        QTRY_VERIFY(qml.find(u"playlistDetailModal"_s));
        QQuickItem *modal = qml.find(u"playlistDetailModal"_s);
        QCOMPARE(modal->mapToScene(QPointF(0, 0)).y(), 0.0);
        QCOMPARE(modal->height(), 800.0);
        QCOMPARE(qml.find(u"playlistCountText"_s)->property("text").toString(), u"루모뮤직 AI 큐레이션 • 3곡"_s);
        QCOMPARE(qml.find(u"playlistDescription"_s)->property("text").toString(), u"하루를 여는 따뜻한 어쿠스틱"_s);
        QCOMPARE(qml.find(u"playlistTitle"_s)->property("text").toString(), u"아침 카페"_s);
        QTRY_VERIFY(qml.find(u"songRow2"_s));

        // The header is the larger of 30% of the height and 200; the close
        // button 24 from the right and 12 from the top.
        QCOMPARE(qml.find(u"playlistHeader"_s)->height(), 240.0);
        QQuickItem *close = qml.find(u"sheetCloseButton"_s);
        // Maps the button's top right corner, not its origin, so the expected x is 450 - 24 = 426
        // whatever the button's width.
        QCOMPARE(close->mapToScene(QPointF(close->width(), 0)), QPointF(450 - 24, 12));
        QCOMPARE(close->width(), 32.0);

        if (shots) {
            // The picture has to wait until the cover has loaded.
            QTRY_VERIFY(!qml.find(u"headerCover"_s)->property("loading").toBool());
            saveScreenshot(qml.window, u"playlist_sheet_dark"_s, 100, QPoint(440, 400));
            // A small QML item gives C++ a function through which to switch the theme. Dark is set
            // again afterwards so the rest of the test runs in the theme it began with.
            QQuickItem *theme = qml.create("Item { function setDark(dark) { Theme.dark = dark } }");
            QMetaObject::invokeMethod(theme, "setDark", Q_ARG(QVariant, false));
            saveScreenshot(qml.window, u"playlist_sheet_light"_s, 300, QPoint(440, 400));
            QMetaObject::invokeMethod(theme, "setDark", Q_ARG(QVariant, true));
        }

        // A row's album icon opens the album picker above the sheet; without
        // albums its "앨범 만들기" opens the create page, which the sheet
        // does not cover, and back from it the sheet is there again.
        qml.click(qml.find(u"songAlbumButton1"_s));
        QTRY_VERIFY(qml.find(u"albumSelectorModal"_s));
        QCOMPARE(s.overlay.openCount(), 2);
        // This fixture created no album, so the picker offers its create button.
        QTRY_VERIFY(qml.find(u"albumSelectorCreate"_s)->isVisible());
        qml.click(qml.find(u"albumSelectorCreate"_s));
        QTRY_COMPARE(s.router.location(), u"/create-album"_s);
        QTRY_VERIFY(!qml.find(u"albumSelectorModal"_s));
        // The picker is gone but the sheet's request is still open. It is only hidden, along with
        // the scrim, while the create page is on top, which is why the pop below brings the same
        // modal back.
        QCOMPARE(s.overlay.openCount(), 1);
        QVERIFY(!modal->isVisible());
        QVERIFY(!qml.find(u"overlayScrim"_s)->isVisible());
        s.router.pop();
        QTRY_VERIFY(modal->isVisible());
        QVERIFY(qml.find(u"overlayScrim"_s)->isVisible());
        QCOMPARE(s.toast.toastMessage(), QString());
        QQuickItem *row = qml.find(u"songRow0"_s);
        // A tap on the row itself, not on one of its icons, closes the sheet without a toast.
        QTest::mouseClick(&qml.window, Qt::LeftButton, {}, row->mapToScene(QPointF(100, 24)).toPoint());
        QTRY_COMPARE(s.overlay.openCount(), 0);
        QTRY_VERIFY(!qml.find(u"playlistDetailModal"_s));
        QCOMPARE(s.toast.toastMessage(), QString());

        // The close button closes it, and a pull down on the list, past its
        // top, drags it away.
        s.f.clock.advance(6min);
        QVERIFY(s.open(morningCafe));
        QTRY_VERIFY(qml.find(u"songRow1"_s));
        const QPoint from = qml.find(u"songRow1"_s)->mapToScene(QPointF(100, 24)).toPoint();
        QTest::mousePress(&qml.window, Qt::LeftButton, Qt::NoModifier, from);
        // Thirty moves of 10 pixels, 16 ms apart, so the drag grows step by step to 300 as a
        // finger's would instead of jumping there. The list has just opened at its top, so the
        // pull has nothing to scroll back.
        for (int dy = 10; dy <= 300; dy += 10)
            QTest::mouseMove(&qml.window, from + QPoint(0, dy), 16);
        QTest::mouseRelease(&qml.window, Qt::LeftButton, Qt::NoModifier, from + QPoint(0, 300), 16);
        QTRY_COMPARE(s.overlay.openCount(), 0);
        QTRY_VERIFY(!qml.find(u"playlistDetailModal"_s));
        QCOMPARE(s.toast.toastMessage(), QString());

        QVERIFY(s.open(morningCafe));
        QTRY_VERIFY(qml.find(u"sheetCloseButton"_s));
        qml.click(qml.find(u"sheetCloseButton"_s));
        QTRY_COMPARE(s.overlay.openCount(), 0);
        QTRY_VERIFY(!qml.find(u"playlistDetailModal"_s));
        // Checked last so that it covers QML warnings from all the steps above; their text is
        // printed on failure.
        QVERIFY2(qml.warnings.isEmpty(), qPrintable(qml.warnings.join(u'\n')));
    }
};

// Supplies main(). The class with Q_OBJECT lives in this source file and not in a header, so its
// generated moc code has to be included after it.
QTEST_MAIN(TestPlaylistDetail)
#include "tst_playlist_detail.moc"
