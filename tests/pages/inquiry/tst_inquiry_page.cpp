/*
 * Tests the inquiry screen at two levels: most cases drive the controller directly, the later ones
 * load the real QML page on top of it and click, type and turn the wheel. Both levels talk to a
 * development server held by the fixture, so a test can count requests, compare bodies and queue a
 * failing answer. Time comes from the fixture's clock, which moves when a test advances it, so
 * delays are checked to the millisecond without sleeping. A case usually acts, lets the requests
 * settle, and then compares the controller's state, the toast, the overlay or the drawn items.
 */
#include "idle_wait.h"
#include "layout_gaps.h"
#include "qml_fixture.h"
#include "support_screen_fixture.h"

#include "config/app_theme.h"
#include "pages/inquiry/inquiry_controller.h"

#include <QJsonArray>
#include <QQuickItem>
#include <QTest>
#include <QWheelEvent>

#include <cmath>

#include <chrono>
#include <memory>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The address makeScreen hands over by default; tests compare the form's e-mail with it after
// opening and again after a submission.
const QString ownerEmail = u"owner@example.com"_s;
// The first value is the tab switch, the second the pause between an accepted submission and the
// turn to the history. Several tests advance the clock by literal amounts such as 300ms or 999ms +
// 1ms, so a change here has to be carried into them.
const InquiryController::Delays delays{300ms, 1000ms};

// The screen works on the fixture's own toast, overlay and clock. Tests therefore declare the
// fixture first and the screen after it, so that the screen is destroyed while those still exist.
std::unique_ptr<InquiryController> makeScreen(SupportScreenFixture &f, QString email = ownerEmail)
{
    return std::make_unique<InquiryController>(f.notifier, f.toast, f.overlay, f.clock, std::move(email), delays);
}

// Counts from the start of the fixture and is not reset between steps, so tests compare running
// totals: 1, then 2, then 3.
qsizetype listFetches(const SupportScreenFixture &f) { return f.gets(u"/inquiries"_s).size(); }
qsizetype posts(const SupportScreenFixture &f) { return f.server.requestsTo("POST", DevServer::api(u"/inquiries"_s)).size(); }

} // namespace

