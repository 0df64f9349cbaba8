/*
 * Runs a SupportNotifier against the loopback server and follows the states it publishes while
 * notices, FAQ entries and inquiries are read and new inquiries are sent. SupportFixture signs in
 * and then collects every published state, so a test can look at the step where a flag is up as
 * well as at the result. Failures come from answers scripted with enqueue(); overlapping calls are
 * put in a chosen order with holdNext() and release(). The later tests rest on this, checking that
 * an answer overtaken by a newer search or by a reset changes nothing.
 */
#include "auth_fixture.h"
#include "log_capture.h"
#include "task_wait.h"

#include "providers/support_notifier.h"
#include "services/api/api_exception.h"
#include "services/support/support_service.h"

#include <QJsonArray>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The support state of a user signed in on the loopback server.
struct SupportFixture : AuthFixture {
    SupportFixture()
    {
        wait(service.verifyDeviceCode(u"1234"_s));
        // Recording starts after the sign-in. The signal carries the previous and the current
        // state, and only the current one is kept. The notifier is also the context object, so the
        // connection ends with it.
        QObject::connect(&notifier, &SupportNotifier::stateChanged, &notifier,
                         [this](const SupportState &, const SupportState &current) { published << current; });
    }

    SupportService support{api};
    SupportNotifier notifier{support};
    QList<SupportState> published;

    // Refers to the notifier's live state, so a test that compares before and after has to take a
    // copy, as with before and settled.
    const SupportState &state() const { return notifier.state(); }
    static QString notices() { return DevServer::api(u"/notices"_s); }
};

// Id and title are enough for a row to be accepted; the tests below show such rows in the list.
QJsonObject noticeRow(const QString &id, const QString &title)
{
    return {{u"notice_id"_s, id}, {u"title"_s, title}};
}

DevAnswer noticeList(const QString &id, const QString &title)
{
    return DevAnswer::json(200, QJsonObject{{u"data"_s, QJsonArray{noticeRow(id, title)}}});
}

QStringList titles(const QList<NoticeItem> &notices)
{
    QStringList list;
    for (const NoticeItem &notice : notices)
        list << notice.title;
    return list;
}

const QString createFailed = u"문의 등록에 실패했습니다. 다시 시도해주세요."_s;

} // namespace

