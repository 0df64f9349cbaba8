/*
 * Checks the notices screen in three ways: the controller alone against a scripted server, the
 * function that strips a notice's HTML, and the QML page and sheet drawn in a window. Data runs
 * from a server answer through NoticesController to either its row model or an OverlayRequest,
 * whose properties carry the title, date and body to the sheet. Tests that need a special answer
 * script it on the server before the action that asks for it, then wait for requests to settle
 * before they compare. The tests share no state, as each builds its own fixture.
 */
#include "idle_wait.h"
#include "layout_gaps.h"
#include "qml_fixture.h"
#include "router_view_fixture.h"
#include "support_screen_fixture.h"

#include "config/app_theme.h"
#include "pages/notices/notices_controller.h"
#include "utils/markup.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The detail request's path, built in one place so that the tests which hold, fail or replace an
// answer name the same path for the same id.
QString noticePath(const QString &id) { return DevServer::api(u"/notices/"_s + id); }

} // namespace

// Qt Test runs each private slot as a test, and a slot with a _data partner once per row of that
// partner. Within a test the declaration order matters: the fixture comes first, then the
// controller, then the QML view, so destruction runs the other way and neither the items nor the
// controller outlive what they refer to.
class TestNoticesPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareScreenTests(); }

    // The first frame asks the first page without a search; every
    // keystroke asks again with the field's whole text, unchanged, and the
    // clear button asks without a search.
    void searchesAtEveryKeystroke()
    {
        // No page exists here, so the test calls start() itself, as the page would. What the
        // controller asked is read back from the server's record of query strings, which shows
        // both the number of requests and their order.
        SupportScreenFixture f;
        NoticesController screen(f.notifier, f.overlay);
        screen.start();
        QVERIFY(f.settled());
        QCOMPARE(f.queries(u"/notices"_s), QStringList{u"page=1&limit=20"_s});
        QCOMPARE(screen.notices()->count(), 9);
        QCOMPARE(screen.view(), NoticesController::View::List);
        QCOMPARE(screen.notices()->row<NoticeItem>(0).dateText(), u"2026.12.10"_s);

        // Two searches follow each other with no wait between them. The expected list below holds
        // both, so a delay that merges quick keystrokes, or dropping a search while another is
        // under way, would fail this test.
        screen.search(u"점"_s);
        screen.search(u"점검"_s);
        QVERIFY(f.settled());
        screen.search(QString());
        QVERIFY(f.settled());
        // The leading space must reach the server: the last expected query is "search= 점검", so
        // trimming the text would break the comparison.
        screen.search(u" 점검"_s);
        QVERIFY(f.settled());
        QCOMPARE(f.queries(u"/notices"_s),
                 (QStringList{u"page=1&limit=20"_s, u"page=1&limit=20&search=점"_s, u"page=1&limit=20&search=점검"_s,
                              u"page=1&limit=20"_s, u"page=1&limit=20&search= 점검"_s}));

        // A search that matches nothing must end in the empty view, not in a list with no rows.
        screen.search(u"없는 단어"_s);
        QVERIFY(f.settled());
        QCOMPARE(screen.view(), NoticesController::View::Empty);
    }

    // The sheet opens once the detail has arrived, with the detail's title,
    // date and body; until then the list waits behind the spinner.
    void detailOpensAfterItsAnswer()
    {
        SupportScreenFixture f;
        NoticesController screen(f.notifier, f.overlay);
        screen.start();
        QVERIFY(f.settled());
        // The hold has to be in place before open(), or the answer could arrive before the spinner
        // and the still closed sheet are checked.
        DevHold *hold = f.server.holdNext("GET", noticePath(u"notice-7"_s));
        screen.open(u"notice-7"_s);
        // Waiting for the request to reach the server proves that the detail is really under way,
        // so the two checks below look at the state between question and answer.
        QTRY_VERIFY(hold->hasArrived());
        QCOMPARE(screen.view(), NoticesController::View::Spinner);
        QCOMPARE(f.overlay.openCount(), 0);
        // The title differs from the list's own so that the sheet can be seen to use the detail.
        // The creation time carries an offset on purpose: 01:00 on 5 March at +09:00 is 16:00 UTC
        // on 4 March, hence the expected 2026.03.04. Cutting the date out of the string would give
        // the 5th.
        hold->release(DevAnswer::data(QJsonObject{{u"notice_id"_s, u"notice-7"_s},
                                                  {u"title"_s, u"점검 상세"_s},
                                                  {u"content"_s, u"<p>본문 <img src=\"https://example.com/a.png\"></p>"_s},
                                                  {u"created_at"_s, u"2026-03-05T01:00:00+09:00"_s}}));
        QTRY_COMPARE(f.overlay.openCount(), 1);
        QCOMPARE(screen.view(), NoticesController::View::List);
        OverlayRequest *sheet = f.overlay.topRequest();
        // The sheet's heights are shares of the host's height. In a host 800 high it opens at 560
        // and can be dragged between 320 and 720.
        QCOMPARE(sheet->sheetHeight(), OverlayRequest::SheetHeight::Draggable);
        QCOMPARE(sheet->initialHeightRatio(), 0.7);
        QCOMPARE(sheet->minHeightRatio(), 0.4);
        QCOMPARE(sheet->maxHeightRatio(), 0.9);
        QCOMPARE(sheet->properties().value(u"title"_s).toString(), u"점검 상세"_s);
        QCOMPARE(sheet->properties().value(u"dateText"_s).toString(), u"2026.03.04"_s);
        const QString body = sheet->properties().value(u"body"_s).toString();
        // The body must still be HTML, with its words kept, but the image tag from the answer must
        // already be gone when the request's properties are filled.
        QVERIFY2(body.startsWith(u"<p"_s) && body.contains(u"본문"_s) && !body.contains(u"img"_s), qPrintable(body));
    }

    // The screen goes while its sheet is open: so does the sheet, which
    // refers to the screen's controller.
    void sheetClosesWithTheScreen()
    {
        SupportScreenFixture f;
        // Held by pointer so that the test can destroy the controller at a chosen moment, while
        // the fixture and its overlay live on.
        auto screen = std::make_unique<NoticesController>(f.notifier, f.overlay);
        screen->start();
        QVERIFY(f.settled());
        screen->open(u"notice-7"_s);
        QTRY_COMPARE(f.overlay.openCount(), 1);
        // Closing may delete the request, so a plain pointer could dangle after the reset. The
        // check below accepts both outcomes: the request is gone, or it still exists and is
        // closed.
        QPointer<OverlayRequest> sheet = f.overlay.topRequest();
        screen.reset();
        QCOMPARE(f.overlay.openCount(), 0);
        QVERIFY(!sheet || sheet->isClosed());
    }

    // A failed detail still opens the sheet, from the row, with no body.
    void failedDetailOpensTheRow()
    {
        SupportScreenFixture f;
        NoticesController screen(f.notifier, f.overlay);
        screen.start();
        QVERIFY(f.settled());
        // Only the detail request fails. The list was fetched before, so its row still has a title
        // and a date to show, and those are what the sheet must fall back to.
        f.server.enqueue("GET", noticePath(u"notice-8"_s), DevAnswer::error(500, u"INTERNAL"_s));
        screen.open(u"notice-8"_s);
        QTRY_COMPARE(f.overlay.openCount(), 1);
        const QVariantMap properties = f.overlay.topRequest()->properties();
        QCOMPARE(properties.value(u"title"_s).toString(), u"[필독] 서비스 이용약관 개정 안내"_s);
        QCOMPARE(properties.value(u"dateText"_s).toString(), u"2026.11.20"_s);
        QCOMPARE(properties.value(u"body"_s).toString(), QString());
    }

    // The screen went while the detail was under way: no sheet.
    void noSheetAfterTheScreenWent()
    {
        SupportScreenFixture f;
        auto screen = std::make_unique<NoticesController>(f.notifier, f.overlay);
        screen->start();
        QVERIFY(f.settled());
        DevHold *hold = f.server.holdNext("GET", noticePath(u"notice-6"_s));
        screen->open(u"notice-6"_s);
        QTRY_VERIFY(hold->hasArrived());
        // The controller is destroyed between the request's arrival and its answer, so the late
        // answer finds no screen.
        screen.reset();
        hold->release(DevAnswer::data(QJsonObject{{u"notice_id"_s, u"notice-6"_s}, {u"title"_s, u"제목"_s}}));
        QVERIFY(f.settled());
        // Checking that something does not happen needs time to pass: the released answer must be
        // handled first, or a count of 0 would only mean that it had not been read yet.
        idle(f, f.api);
        QCOMPARE(f.overlay.openCount(), 0);
    }

    // Whatever would load from elsewhere or lead off the web goes; the text
    // and its styles stay, and links take the sheet's colour (no row sets
    // one of its own).
    void bodyLosesWhatWouldLoad_data()
    {
        // The columns are the HTML as a server might send it, the plain text that must remain, and
        // the link targets that must remain, in document order. The fetching slot relies on these
        // names and types.
        QTest::addColumn<QString>("html");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("links");
        // A named empty list gives the stream operator the exact type of the links column.
        const QStringList none;
        QTest::newRow("plain") << u"<p>안내 <b>굵게</b> <a href=\"https://a.example\">링크</a></p>"_s
                               << u"안내 굵게 링크"_s << QStringList{u"https://a.example"_s};
        QTest::newRow("remote image") << u"<p>a<img src=\"http://127.0.0.1:9/x.png\" width=10>b</p>"_s << u"ab"_s
                                      << none;
        QTest::newRow("upper-case image, self-closed") << u"a<IMG SRC='https://x.example/y.png'/>b"_s << u"ab"_s
                                                       << none;
        // A tag may run over several lines, so a match that stops at a line break would miss this
        // one.
        QTest::newRow("image over lines") << u"a<img\nsrc=\"https://x.example/y.png\"\n>b"_s << u"ab"_s << none;
        // A data picture loads nothing from elsewhere, yet it goes like other images.
        QTest::newRow("picture as data") << u"a<img src=\"data:image/png;base64,iVBORw0KGgo=\">b"_s << u"ab"_s
                                         << none;
        QTest::newRow("style sheet link") << u"<link rel=\"stylesheet\" href=\"https://x.example/s.css\"><p>a</p>"_s
                                          << u"a"_s << none;
        // The expected text is just "a": the style sheet's own source must not turn into visible
        // words when its import is removed.
        QTest::newRow("imported style sheet")
            << u"<style>@import url(https://x.example/s.css); p { font-weight: bold }</style><p>a</p>"_s << u"a"_s
            << none;
        QTest::newRow("table background") << u"<table background=\"https://x.example/b.png\"><tr><td>a</td></tr></table>"_s
                                           << u"a"_s << none;
        QTest::newRow("cell background")
            << u"<table><tr><td background=\"https://x.example/b.png\">a</td></tr></table>"_s << u"a"_s << none;
        QTest::newRow("css url") << u"<p style=\"background-image: url(https://x.example/b.png)\">a</p>"_s << u"a"_s
                                 << none;
        // The style sits on a span inside the paragraph, so cleaning only block elements would not
        // be enough.
        QTest::newRow("css url on a word")
            << u"<p>a <span style=\"background-image: url(https://x.example/b.png)\">b</span></p>"_s << u"a b"_s
            << none;
        // Only the link goes. Its words stay in the sentence, and the list of links must come out
        // empty.
        QTest::newRow("script link") << u"<p><a href=\"javascript:alert(1)\">눌러</a> 보세요</p>"_s
                                     << u"눌러 보세요"_s << none;
        // The scheme decides: of two links side by side the file one loses its target and the http
        // one keeps it, while the words of both stay.
        QTest::newRow("file and web links")
            << u"<a href=\"file:///etc/passwd\">파일</a> <a href=\"http://lumomusic.example/\">웹</a>"_s
            << u"파일 웹"_s << QStringList{u"http://lumomusic.example/"_s};
        QTest::newRow("entity") << u"<p>R&amp;B</p>"_s << u"R&B"_s << none;
        // The paragraph that held only the picture must go with it. If it stayed empty, the text
        // would read "a", a blank line, "b" instead of "a\nb".
        QTest::newRow("a picture's own paragraph goes")
            << u"<p>a</p><p><img src=\"https://x.example/y.png\"></p><p>b</p>"_s << u"a\nb"_s << none;
        QTest::newRow("a picture in a table cell")
            << u"<table><tr><td><img src=\"https://x.example/y.png\"></td><td>b</td></tr></table>"_s << u"b"_s << none;
        // A lone "<" followed by a space is text. Taking it for the start of a tag would swallow
        // "2," up to the next ">".
        QTest::newRow("a bracket in the text") << u"<p>1 < 2, <b>3</b></p>"_s << u"1 < 2, 3"_s << none;
        // The link element has no content, so removing it must not take the paragraph that
        // follows, even when it is written in capitals and closed with a slash.
        QTest::newRow("style sheet link closed, text after")
            << u"<p>a</p><LINK href=\"https://x.example/s.css\"/><p>b</p>"_s << u"a\nb"_s << none;
    }

    // Checks each row twice: the cleaned markup must not contain certain words, and the document
    // Qt builds from it must have the expected text, links and bold.
    void bodyLosesWhatWouldLoad()
    {
        QFETCH(QString, html);
        QFETCH(QString, text);
        QFETCH(QStringList, links);
        const QString clean = richTextWithoutRemoteParts(html);
        // The search runs over the whole markup in any letter case, visible text included, so a
        // new row whose words contain one of these, such as "background", would fail here.
        // "color:" is in the list because a colour set in the markup would override the sheet's
        // link colour.
        for (const QString &word : {u"img"_s, u"url("_s, u"background"_s, u"<link"_s, u"@import"_s, u"javascript"_s,
                                    u"file:"_s, u"data:"_s, u"color:"_s})
            QVERIFY2(!clean.contains(word, Qt::CaseInsensitive), qPrintable(clean));
        // Read back as the sheet reads it: the same text, only web links.
        QTextDocument shown;
        shown.setHtml(clean);
        // Trimming drops line breaks at the ends, such as the one an empty table cell leaves
        // before "b".
        QCOMPARE(shown.toPlainText().trimmed(), text);
        QStringList found;
        bool bold = false;
        // Formats belong to fragments, runs of equally formatted text within a block, so both
        // levels are walked. A link whose words had mixed formats would be split into several
        // fragments and be listed more than once.
        for (QTextBlock block = shown.begin(); block.isValid(); block = block.next()) {
            for (auto it = block.begin(); !it.atEnd(); ++it) {
                const QTextCharFormat format = it.fragment().charFormat();
                QVERIFY(!format.isImageFormat());
                if (format.isAnchor())
                    found << format.anchorHref();
                bold = bold || (it.fragment().text() == u"굵게" && format.fontWeight() == QFont::Bold);
            }
        }
        QCOMPARE(found, links);
        // Bold is looked for only on the word the plain row marks; the other rows must yield
        // false. This shows that cleaning keeps formatting and does not reduce the body to bare
        // text.
        QCOMPARE(bold, html.contains(u"<b>굵게</b>"_s));
    }

    // A link in a notice's body is drawn and leads nowhere: a click on its
    // words reaches the text and opens nothing, also where the platform
    // has a browser.
    void bodyLinksOpenNothing()
    {
        RouterViewFixture f;
        // The registry takes ownership of the opener, and the test keeps the returned pointer to
        // see at the end whether a URL was passed to it.
        OpenedUrls *browser = f.platform.registry.add<UrlOpener>(std::make_unique<OpenedUrls>(), u"OpenedUrls"_s);
        f.skipWelcome();
        f.signInAsStore1234();
        f.server.route("GET", noticePath(u"notice-7"_s), [](const DevRequest &) {
            return DevAnswer::data(QJsonObject{
                {u"notice_id"_s, u"notice-7"_s},
                {u"title"_s, u"안내"_s},
                {u"content"_s, u"<p><a href=\"https://lumomusic.example/guide\">자세히 보기 자세히 보기</a></p>"_s},
                {u"created_at"_s, u"2026-12-10T01:00:00Z"_s},
            });
        });
        QmlFixture view;
        // The page gets the container here, not a ready controller as in the tests below, so it
        // runs with the app's own services, including the opener registered above.
        QQuickItem *page = view.create("NoticesPage { width: 450; height: 800 }",
                                       {{u"container"_s, QVariant::fromValue(f.container.get())}});
        QVERIFY2(page, qPrintable(view.warnings.join(u'\n')));
        QVERIFY(view.create("OverlayHost { width: 450; height: 800 }",
                            {{u"controller"_s, QVariant::fromValue(&f.overlay())}}));
        QVERIFY(view.ready());
        QTRY_VERIFY(!allShown(page, u"noticeRow"_s).isEmpty());
        view.click(allShown(page, u"noticeRow"_s).first());
        QTRY_VERIFY(view.find(u"noticeSheet"_s));
        // Waits for the full height, 800 × 0.7 = 560, so that the body does not move between
        // finding a point on the link and clicking it.
        QTRY_COMPARE(view.find(u"noticeSheet"_s)->height(), 800 * 0.7);
        QQuickItem *body = view.find(u"noticeBody"_s);
        QTRY_VERIFY(body->height() > 0);

        // A point on the link's words, as the text finds them.
        const auto linkAt = [body](QPointF at) {
            // The body is known here only as a QQuickItem, so its linkAt is called by name through
            // the meta object.
            QString link;
            QMetaObject::invokeMethod(body, "linkAt", Q_RETURN_ARG(QString, link), Q_ARG(qreal, at.x()),
                                      Q_ARG(qreal, at.y()));
            return link;
        };
        // A negative x means not found yet and keeps both loops running.
        QPointF onLink(-1, -1);
        // Scans the body in steps of 2 and takes a point 6 to the right of and 2 below the first
        // hit, provided that it is on the link too. A first hit at (1, 3) gives (7, 5), which lies
        // inside the words and not on their edge, where rounding to whole pixels could miss.
        for (qreal y = 1; y < body->height() && onLink.x() < 0; y += 2) {
            for (qreal x = 1; x < body->width() && onLink.x() < 0; x += 2) {
                if (!linkAt(QPointF(x, y)).isEmpty() && !linkAt(QPointF(x + 6, y + 2)).isEmpty())
                    onLink = QPointF(x + 6, y + 2);
            }
        }
        QVERIFY(onLink.x() >= 0);
        QCOMPARE(linkAt(onLink), u"https://lumomusic.example/guide"_s);
        QSignalSpy clicked(body, SIGNAL(linkActivated(QString)));
        QTest::mouseClick(&view.window, Qt::LeftButton, Qt::NoModifier, body->mapToScene(onLink).toPoint());
        // Proves that the click really hit the link. Without it, a click beside the words would
        // also leave the opener's list empty and the test would pass for the wrong reason.
        QCOMPARE(clicked.size(), 1);
        QVERIFY(browser->opened.isEmpty());
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join(u'\n')));
    }

    // The body's links take the theme's primary colour (here the dark
    // theme's), not rich text's own dark blue.
    void bodyLinksTakeThePrimaryColour()
    {
        QmlFixture view;
        QVERIFY(view.ready());
        QQuickItem *sheet = view.create("NoticeDetailSheet { width: 450; height: 600; title: \"안내\"\n"
                                        "  body: \"<p><a href='https://lumomusic.example/a'>자세히 보기 자세히 보기</a></p>\" }");
        QVERIFY2(sheet, qPrintable(view.warnings.join(u'\n')));
        QQuickItem *body = view.find(u"noticeBody"_s);
        QVERIFY(body);
        QTRY_VERIFY(body->height() > 0);
        const QColor primary = AppTheme::darkTheme().primary;
        // Counts the pixels in the body's box whose red, green and blue differ from the given
        // colour by less than 40 in sum: 10 + 10 + 10 counts, 15 + 15 + 15 does not. The margin
        // allows for smoothed glyph edges. Scene coordinates serve directly as pixel positions,
        // which needs a window drawn at a scale of 1.
        const auto countNear = [&](const QColor &colour) {
            const QImage grab = view.window.grabWindow();
            const QRect box = body->mapRectToScene(QRectF(0, 0, body->width(), body->height())).toRect();
            int count = 0;
            for (int y = box.top(); y <= box.bottom(); ++y) {
                for (int x = box.left(); x <= box.right(); ++x) {
                    const QColor c = grab.pixelColor(x, y);
                    if (std::abs(c.red() - colour.red()) + std::abs(c.green() - colour.green())
                            + std::abs(c.blue() - colour.blue()) < 40)
                        ++count;
                }
            }
            return count;
        };
        // Each try grabs the window anew, so the check also waits for the text to be drawn. More
        // than 20 pixels are asked for, so that a few stray matches do not pass.
        QTRY_VERIFY2(countNear(primary) > 20, qPrintable(QString::number(countNear(primary))));
    }

    // The gaps the screen names, as drawn: the search field's inset, a
    // pinned row's insets and lines, and the detail sheet.
    void namedGaps()
    {
        SupportScreenFixture f;
        NoticesController screen(f.notifier, f.overlay);
        QmlFixture view;
        QQuickItem *page = view.create("NoticesPage { width: 450; height: 800 }",
                                       {{u"controller"_s, QVariant::fromValue(&screen)}});
        QVERIFY2(page, qPrintable(view.warnings.join(u'\n')));
        // The sheet is drawn by an OverlayHost and not by the page, so tests that open it need
        // this second item, bound to the same overlay the controller uses.
        QVERIFY(view.create("OverlayHost { width: 450; height: 800 }",
                            {{u"controller"_s, QVariant::fromValue(&f.overlay)}}));
        QVERIFY(view.ready());
        QVERIFY(f.settled());
        QTRY_VERIFY(!allShown(page, u"noticeRow"_s).isEmpty());
        // Positions are measured only after a frame has been drawn, as layouts may not have placed
        // their items before.
        QVERIFY(frameDrawn(view.window));
        // Each entry holds a label for the failure message, the object names of two items, the
        // side to measure and the expected distance.
        const QList<LayoutGap> screenGaps{
            {u"search below the bar"_s, u"appScaffoldTopBar"_s, u"noticeSearch"_s, LayoutGap::Below, 16},
            {u"search's left inset"_s, u"noticesPage"_s, u"noticeSearch"_s, LayoutGap::Left, 16},
            {u"search's right inset"_s, u"noticesPage"_s, u"noticeSearch"_s, LayoutGap::Right, 16},
            {u"search to the list"_s, u"noticeSearch"_s, u"noticeList"_s, LayoutGap::Below, 16},
        };
        VERIFY_GAPS(page, screenGaps);
        // The first row is pinned.
        QQuickItem *row = allShown(page, u"noticeRow"_s).first();
        const QList<LayoutGap> rowGaps{
            {u"inset above"_s, u"noticeRow"_s, u"noticeLines"_s, LayoutGap::Top, 8},
            {u"inset left"_s, u"noticeRow"_s, u"noticeLines"_s, LayoutGap::Left, 20},
            {u"inset below"_s, u"noticeLines"_s, u"noticeDivider"_s, LayoutGap::Below, 8},
            {u"arrow's inset right"_s, u"noticeRow"_s, u"noticeArrow"_s, LayoutGap::Right, 20},
            {u"pin to the title"_s, u"noticePin"_s, u"noticeTitle"_s, LayoutGap::After, 6},
            {u"title line to the second"_s, u"noticeTitleLine"_s, u"noticeMetaLine"_s, LayoutGap::Below, 4},
            {u"badge to the date"_s, u"noticeCategory"_s, u"noticeDate"_s, LayoutGap::After, 8},
        };
        // Measured from within one row, because the rows share the same object names and a search
        // from the page could pair items of different rows.
        VERIFY_GAPS(row, rowGaps);

        view.click(row);
        QTRY_VERIFY(view.find(u"noticeSheet"_s));
        QQuickItem *sheet = view.find(u"noticeSheet"_s);
        // The sheet must have reached its opening height before its gaps are measured, above all
        // those of the confirm button, which count from the bottom.
        QTRY_COMPARE(sheet->height(), 800 * 0.7);
        QVERIFY(frameDrawn(view.window));
        const QList<LayoutGap> sheetGaps{
            {u"handle from the top"_s, u"noticeSheet"_s, u"noticeSheetHandle"_s, LayoutGap::Top, 12},
            {u"handle to the title"_s, u"noticeSheetHandle"_s, u"noticeSheetTitle"_s, LayoutGap::Below, 24},
            {u"title's side space"_s, u"noticeSheet"_s, u"noticeSheetTitle"_s, LayoutGap::Left, 24},
            {u"title to the date"_s, u"noticeSheetTitle"_s, u"noticeSheetDate"_s, LayoutGap::Below, 8},
            {u"date to the body"_s, u"noticeSheetDate"_s, u"noticeBody"_s, LayoutGap::Below, 20},
            {u"confirm's space below"_s, u"noticeSheet"_s, u"noticeSheetConfirm"_s, LayoutGap::Bottom, 24},
            {u"confirm's side space"_s, u"noticeSheet"_s, u"noticeSheetConfirm"_s, LayoutGap::Left, 24},
        };
        VERIFY_GAPS(sheet, sheetGaps);
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join(u'\n')));
    }

    // A long category is cut in its badge; the date beside it stays whole,
    // inside the row, 8 after the badge.
    void longCategoryKeepsTheDate()
    {
        SupportScreenFixture f;
        const QJsonObject notice{
            {u"notice_id"_s, u"notice-long"_s},
            {u"title"_s, u"안내"_s},
            {u"category"_s, u"maintenance-and-service-update-for-every-store-in-every-region-of-the-country"_s},
            {u"is_pinned"_s, false},
            {u"created_at"_s, u"2026-12-10T01:00:00Z"_s},
        };
        // Replaces the server's list with this single notice, so that the one row found below is
        // the one with the long category. The pagination says one page of one, which matches the
        // data.
        f.server.route("GET", DevServer::api(u"/notices"_s), [notice](const DevRequest &) {
            const QJsonObject pagination{{u"page"_s, 1}, {u"limit"_s, 20}, {u"total"_s, 1}, {u"total_pages"_s, 1}};
            return DevAnswer::json(200, QJsonObject{{u"data"_s, QJsonArray{notice}}, {u"pagination"_s, pagination}});
        });
        NoticesController screen(f.notifier, f.overlay);
        QmlFixture view;
        QQuickItem *page = view.create("NoticesPage { width: 450; height: 800 }",
                                       {{u"controller"_s, QVariant::fromValue(&screen)}});
        QVERIFY2(page, qPrintable(view.warnings.join(u'\n')));
        QVERIFY(view.ready());
        QVERIFY(f.settled());
        QTRY_COMPARE(allShown(page, u"noticeRow"_s).size(), 1);
        QVERIFY(frameDrawn(view.window));
        QQuickItem *row = allShown(page, u"noticeRow"_s).first();
        QQuickItem *date = QmlFixture::find(row, u"noticeDate"_s);
        QQuickItem *category = QmlFixture::find(row, u"noticeCategoryText"_s);
        QCOMPARE(date->property("text").toString(), u"2026.12.10"_s);
        QVERIFY(sceneBox(date).right() <= sceneBox(QmlFixture::find(row, u"noticeLines"_s)).right());
        QVERIFY(sceneBox(date).right() <= sceneBox(row).right());
        QVERIFY(!date->property("truncated").toBool());
        // A width equal to the implicit width means that the date has all the room its text asks
        // for. Together with the truncated check on the category, this shows which of the two
        // gives way.
        QCOMPARE(date->width(), date->implicitWidth());
        QVERIFY(category->property("truncated").toBool());
        QCOMPARE(measuredGap(QmlFixture::find(row, u"noticeCategory"_s), date, LayoutGap::After), 8.0);
        saveScreenshot(view.window, u"notices_long_category"_s);
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join(u'\n')));
    }

    // The page: the rows with the pin marker, the category badge and the
    // date; a tapped row's sheet shows the notice's body without fetching
    // its image.
    void pageShowsTheRowsAndTheSheet()
    {
        SupportScreenFixture f;
        // The picture's address is on the test's own server, so an attempt to load it would appear
        // among the recorded requests.
        const QString image = f.server.rootUrl().toString() + u"/remote.png"_s;
        f.server.route("GET", noticePath(u"notice-7"_s), [image](const DevRequest &) {
            return DevAnswer::data(QJsonObject{
                {u"notice_id"_s, u"notice-7"_s},
                {u"title"_s, u"연말 정기 점검 안내"_s},
                {u"content"_s, u"<p>12월 28일 새벽 2시부터 4시까지 <b>정기 점검</b>이 있습니다.</p><p><img src=\""_s + image
                                   + u"\"></p><p><a href=\"https://lumomusic.example/maintenance\">자세히 보기</a></p>"_s},
                {u"created_at"_s, u"2026-12-10T01:00:00Z"_s},
            });
        });
        NoticesController screen(f.notifier, f.overlay);
        QmlFixture view;
        QQuickItem *page = view.create("NoticesPage { width: 450; height: 800 }",
                                       {{u"controller"_s, QVariant::fromValue(&screen)}});
        QVERIFY2(page, qPrintable(view.warnings.join(u'\n')));
        QVERIFY(view.create("OverlayHost { width: 450; height: 800 }",
                            {{u"controller"_s, QVariant::fromValue(&f.overlay)}}));
        QVERIFY(view.ready());
        // Waits for the first request itself before settled(), which could already be true while
        // the page has asked nothing. The test never calls start(), so this also shows that the
        // page does so, and only once.
        QTRY_COMPARE(f.gets(u"/notices"_s).size(), 1);
        QVERIFY(f.settled());
        // The server has nine notices, but only the rows that fit the window need to be shown, so
        // the test asks for at least six.
        QTRY_VERIFY(allShown(page, u"noticeRow"_s).size() >= 6);
        const QList<QQuickItem *> rows = allShown(page, u"noticeRow"_s);
        // Two pinned rows followed by one without a marker: this checks both that the pin shows
        // and that it stays hidden where it does not belong.
        QVERIFY(!allShown(rows[0], u"noticePin"_s).isEmpty());
        QVERIFY(!allShown(rows[1], u"noticePin"_s).isEmpty());
        QVERIFY(allShown(rows[2], u"noticePin"_s).isEmpty());
        QVERIFY(shownTexts(rows[0]).contains(u"maintenance"_s));
        QVERIFY(shownTexts(rows[0]).contains(u"2026.12.10"_s));
        QVERIFY(shownTexts(rows[1]).contains(u"[필독] 서비스 이용약관 개정 안내"_s));
        saveScreenshot(view.window, u"notices"_s);

        view.click(rows[0]);
        QTRY_VERIFY(view.find(u"noticeSheet"_s));
        QQuickItem *sheet = view.find(u"noticeSheet"_s);
        QTRY_COMPARE(sheet->height(), 800 * 0.7);
        QVERIFY(shownTexts(sheet).contains(u"연말 정기 점검 안내"_s));
        QVERIFY(shownTexts(sheet).contains(u"2026.12.10"_s));
        QQuickItem *body = view.find(u"noticeBody"_s);
        const QString rendered = body->property("text").toString();
        QVERIFY(rendered.contains(u"정기 점검"_s));
        // The one body rule: no margins, the body size, line height 1.6.
        QVERIFY2(rendered.contains(u"body { margin: 0; padding: 0; font-size: "_s) && rendered.contains(u"line-height: 160%"_s),
                 qPrintable(rendered));
        // Whatever the body asked for has been asked for once a picture of
        // the test's own has come through the same engine.
        QVERIFY(QmlFixture::pictureRoundTrip(view.engine, QUrl(f.server.rootUrl().toString() + u"/covers/after-the-body?w=4"_s)));
        // An empty result means something only after the round trip above, which gave a picture
        // load from the body the time to reach the server.
        QVERIFY(f.server.requestsTo("GET", u"/remote.png"_s).isEmpty());
        saveScreenshot(view.window, u"notice_sheet"_s);

        // The confirm button must close the request in the overlay itself, not just hide the
        // sheet.
        view.click(view.find(u"noticeSheetConfirm"_s));
        QTRY_COMPARE(f.overlay.openCount(), 0);
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join(u'\n')));
    }
};

// Supplies main() with the application object that windows need. The moc file is included after it
// because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(TestNoticesPage)
#include "tst_notices_page.moc"