// Qt Test runs the private slots as test cases, and a slot ending in _data supplies the rows for
// the one it is named after. Each case builds its own fixture, so nothing a case submits or queues
// is left for the next.
class TestInquiryPage : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareScreenTests(); }

    // Opening asks nothing and fills the e-mail once; a tapped history
    // label fetches at the start and at the end of its switch, a swipe once,
    // and the write tab never.
    void historyTabReportsFetch()
    {
        SupportScreenFixture f;
        auto screen = makeScreen(f);
        QCOMPARE(screen->email(), ownerEmail);
        QCOMPARE(screen->selectedCategory(), u"서비스 이용"_s);
        QCOMPARE(screen->currentTab(), 0);
        // A check that nothing was sent must first let pending work finish; otherwise a request
        // still on its way would be missed and the count of 0 would prove nothing.
        idle(f, f.api);
        QCOMPARE(requestsBesideRoundTrips(f.server).size(), 0);

        // The first fetch comes without any clock movement. The second needs the 300ms of the
        // switch to pass, which brings the total to 2.
        screen->tapTab(1);
        QCOMPARE(screen->currentTab(), 1);
        QTRY_COMPARE(listFetches(f), 1);
        f.clock.advance(300ms);
        QTRY_COMPARE(listFetches(f), 2);
        QVERIFY(f.settled());
        QCOMPARE(screen->inquiries()->count(), 2);
        QCOMPARE(screen->historyView(), InquiryController::HistoryView::List);

        // Tapping the tab that is already open and swiping away to the write tab must add nothing,
        // even after another 300ms. The swipe back then adds exactly one, so the total goes from 2
        // to 3.
        screen->tapTab(1);
        screen->swipeTo(0);
        f.clock.advance(300ms);
        screen->swipeTo(1);
        QTRY_COMPARE(listFetches(f), 3);
        QVERIFY(f.settled());
        // A swipe has no second fetch at its end: passing the whole switch time again leaves the
        // total at 3.
        f.clock.advance(delays.tabSwitch);
        idle(f, f.api);
        QCOMPARE(listFetches(f), 3);
        const InquiryItem first = screen->inquiries()->row<InquiryItem>(0);
        QCOMPARE(first.category, u"support"_s);
        QCOMPARE(first.isReplied(), false);
        QCOMPARE(first.dateText(), u"2026.12.08"_s);
    }

    // The history's error view shows only while no inquiry is held; its
    // button asks again.
    void historyErrorOnlyWithoutRows()
    {
        SupportScreenFixture f;
        auto screen = makeScreen(f);
        // The queued error answers one request. The retry further down gets the server's normal
        // list again, which is why the view can go from Error to List.
        f.server.enqueue("GET", DevServer::api(u"/inquiries"_s), DevAnswer::error(500, u"INTERNAL"_s));
        screen->swipeTo(1);
        QTRY_COMPARE(listFetches(f), 1);
        QVERIFY(f.settled());
        QCOMPARE(screen->historyView(), InquiryController::HistoryView::Error);
        screen->retry();
        QTRY_COMPARE(listFetches(f), 2);
        QVERIFY(f.settled());
        QCOMPARE(screen->historyView(), InquiryController::HistoryView::List);
        // The same failure with two rows already held: the view stays on List and the rows are not
        // cleared by the failed fetch.
        f.server.enqueue("GET", DevServer::api(u"/inquiries"_s), DevAnswer::error(500, u"INTERNAL"_s));
        screen->retry();
        QTRY_COMPARE(listFetches(f), 3);
        QVERIFY(f.settled());
        QCOMPARE(screen->historyView(), InquiryController::HistoryView::List);
        QCOMPARE(screen->inquiries()->count(), 2);
    }

    // Empty required fields (after trimming) show the toast and send nothing.
    void requiredFieldsAreChecked_data()
    {
        // The column names and types must match the QFETCH lines of the test, which runs once for
        // each row below.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        QTest::newRow("spaces-only title") << u"   "_s << u"내용"_s;
        QTest::newRow("empty title") << QString() << u"내용"_s;
        // A space, a newline and a tab: the check has to treat all whitespace as blank, not just
        // spaces.
        QTest::newRow("blank content") << u"제목"_s << u" \n\t"_s;
        QTest::newRow("both empty") << QString() << QString();
    }

    void requiredFieldsAreChecked()
    {
        QFETCH(QString, title);
        QFETCH(QString, content);
        SupportScreenFixture f;
        auto screen = makeScreen(f);
        screen->setTitle(title);
        screen->setContent(content);
        // Waits for the submission to finish, so the toast is compared with its final text.
        wait(screen->handleSubmit());
        QCOMPARE(f.toast.toastMessage(), u"모든 필수 항목을 입력해주세요"_s);
        idle(f, f.api);
        QCOMPARE(posts(f), 0);
        // Trimming serves the check and is not written back to the form: a title of three spaces
        // is still three spaces afterwards.
        QCOMPARE(screen->title(), title);
    }

    // The body: the chosen label's code, the trimmed texts, and the e-mail
    // only when one is left after trimming.
    void submissionBody_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QJsonObject>("body");
        // The expected object has no reply_email key at all. The bodies are compared as whole
        // objects, so sending the key with an empty value would fail this row.
        QTest::newRow("other, no e-mail") << u"기타"_s << QString()
                                          << QJsonObject{{u"category"_s, u"etc"_s}, {u"title"_s, u"환불"_s},
                                                         {u"content"_s, u"환불 문의입니다"_s}};
        // Three spaces trim to nothing, so this must give the same kind of body as no e-mail: the
        // key is left out.
        QTest::newRow("spaces for an e-mail") << u"결제/환불"_s << u"   "_s
                                              << QJsonObject{{u"category"_s, u"pricing"_s}, {u"title"_s, u"환불"_s},
                                                             {u"content"_s, u"환불 문의입니다"_s}};
        QTest::newRow("trimmed e-mail") << u"제안/건의"_s << u" me@example.com "_s
                                        << QJsonObject{{u"category"_s, u"recommendation"_s}, {u"title"_s, u"환불"_s},
                                                       {u"content"_s, u"환불 문의입니다"_s},
                                                       {u"reply_email"_s, u"me@example.com"_s}};
        QTest::newRow("unknown label keeps the first") << u""_s << QString()
                                                       << QJsonObject{{u"category"_s, u"usage"_s}, {u"title"_s, u"환불"_s},
                                                                      {u"content"_s, u"환불 문의입니다"_s}};
    }

    void submissionBody()
    {
        QFETCH(QString, label);
        QFETCH(QString, email);
        QFETCH(QJsonObject, body);
        SupportScreenFixture f;
        auto screen = makeScreen(f);
        screen->selectCategory(label);
        // Both texts carry whitespace at their ends that must not reach the body: two spaces
        // before and one after the title, a newline before and two spaces after the content. The
        // space between the content's words stays.
        screen->setTitle(u"  환불 "_s);
        screen->setContent(u"\n환불 문의입니다  "_s);
        screen->setEmail(email);
        wait(screen->handleSubmit());
        QCOMPARE(posts(f), 1);
        // Compares the whole object, so an additional key fails the test as surely as a wrong
        // value.
        QCOMPARE(f.lastBody("POST", u"/inquiries"_s), body);
    }

    // Taken: the toast, the title and content emptied (category and e-mail
    // stay), and one second later the history tab and its list.
    void successTurnsToTheHistoryASecondLater()
    {
        SupportScreenFixture f;
        auto screen = makeScreen(f);
        // Not the category the screen opens with, so the later comparison can tell a kept choice
        // from one reset to the default.
        screen->selectCategory(u"기술 지원"_s);
        screen->setTitle(u"소리가 작아요"_s);
        screen->setContent(u"음량을 올려도 작습니다"_s);
        wait(screen->handleSubmit());
        QCOMPARE(f.toast.toastMessage(), u"문의가 성공적으로 접수되었습니다"_s);
        QCOMPARE(screen->title(), QString());
        QCOMPARE(screen->content(), QString());
        QCOMPARE(screen->selectedCategory(), u"기술 지원"_s);
        QCOMPARE(screen->email(), ownerEmail);
        QCOMPARE(screen->currentTab(), 0);

        // Checks both sides of the limit: at 999ms nothing has changed, and one more millisecond
        // makes the full 1000ms and turns the tab.
        f.clock.advance(999ms);
        idle(f, f.api);
        QCOMPARE(screen->currentTab(), 0);
        QCOMPARE(listFetches(f), 0);
        f.clock.advance(1ms);
        QCOMPARE(screen->currentTab(), 1);
        // At least one fetch is asked for rather than an exact number, because this case is about
        // the list arriving and not about how often a switch asks.
        QTRY_VERIFY(listFetches(f) >= 1);
        QVERIFY(f.settled());
        // The server keeps what was posted: the two inquiries it starts with and the new one make
        // 3, and the new one comes first.
        QCOMPARE(screen->inquiries()->count(), 3);
        QCOMPARE(screen->inquiries()->row<InquiryItem>(0).title, u"소리가 작아요"_s);
    }

    // The screen went within that second: no tab, no fetch.
    void closingWithinTheSecondSwitchesNothing()
    {
        SupportScreenFixture f;
        auto screen = makeScreen(f);
        screen->setTitle(u"제목"_s);
        screen->setContent(u"내용"_s);
        wait(screen->handleSubmit());
        QCOMPARE(posts(f), 1);
        // Halfway through the 1000ms pause the controller is destroyed. The next 2000ms carry the
        // clock well past the moment of the switch, so a delayed step that outlived its screen
        // would show up here as a fetch.
        f.clock.advance(500ms);
        screen.reset();
        f.clock.advance(2000ms);
        idle(f, f.api);
        QCOMPARE(listFetches(f), 0);
    }

    // Refused: the failure toast, the form keeps its text.
    void refusalKeepsTheForm()
    {
        SupportScreenFixture f;
        auto screen = makeScreen(f);
        screen->setTitle(u"제목"_s);
        screen->setContent(u"내용"_s);
        // The server's own message is queued with the error, yet the toast expected below is the
        // screen's fixed text: the server's wording is not shown to the user.
        f.server.enqueue("POST", DevServer::api(u"/inquiries"_s), DevAnswer::error(500, u"INTERNAL"_s, u"서버 오류"_s));
        wait(screen->handleSubmit());
        QCOMPARE(f.toast.toastMessage(), u"문의 등록에 실패했습니다. 다시 시도해주세요."_s);
        QCOMPARE(screen->title(), u"제목"_s);
        QCOMPARE(screen->content(), u"내용"_s);
        // Twice the 1000ms pause, to show that a refused submission has not scheduled the turn to
        // the history.
        f.clock.advance(2000ms);
        QCOMPARE(screen->currentTab(), 0);
    }

    // The detail sheet: the detail's texts and reply; a failed detail opens
    // the row's with no question text; "replied" alone counts as answered.
    void detailSheet()
    {
        SupportScreenFixture f;
        auto screen = makeScreen(f);
        screen->swipeTo(1);
        QVERIFY(f.settled());
        QTRY_COMPARE(screen->inquiries()->count(), 2);
        // The ids are read from the rows, not written out here. Row 1 is the answered inquiry and
        // row 0 the one still waiting; the gap test below relies on the same order.
        const QString answered = screen->inquiries()->row<InquiryItem>(1).inquiryId;
        const QString waiting = screen->inquiries()->row<InquiryItem>(0).inquiryId;

        wait(screen->showDetail(answered));
        QCOMPARE(f.overlay.openCount(), 1);
        OverlayRequest *sheet = f.overlay.topRequest();
        // The ratios are shares of the host's height: in an 800 high host the sheet opens at 800 *
        // 0.85 = 680, which the page tests wait for.
        QCOMPARE(sheet->initialHeightRatio(), 0.85);
        QCOMPARE(sheet->minHeightRatio(), 0.5);
        QCOMPARE(sheet->maxHeightRatio(), 0.95);
        QCOMPARE(sheet->properties().value(u"isReplied"_s).toBool(), true);
        QVERIFY(sheet->properties().value(u"reply"_s).toString().startsWith(u"안녕하세요"_s));
        QCOMPARE(sheet->properties().value(u"dateText"_s).toString(), u"2026.11.25"_s);
        // Closed before the next one opens, so that the count of 1 below stands for the second
        // sheet alone.
        sheet->close();

        // The error is queued for this one inquiry's path, so the list is untouched and the sheet
        // has to be filled from the row already held.
        f.server.enqueue("GET", DevServer::api(u"/inquiries/"_s + waiting), DevAnswer::error(500, u"INTERNAL"_s));
        wait(screen->showDetail(waiting));
        QTRY_COMPARE(f.overlay.openCount(), 1);
        const QVariantMap row = f.overlay.topRequest()->properties();
        QCOMPARE(row.value(u"title"_s).toString(), u"오후마다 음악이 잠깐씩 끊겨요"_s);
        QCOMPARE(row.value(u"category"_s).toString(), u"support"_s);
        QCOMPARE(row.value(u"content"_s).toString(), QString());
        QCOMPARE(row.value(u"reply"_s).toString(), QString());
        QCOMPARE(row.value(u"isReplied"_s).toBool(), false);

        // The screen goes: so does its sheet.
        screen.reset();
        QCOMPARE(f.overlay.openCount(), 0);
    }

    // The category drop-down opens on the theme's colours (the dark ones
    // at every start), with the chosen entry in the primary colour, and
    // takes the entry tapped.
    void categoryDropDownFollowsTheTheme()
    {
        SupportScreenFixture f;
        auto screen = makeScreen(f);
        QmlFixture view;
        QVERIFY(view.create("InquiryPage { width: 450; height: 800 }",
                            {{u"controller"_s, QVariant::fromValue(screen.get())}}));
        QVERIFY(view.ready());
        QQuickItem *field = view.find(u"inquiryCategory"_s);
        view.click(field);
        QObject *popup = field->property("popup").value<QObject *>();
        // A popup counts as opened once its enter transition has ended, so the entries are looked
        // up and their colours read after that, not while it is still appearing.
        QTRY_VERIFY(popup->property("opened").toBool());
        const AppTheme dark = AppTheme::darkTheme();
        QCOMPARE(popup->property("background").value<QQuickItem *>()->property("color").value<QColor>(),
                 dark.surfaceContainer);
        // Entries are found by a fixed prefix followed by their label, so a changed label has to
        // be changed here as well.
        QQuickItem *chosen = view.find(u"inquiryCategoryEntry_서비스 이용"_s);
        QQuickItem *other = view.find(u"inquiryCategoryEntry_기술 지원"_s);
        QVERIFY(chosen && other);
        const auto textColour = [](QQuickItem *entry) {
            return entry->property("contentItem").value<QQuickItem *>()->property("color").value<QColor>();
        };
        QCOMPARE(textColour(chosen), dark.primary);
        QCOMPARE(textColour(other), dark.onSurface);
        saveScreenshot(view.window, u"inquiry_category_open"_s);

        view.click(other);
        QTRY_COMPARE(screen->selectedCategory(), u"기술 지원"_s);
        QTRY_VERIFY(!popup->property("visible").toBool());
        QCOMPARE(field->property("displayText").toString(), u"기술 지원"_s);
        // Messages the view collected while the page ran fail the test and are printed with it,
        // even when all the values above were right.
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join(u'\n')));
    }

    // The wheel over the content field: with nothing to scroll in it, the
    // page scrolls; a text longer than the field scrolls the field.
    void wheelOverTheContentField()
    {
        SupportScreenFixture f;
        auto screen = makeScreen(f);
        QmlFixture view;
        // The page comes back null when it could not be created; the check below then prints the
        // collected warnings as the reason.
        QQuickItem *page = view.create("InquiryPage { width: 450; height: 800 }",
                                       {{u"controller"_s, QVariant::fromValue(screen.get())}});
        QVERIFY2(page, qPrintable(view.warnings.join(u'\n')));
        QVERIFY(view.ready());
        QVERIFY(frameDrawn(view.window));
        QQuickItem *write = view.find(u"inquiryWriteTab"_s);
        QQuickItem *field = view.find(u"inquiryContent"_s)->property("field").value<QQuickItem *>();
        // The box the field shows its text in: the text's own item is as
        // long as the text.
        QQuickItem *box = field->parentItem();
        // Climbs from the text item to the nearest flickable. The class is matched by name because
        // QQuickFlickable is not part of Qt's public C++ headers.
        while (box && !box->inherits("QQuickFlickable"))
            box = box->parentItem();
        // Had the field no flickable of its own, the climb would end at the write tab's, and both
        // halves of the test would be watching the same item.
        QVERIFY(box && box != write);
        // The form must be taller than the tab that shows it; otherwise the page could not scroll
        // and the first half could not succeed.
        QVERIFY(write->property("contentHeight").toReal() > write->height());
        // At the top, the field's padding above its text.
        const qreal boxTop = box->property("contentY").toReal();
        // Three notches down, as a wheel turns: 20 ms apart by the events'
        // times, over the middle of the field.
        ulong time = 1000;
        // The position is worked out anew on each call, since the page may have moved the field in
        // between. An angle delta of -120 is one notch towards the user. The time is captured by
        // reference and keeps rising over both calls: 1020, 1040, 1060, then 1080, 1100, 1120.
        const auto wheel = [&] {
            const QPointF at = box->mapToScene(QPointF(box->width() / 2, box->height() / 2));
            for (int notch = 0; notch < 3; ++notch) {
                QWheelEvent event(at, view.window.mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                                  Qt::NoModifier, Qt::NoScrollPhase, false);
                event.setTimestamp(time += 20);
                QCoreApplication::sendEvent(&view.window, &event);
            }
        };
        // With an empty field the page takes the wheel: the tab's position rises above 0 while the
        // field's stays where it started.
        wheel();
        QTRY_VERIFY(write->property("contentY").toReal() > 0);
        QCOMPARE(box->property("contentY").toReal(), boxTop);

        // Back to the top, with a text longer than the field's eight lines:
        // the field scrolls, the page stays.
        QTRY_VERIFY(!write->property("moving").toBool());
        write->setProperty("contentY", 0);
        QStringList lines;
        for (int i = 1; i <= 30; ++i)
            lines << u"문의 내용 %1"_s.arg(i);
        screen->setContent(lines.join(u'\n'));
        // Waits until the controller's new text has reached the field; the frame after it gives
        // the box its new content height, which the next check reads.
        QTRY_COMPARE(field->property("text").toString(), lines.join(u'\n'));
        QVERIFY(frameDrawn(view.window));
        QVERIFY(box->property("contentHeight").toReal() > box->height());
        wheel();
        QTRY_VERIFY(box->property("contentY").toReal() > boxTop);
        QCOMPARE(write->property("contentY").toReal(), 0.0);
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join(u'\n')));
    }

    // The gaps the screen names, as drawn: the write tab's form (16 apart,
    // 8 under the caption, 24 above the submit button and 16 below it), a
    // history card and both kinds of detail sheet.
    void namedGaps()
    {
        SupportScreenFixture f;
        auto screen = makeScreen(f);
        QmlFixture view;
        QQuickItem *page = view.create("InquiryPage { width: 450; height: 800 }",
                                       {{u"controller"_s, QVariant::fromValue(screen.get())}});
        QVERIFY2(page, qPrintable(view.warnings.join(u'\n')));
        QVERIFY(view.create("OverlayHost { width: 450; height: 800 }",
                            {{u"controller"_s, QVariant::fromValue(&f.overlay)}}));
        QVERIFY(view.ready());
        QVERIFY(frameDrawn(view.window));

        // A row holds a label for the failure message, two object names, the kind of gap and its
        // size in pixels. Top, Left and Bottom measure an inset of the second item inside the
        // first; Below and After measure the space between neighbours.
        const QList<LayoutGap> form{
            {u"inset above the box"_s, u"inquiryWriteTab"_s, u"inquiryInfoBox"_s, LayoutGap::Top, 16},
            {u"inset left of the box"_s, u"inquiryWriteTab"_s, u"inquiryInfoBox"_s, LayoutGap::Left, 16},
            {u"box's inset above the icon"_s, u"inquiryInfoBox"_s, u"inquiryInfoIcon"_s, LayoutGap::Top, 16},
            {u"box's inset left of the icon"_s, u"inquiryInfoBox"_s, u"inquiryInfoIcon"_s, LayoutGap::Left, 16},
            {u"icon to the guide"_s, u"inquiryInfoIcon"_s, u"inquiryGuide"_s, LayoutGap::After, 12},
            {u"box to the caption"_s, u"inquiryInfoBox"_s, u"inquiryCategoryBlock"_s, LayoutGap::Below, 16},
            {u"caption to the drop-down"_s, u"inquiryCategoryCaption"_s, u"inquiryCategory"_s, LayoutGap::Below, 8},
            {u"drop-down to the title"_s, u"inquiryCategoryBlock"_s, u"inquiryTitle"_s, LayoutGap::Below, 16},
            {u"title to the content"_s, u"inquiryTitle"_s, u"inquiryContent"_s, LayoutGap::Below, 16},
            {u"content to the e-mail"_s, u"inquiryContent"_s, u"inquiryEmail"_s, LayoutGap::Below, 16},
            {u"e-mail to the file button"_s, u"inquiryEmail"_s, u"inquiryAttachButton"_s, LayoutGap::Below, 16},
            {u"file button to the submit button"_s, u"inquiryAttachButton"_s, u"inquirySubmit"_s, LayoutGap::Below, 24},
        };
        VERIFY_GAPS(page, form);
        // 16 below the submit button: the end of what the tab scrolls.
        QQuickItem *write = view.find(u"inquiryWriteTab"_s);
        QQuickItem *submit = view.find(u"inquirySubmit"_s);
        // The button's y is relative to its parent, so this sum holds as long as that parent
        // starts at the top of the scrolled content.
        QCOMPARE(write->property("contentHeight").toReal() - (submit->y() + submit->height()), 16.0);

        screen->swipeTo(1);
        QVERIFY(f.settled());
        // The cards are created after the list has arrived, so their number is waited for; the
        // frame drawn next puts them in place for measuring.
        QTRY_COMPARE(allShown(page, u"inquiryCard"_s).size(), 2);
        QVERIFY(frameDrawn(view.window));
        const QList<LayoutGap> card{
            {u"inset above the badge"_s, u"inquiryCard"_s, u"inquiryCardBadge"_s, LayoutGap::Top, 20},
            {u"inset left of the badge"_s, u"inquiryCard"_s, u"inquiryCardBadge"_s, LayoutGap::Left, 20},
            {u"badge's side space"_s, u"inquiryCardBadge"_s, u"inquiryStatusText"_s, LayoutGap::Left, 6},
            {u"badge's space above"_s, u"inquiryCardBadge"_s, u"inquiryStatusText"_s, LayoutGap::Top, 2},
            {u"badge to the category"_s, u"inquiryCardBadge"_s, u"inquiryCardCategory"_s, LayoutGap::After, 8},
            {u"badge line to the title"_s, u"inquiryCardHeadRow"_s, u"inquiryCardTitle"_s, LayoutGap::Below, 8},
            {u"title to the date line"_s, u"inquiryCardTitle"_s, u"inquiryCardDateRow"_s, LayoutGap::Below, 8},
            {u"clock to the date"_s, u"inquiryCardClock"_s, u"inquiryCardDate"_s, LayoutGap::After, 4},
        };
        VERIFY_GAPS(page, card);
        const QList<QQuickItem *> cards = allShown(page, u"inquiryCard"_s);
        QCOMPARE(measuredGap(cards[0], cards[1], LayoutGap::Below), 12.0);

        // The 13 gaps common to both kinds of sheet. The two lists below add what differs, so the
        // answered sheet is checked for 13 + 4 = 17 gaps and the waiting one for 13 + 1 = 14.
        const QList<LayoutGap> sheet{
            {u"handle from the top"_s, u"inquirySheet"_s, u"inquirySheetHandle"_s, LayoutGap::Top, 12},
            {u"handle to the header"_s, u"inquirySheetHandle"_s, u"inquirySheetHeader"_s, LayoutGap::Below, 16},
            {u"header's side space"_s, u"inquirySheet"_s, u"inquirySheetHeader"_s, LayoutGap::Left, 24},
            {u"badge line to the title"_s, u"inquirySheetBadgeRow"_s, u"inquirySheetTitle"_s, LayoutGap::Below, 12},
            {u"title to the date"_s, u"inquirySheetTitle"_s, u"inquirySheetDate"_s, LayoutGap::Below, 4},
            {u"header to the divider"_s, u"inquirySheetHeader"_s, u"inquirySheetDivider"_s, LayoutGap::Below, 16},
            {u"divider to the question"_s, u"inquirySheetDivider"_s, u"inquiryQuestionMarker"_s, LayoutGap::Below, 24},
            {u"question's side space"_s, u"inquirySheet"_s, u"inquiryQuestionMarker"_s, LayoutGap::Left, 24},
            {u"Q to its caption"_s, u"markerBadge"_s, u"markerCaption"_s, LayoutGap::After, 8},
            {u"marker to the question"_s, u"inquiryQuestionMarker"_s, u"inquirySheetContent"_s, LayoutGap::Below, 12},
            {u"question's indent"_s, u"inquiryQuestionMarker"_s, u"inquirySheetContent"_s, LayoutGap::Left, 32},
            {u"confirm's space below"_s, u"inquirySheet"_s, u"inquirySheetConfirm"_s, LayoutGap::Bottom, 24},
            {u"confirm's side space"_s, u"inquirySheet"_s, u"inquirySheetConfirm"_s, LayoutGap::Left, 24},
        };
        const QList<LayoutGap> answered{
            {u"question to the divider"_s, u"inquirySheetContent"_s, u"inquiryReplyDivider"_s, LayoutGap::Below, 24},
            {u"divider to the answer"_s, u"inquiryReplyDivider"_s, u"inquiryAnswerMarker"_s, LayoutGap::Below, 16},
            {u"marker to the answer"_s, u"inquiryAnswerMarker"_s, u"inquiryReplyText"_s, LayoutGap::Below, 12},
            {u"answer's indent"_s, u"inquiryAnswerMarker"_s, u"inquiryReplyText"_s, LayoutGap::Left, 32},
        };
        const QList<LayoutGap> waiting{
            {u"question to the notice"_s, u"inquirySheetContent"_s, u"inquiryWaitingBox"_s, LayoutGap::Below, 24},
        };
        // Row 1 is the answered inquiry and row 0 the waiting one. Pairing the wrong list with a
        // row would look for blocks that its sheet does not show.
        for (const auto &[row, own] : {std::pair{1, answered}, std::pair{0, waiting}}) {
            wait(screen->showDetail(screen->inquiries()->row<InquiryItem>(row).inquiryId));
            QTRY_VERIFY(view.find(u"inquirySheet"_s));
            QQuickItem *shown = view.find(u"inquirySheet"_s);
            // Measuring waits until the sheet has its full height of 680; before that it is still
            // opening.
            QTRY_COMPARE(shown->height(), 800 * 0.85);
            // The columns place their texts at the frame's polish.
            QVERIFY(frameDrawn(view.window));
            // Collects the misfits itself instead of using VERIFY_GAPS, so that the message can
            // say which row's sheet was wrong.
            const QStringList misfits = misfitGaps(shown, sheet + own);
            QVERIFY2(misfits.isEmpty(), qPrintable(u"row %1:\n"_s.arg(row) + misfits.join(u'\n')));
            f.overlay.topRequest()->close();
            // The closing sheet must be gone before the next round; otherwise the lookup by name
            // could return the old one.
            QTRY_VERIFY(!view.find(u"inquirySheet"_s));
        }
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join(u'\n')));
    }

    // The page: the write tab's form, the file button's toast, a submission
    // through the form, the history's cards and a detail sheet with its
    // blocks.
    void pageWritesAndLists()
    {
        SupportScreenFixture f;
        auto screen = makeScreen(f);
        QmlFixture view;
        QQuickItem *page = view.create("InquiryPage { width: 450; height: 800 }",
                                       {{u"controller"_s, QVariant::fromValue(screen.get())}});
        QVERIFY2(page, qPrintable(view.warnings.join(u'\n')));
        QVERIFY(view.create("OverlayHost { width: 450; height: 800 }",
                            {{u"controller"_s, QVariant::fromValue(&f.overlay)}}));
        QVERIFY(view.ready());
        QQuickItem *email = view.find(u"inquiryEmail"_s);
        QCOMPARE(email->property("text").toString(), ownerEmail);
        // Joining and splitting again cuts up a drawn text that itself contains a bar, so its
        // parts can be matched one by one like the other labels.
        const QStringList shown = shownTexts(page).join(u'|').split(u'|');
        for (const QString &text : {u"1:1 문의"_s, u"문의하기"_s, u"문의 내역"_s, u"문의 유형"_s, u"제목"_s,
                                    u"문의 내용"_s, u"답변 받을 이메일 (선택)"_s, u"파일 첨부"_s, u"문의 등록하기"_s})
            QVERIFY2(shown.contains(text), qPrintable(text));
        QCOMPARE(view.find(u"inquiryCategory"_s)->property("displayText").toString(), u"서비스 이용"_s);
        saveScreenshot(view.window, u"inquiry_write"_s);

        view.click(view.find(u"inquiryAttachButton"_s));
        QCOMPARE(f.toast.toastMessage(), u"파일 첨부 기능은 추후 지원 예정입니다"_s);

        QQuickItem *title = view.find(u"inquiryTitle"_s);
        // The click gives the inner field the keyboard focus, without which the typed text would
        // not arrive there.
        view.click(title->property("field").value<QQuickItem *>());
        view.type(u"Sound"_s);
        QTRY_COMPARE(screen->title(), u"Sound"_s);
        QQuickItem *content = view.find(u"inquiryContent"_s);
        view.click(content->property("field").value<QQuickItem *>());
        view.type(u"Too quiet"_s);
        QTRY_COMPARE(screen->content(), u"Too quiet"_s);
        // The button lies below the panel's fold.
        QQuickItem *write = view.find(u"inquiryWriteTab"_s);
        // Content height minus visible height is the largest scroll position, so this puts the end
        // of the form, with the submit button, in view.
        write->setProperty("contentY", write->property("contentHeight").toReal() - write->height());
        QTRY_VERIFY(clickable(view.find(u"inquirySubmit"_s)));
        view.click(view.find(u"inquirySubmit"_s));
        // A click returns nothing to wait on, unlike handleSubmit in the tests above, so the
        // request and what follows from it are polled for.
        QTRY_COMPARE(posts(f), 1);
        QTRY_COMPARE(f.toast.toastMessage(), u"문의가 성공적으로 접수되었습니다"_s);
        QTRY_COMPARE(title->property("text").toString(), QString());
        QCOMPARE(content->property("text").toString(), QString());
        QCOMPARE(email->property("text").toString(), ownerEmail);

        // The full pause after an accepted submission; the tab bar then has to follow the
        // controller to the history.
        f.clock.advance(1000ms);
        QTRY_COMPARE(view.find(u"inquiryTabs"_s)->property("currentIndex").toInt(), 1);
        QVERIFY(f.settled());
        QTRY_COMPARE(allShown(page, u"inquiryCard"_s).size(), 3);
        // The new inquiry is card 0, so the earlier rows have moved down by one: waiting is now
        // card 1 and answered card 2. The list is taken once and used until the end, so nothing in
        // between may rebuild the cards.
        const QList<QQuickItem *> cards = allShown(page, u"inquiryCard"_s);
        QVERIFY(shownTexts(cards[0]).contains(u"처리중"_s));
        // The card shows the category's code, not its label; the form was sent with the initial
        // category, whose code is usage.
        QVERIFY(shownTexts(cards[0]).contains(u"usage"_s));
        QVERIFY(shownTexts(cards[2]).contains(u"답변완료"_s));
        QVERIFY(shownTexts(cards[2]).contains(u"2026.11.25"_s));
        saveScreenshot(view.window, u"inquiry_history"_s);

        // The switch to the history tab slides the pages; click once it is in place.
        QTRY_VERIFY(std::abs(cards[2]->mapToScene(QPointF(0, 0)).x() - page->mapToScene(QPointF(0, 0)).x()) < 40);
        view.click(cards[2]);
        QTRY_VERIFY(view.find(u"inquirySheet"_s));
        QQuickItem *sheet = view.find(u"inquirySheet"_s);
        QTRY_COMPARE(sheet->height(), 800 * 0.85);
        QVERIFY(!allShown(sheet, u"inquiryReplyBlock"_s).isEmpty());
        QVERIFY(allShown(sheet, u"inquiryWaitingNotice"_s).isEmpty());
        QVERIFY(shownTexts(sheet).contains(u"답변 내용"_s));
        saveScreenshot(view.window, u"inquiry_sheet"_s);
        view.click(view.find(u"inquirySheetConfirm"_s));
        // The count falls to 0 before the next card is clicked, so the click lands on the list and
        // not on a sheet still covering it.
        QTRY_COMPARE(f.overlay.openCount(), 0);

        view.click(cards[1]);
        QTRY_VERIFY(view.find(u"inquirySheet"_s));
        // The pointer is fetched again because the first sheet was closed; this one belongs to the
        // waiting inquiry and shows the notice in place of a reply.
        sheet = view.find(u"inquirySheet"_s);
        QTRY_VERIFY(!allShown(sheet, u"inquiryWaitingNotice"_s).isEmpty());
        QVERIFY(allShown(sheet, u"inquiryReplyBlock"_s).isEmpty());
        QVERIFY2(view.warnings.isEmpty(), qPrintable(view.warnings.join(u'\n')));
    }
};

// Supplies main() and runs the class's slots. The moc include after it is needed because the
// Q_OBJECT class is declared in a .cpp file, not in a header.
QTEST_MAIN(TestInquiryPage)
#include "tst_inquiry_page.moc"