class TestSupportNotifier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fetchesEveryList()
    {
        SupportFixture f;
        wait(f.notifier.fetchNotices());
        // One operation publishes twice: first with the loading flag raised, then with the result
        // and the flag lowered in the same change.
        QCOMPARE(f.published.size(), 2);
        QVERIFY(f.published.first().isLoading && !f.published.last().isLoading);
        QCOMPARE(f.state().notices.size(), 9);
        QCOMPARE(f.state().noticesPagination->total, 9);
        QCOMPARE(f.notifier.notices().first().isPinned, true);

        wait(f.notifier.fetchFaq(u"support"_s));
        QCOMPARE(f.state().faqItems.size(), 3);
        QCOMPARE(f.server.requests().last().query.toString(), u"category=support"_s);
        // An empty category is left out of the query altogether instead of being sent as an empty
        // value, and the server then returns all 13 entries instead of 3.
        wait(f.notifier.fetchFaq(QString()));
        QCOMPARE(f.state().faqItems.size(), 13);
        QVERIFY(f.server.requests().last().query.isEmpty());

        wait(f.notifier.fetchInquiries());
        QCOMPARE(f.notifier.inquiries().size(), 2);
        QVERIFY(f.state().inquiriesPagination.has_value());

        // A detail reaches the caller in two ways, as the returned value and as the selected item
        // in the state; both must be equal.
        const std::optional<NoticeDetailResponse> notice = wait(f.notifier.getNotice(u"notice-8"_s));
        QVERIFY(notice && notice->content.startsWith(u"<p>"_s));
        QCOMPARE(f.state().selectedNotice, notice);
        const std::optional<InquiryDetailResponse> inquiry = wait(f.notifier.getInquiry(u"inquiry-user-1234-1"_s));
        QVERIFY(inquiry && inquiry->isReplied());
        QCOMPARE(f.state().selectedInquiry, inquiry);
        QVERIFY(!f.state().isLoading);
        QCOMPARE(f.state().errorMessage, std::nullopt);
    }

    // A failure keeps what was there, lowers the flag in the same change and
    // says why: an ApiException's own text, anything else the fixed one.
    void failureKeepsThePrevious_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("apiFailure");
        QTest::addColumn<QString>("message"); // empty: the server error's own text
        QTest::addColumn<QString>("log");

        // Each of the five reads has two rows: a server error, and a successful answer whose data
        // cannot be read. They differ in the text shown and in the log prefix. The notice list and
        // the notice detail share this one text.
        const QString noticesText = u"공지사항을 불러올 수 없습니다."_s;
        QTest::newRow("notices, data an object") << u"notices"_s << false << noticesText << u"공지사항 조회 에러: "_s;
        QTest::newRow("notices, server error") << u"notices"_s << true << QString() << u"공지사항 조회 API 에러: "_s;
        QTest::newRow("faq, bad row") << u"faq"_s << false << u"FAQ를 불러올 수 없습니다."_s << u"FAQ 조회 에러: "_s;
        QTest::newRow("faq, server error") << u"faq"_s << true << QString() << u"FAQ 조회 API 에러: "_s;
        QTest::newRow("inquiries, bad row") << u"inquiries"_s << false << u"문의 내역을 불러올 수 없습니다."_s
                                            << u"문의 내역 에러: "_s;
        QTest::newRow("inquiries, server error") << u"inquiries"_s << true << QString() << u"문의 내역 API 에러: "_s;
        QTest::newRow("notice detail, bad data") << u"notice"_s << false << noticesText << u"공지사항 상세 에러: "_s;
        QTest::newRow("notice detail, server error") << u"notice"_s << true << QString() << u"공지사항 상세 API 에러: "_s;
        QTest::newRow("inquiry detail, bad data") << u"inquiry"_s << false << u"문의 내용을 불러올 수 없습니다."_s
                                                  << u"문의 상세 에러: "_s;
        QTest::newRow("inquiry detail, server error") << u"inquiry"_s << true << QString() << u"문의 상세 API 에러: "_s;
    }
    void failureKeepsThePrevious()
    {
        QFETCH(QString, call);
        QFETCH(bool, apiFailure);
        QFETCH(QString, message);
        QFETCH(QString, log);
        SupportFixture f;
        // Fills all three lists and both selections first, so that a failure which wiped any of
        // them would show in the comparison with before.
        wait(f.notifier.fetchNotices());
        wait(f.notifier.fetchFaq());
        wait(f.notifier.fetchInquiries());
        wait(f.notifier.getNotice(u"notice-1"_s));
        wait(f.notifier.getInquiry(u"inquiry-user-1234-1"_s));
        const SupportState before = f.state();

        // The detail calls ask for item 2 while item 1 is selected, so keeping the old selection
        // can be told apart from loading the new one.
        const QString path = call == u"notices" ? u"/notices"_s
            : call == u"faq"                    ? u"/faq"_s
            : call == u"inquiries"              ? u"/inquiries"_s
            : call == u"notice"                 ? u"/notices/notice-2"_s
                                                : u"/inquiries/inquiry-user-1234-2"_s;
        // Each body breaks in one place: an object where the notice list wants an array, a number
        // as a detail's title, or a row with no fields at all for the FAQ and the inquiries.
        const QJsonObject badBody = call == u"notices" ? QJsonObject{{u"data"_s, QJsonObject{}}}
            : call == u"notice" || call == u"inquiry"  ? QJsonObject{{u"data"_s, QJsonObject{{u"title"_s, 1}}}}
                                                       : QJsonObject{{u"data"_s, QJsonArray{QJsonObject{}}}};
        // Scripted after the loads above, which use the same paths for the lists and would have
        // taken this answer themselves.
        f.server.enqueue("GET", DevServer::api(path),
                         apiFailure ? DevAnswer::error(500, u"INTERNAL"_s) : DevAnswer::json(200, badBody));
        const QString expected = apiFailure ? ApiException::_userMessage(ApiExceptionType::serverError, u"INTERNAL"_s)
                                            : message;

        LogCapture captured;
        // The loads above published as well; clearing leaves the failing call's two states to be
        // counted.
        f.published.clear();
        if (call == u"notices")
            wait(f.notifier.fetchNotices());
        else if (call == u"faq")
            wait(f.notifier.fetchFaq());
        else if (call == u"inquiries")
            wait(f.notifier.fetchInquiries());
        else if (call == u"notice")
            QCOMPARE(wait(f.notifier.getNotice(u"notice-2"_s)), std::nullopt);
        else
            QCOMPARE(wait(f.notifier.getInquiry(u"inquiry-user-1234-2"_s)), std::nullopt);

        // Comparing the whole state, with the message as the sole difference, also proves that the
        // loading flag is down again.
        SupportState expectedState = before;
        expectedState.errorMessage = expected;
        QCOMPARE(f.state(), expectedState);
        QCOMPARE(f.published.size(), 2);
        QVERIFY(f.published.first().isLoading);
        // An API error is logged with its full text after the prefix. For unreadable data the
        // prefix alone is checked, as the detail behind it is not part of the table.
        QVERIFY(captured.contains(log + (apiFailure ? expected : QString())));
        QCOMPARE(f.notifier.errorMessageText(), expected);
    }

    void errorIsClearedByTheNextOperation()
    {
        SupportFixture f;
        wait(f.notifier.getNotice(u"notice-404"_s));
        QVERIFY(f.state().errorMessage.has_value());
        wait(f.notifier.fetchFaq());
        // The second to last state is the one published when fetchFaq() starts: the old message is
        // gone as soon as the next operation begins, not just when it succeeds.
        QCOMPARE(f.published.at(f.published.size() - 2).errorMessage, std::nullopt);
        QCOMPARE(f.state().errorMessage, std::nullopt);
    }

    // One notice search per keystroke. The first keystroke's answer comes
    // last: it publishes nothing, and the list stays the one of the text in
    // the field.
    void aSlowEarlierSearchDoesNotReplaceALaterOne()
    {
        SupportFixture f;
        DevHold *first = f.server.holdNext("GET", f.notices());
        auto typed1 = f.notifier.fetchNotices(u"점"_s);
        // The hold takes the next matching request. Without this wait, the second search might
        // reach the server first and be held in place of the first.
        QTRY_VERIFY(first->hasArrived());
        auto typed2 = f.notifier.fetchNotices(u"점검"_s);
        wait(std::move(typed2));
        QCOMPARE(titles(f.state().notices), QStringList{u"연말 정기 점검 안내"_s});
        QVERIFY(!f.state().isLoading);

        const SupportState settled = f.state();
        f.published.clear();
        // The late list has a title of its own, so it could not go unnoticed if it replaced the
        // newer result.
        first->release(noticeList(u"old"_s, u"이전 검색"_s));
        wait(std::move(typed1));
        QVERIFY(f.published.isEmpty());
        QCOMPARE(f.state(), settled);
    }

    // The earlier search answers first: its list is not shown and the
    // loading flag stays up until the latest one answers.
    void loadingStaysUpUntilTheLatestAnswers()
    {
        SupportFixture f;
        // Two answers for the same path, used in order: the first search is answered at once, the
        // second is held.
        f.server.enqueue("GET", f.notices(), noticeList(u"n1"_s, u"첫 검색"_s));
        DevHold *second = f.server.holdNext("GET", f.notices());
        auto typed1 = f.notifier.fetchNotices(u"a"_s);
        auto typed2 = f.notifier.fetchNotices(u"ab"_s);
        // The first call has finished, yet its list must not show and the flag must not drop,
        // because a newer search for the same list is still open.
        wait(std::move(typed1));
        QVERIFY(f.state().notices.isEmpty());
        QVERIFY(f.state().isLoading);
        QVERIFY(f.notifier.isLoading());

        QTRY_VERIFY(second->hasArrived());
        // Confirms that the held request is the one for "ab", so the assertions above were about
        // the order intended.
        QCOMPARE(second->request().query.queryItemValue(u"search"_s), u"ab"_s);
        second->release(noticeList(u"n2"_s, u"둘째 검색"_s));
        wait(std::move(typed2));
        QCOMPARE(titles(f.state().notices), QStringList{u"둘째 검색"_s});
        QVERIFY(!f.state().isLoading);
    }

    // A read of another kind that is still wanted keeps the flag up.
    void loadingCountsEveryWantedRead()
    {
        SupportFixture f;
        DevHold *faq = f.server.holdNext("GET", DevServer::api(u"/faq"_s));
        auto faqFetch = f.notifier.fetchFaq(u"pricing"_s);
        QTRY_VERIFY(faq->hasArrived());
        // Notices and FAQ do not displace each other: the notice list is shown at once, while the
        // open FAQ request alone keeps the flag raised.
        wait(f.notifier.fetchNotices());
        QCOMPARE(f.state().notices.size(), 9);
        QVERIFY(f.state().isLoading);
        faq->release(DevAnswer::json(200, QJsonObject{{u"data"_s, QJsonArray{QJsonObject{{u"faq_id"_s, u"f"_s}}}}}));
        wait(std::move(faqFetch));
        // One entry, not the server's own set, shows that the released answer was used.
        QCOMPARE(f.state().faqItems.size(), 1);
        QVERIFY(!f.state().isLoading);
    }

    void createInquiry()
    {
        SupportFixture f;
        const CreateInquiryRequest request{u"usage"_s, u"제목"_s, u"내용"_s, u"me@lumo.kr"_s};
        QVERIFY(wait(f.notifier.createInquiry(request)));
        QCOMPARE(f.published.size(), 2);
        // Sending has a flag of its own; a create must not make the lists look as if they were
        // loading.
        QVERIFY(f.published.first().isSubmitting && !f.published.first().isLoading);
        QVERIFY(!f.state().isSubmitting);
        QCOMPARE(f.state().errorMessage, std::nullopt);
        // The last request still being the POST also shows that a create does not reload the list
        // by itself; the fetch below does, and the new inquiry comes first.
        QCOMPARE(f.server.requests().last().json().toObject().value(u"reply_email"_s), u"me@lumo.kr"_s);
        wait(f.notifier.fetchInquiries());
        QCOMPARE(f.state().inquiries.first().title, u"제목"_s);
    }

    void failedCreate_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QJsonObject>("answer"); // empty: the server's own refusal
        QTest::addColumn<QString>("message"); // empty: the refusal's text

        // Status 201 is not enough: without an inquiry_id in the data the create counts as failed.
        QTest::newRow("data without inquiry_id") << u"제목"_s << QJsonObject{{u"inquiry_status"_s, u"pending"_s}}
                                                 << createFailed;
        // Nothing is scripted for this row, so the blank title reaches the server and its own
        // refusal comes back.
        QTest::newRow("blank title refused") << u" "_s << QJsonObject() << QString();
    }
    void failedCreate()
    {
        QFETCH(QString, title);
        QFETCH(QJsonObject, answer);
        QFETCH(QString, message);
        SupportFixture f;
        wait(f.notifier.fetchInquiries());
        const QList<InquiryItem> before = f.state().inquiries;
        if (!answer.isEmpty())
            f.server.enqueue("POST", DevServer::api(u"/inquiries"_s), DevAnswer::data(answer, 201));
        LogCapture captured;
        const CreateInquiryRequest request{u"usage"_s, title, u"내용"_s, std::nullopt};
        QVERIFY(!wait(f.notifier.createInquiry(request)));
        QVERIFY(!f.state().isSubmitting);
        QCOMPARE(f.state().inquiries, before);
        if (message.isEmpty()) {
            // The refusal's wording belongs to the server, so the test asks that there is a text,
            // that it is not the fixed one, and that the log repeats it.
            QVERIFY(f.state().errorMessage.has_value() && *f.state().errorMessage != createFailed);
            QVERIFY(captured.contains(u"문의 등록 API 에러: "_s + *f.state().errorMessage));
        } else {
            QCOMPARE(f.state().errorMessage, message);
            QVERIFY(captured.contains(u"문의 등록 에러: "_s));
        }
    }

    // After a reset the answers still under way change nothing.
    void resetDropsAnswersUnderWay()
    {
        SupportFixture f;
        // Gives the reset something to empty; on a fresh notifier the comparison with a default
        // state would prove less.
        wait(f.notifier.fetchNotices());
        wait(f.notifier.fetchInquiries());
        DevHold *list = f.server.holdNext("GET", f.notices());
        DevHold *detail = f.server.holdNext("GET", DevServer::api(u"/inquiries/inquiry-user-1234-1"_s));
        DevHold *post = f.server.holdNext("POST", DevServer::api(u"/inquiries"_s));
        auto fetch = f.notifier.fetchNotices(u"점검"_s);
        auto get = f.notifier.getInquiry(u"inquiry-user-1234-1"_s);
        const CreateInquiryRequest request{u"usage"_s, u"t"_s, u"c"_s, std::nullopt};
        auto create = f.notifier.createInquiry(request);
        // All three calls have to be open at the same time: a list read, a detail read and a
        // create, which between them raise both flags.
        QTRY_VERIFY(list->hasArrived() && detail->hasArrived() && post->hasArrived());
        QVERIFY(f.state().isLoading && f.state().isSubmitting);

        f.notifier.reset();
        // Equal to a default state right away: the flags drop with the reset and do not wait for
        // the open calls to end.
        QCOMPARE(f.state(), SupportState{});
        // Forgets what the reset itself published, so that anything recorded from here on comes
        // from a late answer.
        f.published.clear();
        list->release(noticeList(u"old"_s, u"이전 계정"_s));
        detail->release(DevAnswer::data(QJsonObject{{u"inquiry_id"_s, u"inquiry-user-1234-1"_s}}));
        post->release(DevAnswer::data(QJsonObject{{u"inquiry_id"_s, u"new"_s}}, 201));
        wait(std::move(fetch));
        // The callers learn of it too: the detail read returns nothing and the create returns
        // false, although the server answered both with usable data.
        QCOMPARE(wait(std::move(get)), std::nullopt);
        QVERIFY(!wait(std::move(create)));
        QVERIFY(f.published.isEmpty());

        // Dropping old answers must not block new ones: a read started after the reset is shown as
        // usual and lowers its flag.
        wait(f.notifier.fetchNotices());
        QCOMPARE(f.state().notices.size(), 9);
        QVERIFY(!f.state().isLoading);
    }

    void notifierGoneWhileWaiting()
    {
        SupportFixture f;
        // A second notifier on the same service, because this one has to be destroyed while the
        // service and the server live on.
        auto notifier = std::make_unique<SupportNotifier>(f.support);
        DevHold *list = f.server.holdNext("GET", f.notices());
        auto fetch = notifier->fetchNotices();
        QTRY_VERIFY(list->hasArrived());
        // Destroys the notifier while its read is suspended. The answer released next resumes the
        // call, which must reach its end without using the destroyed object; the test passes if
        // the wait returns normally.
        notifier.reset();
        list->release(noticeList(u"n"_s, u"t"_s));
        wait(std::move(fetch));
    }
};

QTEST_GUILESS_MAIN(TestSupportNotifier)
#include "tst_support_notifier.moc"
