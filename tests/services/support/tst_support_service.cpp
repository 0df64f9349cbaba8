/*
 * Checks the support service, which fetches the FAQ, notices and inquiries and sends new
 * inquiries, against a loopback server. One group of tests looks at what goes out: method, path,
 * query and body. Another queues unusual answers and separates an answer without data, which is an
 * ApiException, from one that does not parse, which is a FormatError. The rest read the server's
 * demo content and its refusals. A fixture signs in the account of code 1234, and the tests build
 * their own, so an inquiry created in one does not show up in the counts of another.
 */
#include "auth_fixture.h"
#include "log_capture.h"
#include "task_wait.h"

#include "services/api/api_exception.h"
#include "services/support/support_service.h"
#include "utils/format_error.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// A signed-in account of the loopback server.
struct ServiceFixture : AuthFixture {
    ServiceFixture() { wait(service.verifyDeviceCode(u"1234"_s)); }

    SupportService support{api};

    // The sign-in has already sent a request by the time a test gets here, so the list is not
    // empty.
    const DevRequest &last() const { return server.requests().last(); }
};

// The client's text for an answer with no body at all, as opposed to the texts for a body without
// "data" in envelopes_data().
const QString emptyBody = u"서버 응답이 비어있습니다."_s;

} // namespace

class TestSupportService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void idsArePercentEncoded()
    {
        // Left plain, the slash would add a path segment, and the question mark in the next check
        // would start a query.
        QCOMPARE(SupportService::noticePath(u"a/b c"_s), u"/notices/a%2Fb%20c"_s);
        QCOMPARE(SupportService::inquiryPath(u"i?1"_s), u"/inquiries/i%3F1"_s);
    }

    // What each call sends: method, path, the decoded query, the body.
    void requests_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("query"); // empty: none at all
        QTest::addColumn<QByteArray>("body"); // empty: no body

        // Here "-" stands for no argument and an empty string for an empty one; both must send a
        // request without a category.
        QTest::newRow("faq, every category") << u"faq"_s << u"-"_s << "GET"_ba << u"/faq"_s << QString() << QByteArray();
        QTest::newRow("faq, empty category") << u"faq"_s << QString() << "GET"_ba << u"/faq"_s << QString() << QByteArray();
        QTest::newRow("faq, pricing") << u"faq"_s << u"pricing"_s << "GET"_ba << u"/faq"_s << u"category=pricing"_s
                                      << QByteArray();
        // The test names neither value, so page 1 and a limit of 20 are what the service sends by
        // default.
        QTest::newRow("notices, no search") << u"notices"_s << u"-"_s << "GET"_ba << u"/notices"_s
                                            << u"page=1&limit=20"_s << QByteArray();
        QTest::newRow("notices, empty search") << u"notices"_s << QString() << "GET"_ba << u"/notices"_s
                                               << u"page=1&limit=20"_s << QByteArray();
        // The search text is sent as typed: the leading space is not trimmed.
        QTest::newRow("notices, space kept") << u"notices"_s << u" a"_s << "GET"_ba << u"/notices"_s
                                             << u"page=1&limit=20&search= a"_s << QByteArray();
        // The plus must reach the server as a plus and not turn into a space.
        QTest::newRow("notices, plus sign") << u"notices"_s << u"a+b"_s << "GET"_ba << u"/notices"_s
                                            << u"page=1&limit=20&search=a+b"_s << QByteArray();
        QTest::newRow("notice") << u"notice"_s << u"notice-3"_s << "GET"_ba << u"/notices/notice-3"_s << QString()
                                << QByteArray();
        QTest::newRow("inquiries") << u"inquiries"_s << QString() << "GET"_ba << u"/inquiries"_s
                                   << u"page=1&limit=20"_s << QByteArray();
        QTest::newRow("inquiry") << u"inquiry"_s << u"inquiry-user-1234-1"_s << "GET"_ba
                                 << u"/inquiries/inquiry-user-1234-1"_s << QString() << QByteArray();
        // An empty reply address is left out of the body altogether; it is not sent as an empty
        // string.
        QTest::newRow("create, no address") << u"create"_s << QString() << "POST"_ba << u"/inquiries"_s << QString()
                                            << QByteArray(R"({"category":"support","title":"제목","content":"내용"})");
        QTest::newRow("create, address") << u"create"_s << u"a@b.kr"_s << "POST"_ba << u"/inquiries"_s << QString()
                                         << QByteArray(R"({"category":"support","title":"제목","content":"내용","reply_email":"a@b.kr"})");
    }
    void requests()
    {
        QFETCH(QString, call);
        QFETCH(QString, argument);
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QString, query);
        QFETCH(QByteArray, body);
        ServiceFixture f;
        // Turns the "-" of the rows into an absent optional. The branches that need a plain id or
        // address use the argument itself.
        const std::optional<QString> given = argument == u"-" ? std::nullopt : std::optional(argument);

        if (call == u"faq") {
            QVERIFY(!wait(f.support.getFaq(given)).data.isEmpty());
        } else if (call == u"notices") {
            wait(f.support.getNotices(given));
        } else if (call == u"notice") {
            // The id in the answer shows that the path led to the record that was asked for.
            QCOMPARE(wait(f.support.getNotice(argument)).noticeId, argument);
        } else if (call == u"inquiries") {
            QCOMPARE(wait(f.support.getInquiries()).data.size(), 2);
        } else if (call == u"inquiry") {
            QCOMPARE(wait(f.support.getInquiry(argument)).inquiryId, argument);
        } else {
            const CreateInquiryRequest request{u"support"_s, u"제목"_s, u"내용"_s, argument};
            QVERIFY(!wait(f.support.createInquiry(request)).inquiryId.isEmpty());
        }

        QCOMPARE(f.last().method, method);
        QCOMPARE(f.last().path, DevServer::api(path));
        // Decoding keeps the rows readable. The comparison is one of text, so the order of the
        // parameters counts.
        QCOMPARE(f.last().query.toString(QUrl::FullyDecoded), query);
        if (body.isEmpty())
            QVERIFY(f.last().body.isEmpty());
        else
            QCOMPARE(f.last().json(), QJsonDocument::fromJson(body).object());
    }

    // The lists read the whole body: none is the client's empty-answer
    // failure, one that is no object does not parse.
    void listBodies_data()
    {
        QTest::addColumn<QString>("call");
        QTest::newRow("faq") << u"/faq"_s;
        QTest::newRow("notices") << u"/notices"_s;
        QTest::newRow("inquiries") << u"/inquiries"_s;
    }
    void listBodies()
    {
        QFETCH(QString, call);
        ServiceFixture f;
        // Run three times below, each time against a newly queued answer for the same path.
        const auto run = [&] {
            if (call == u"/faq")
                wait(f.support.getFaq());
            else if (call == u"/notices")
                wait(f.support.getNotices());
            else
                wait(f.support.getInquiries());
        };
        f.server.enqueue("GET", DevServer::api(call), DevAnswer::empty(200));
        try {
            run();
            QFAIL("no failure");
        } catch (const ApiException &error) {
            // An answer without a body is refused before any parsing, so the three lists share
            // this one message.
            QCOMPARE(error.message, emptyBody);
            QVERIFY(error.type == ApiExceptionType::unknown);
        }
        f.server.enqueue("GET", DevServer::api(call), DevAnswer::json(200, QJsonArray{}));
        // A body that is a JSON list has no place for "data", so it fails as malformed.
        QVERIFY_THROWS_EXCEPTION(FormatError, run());
        // For a list, null data is acceptable and the call must return normally; the calls in
        // envelopes() refuse the same body.
        f.server.enqueue("GET", DevServer::api(call), DevAnswer::json(200, QJsonObject{{u"data"_s, QJsonValue::Null}}));
        run();
    }

    // The others unwrap "data", each with its own text for a missing one.
    void envelopes_data()
    {
        QTest::addColumn<QString>("call");
        QTest::addColumn<QString>("message");
        QTest::newRow("notice") << u"notice"_s << u"공지사항 정보를 받을 수 없습니다."_s;
        QTest::newRow("inquiry") << u"inquiry"_s << u"문의 정보를 받을 수 없습니다."_s;
        QTest::newRow("create") << u"create"_s << u"문의 등록 결과를 받을 수 없습니다."_s;
    }
    void envelopes()
    {
        QFETCH(QString, call);
        QFETCH(QString, message);
        ServiceFixture f;
        // The ids "n" and "i" need no record on the server, because the queued answers are served
        // for these paths.
        const QString path = call == u"notice" ? u"/notices/n"_s : call == u"inquiry" ? u"/inquiries/i"_s : u"/inquiries"_s;
        // Creating an inquiry shares its path with the list of inquiries; the method tells them
        // apart.
        const QByteArray method = call == u"create" ? "POST"_ba : "GET"_ba;
        const auto run = [&] {
            if (call == u"notice")
                wait(f.support.getNotice(u"n"_s));
            else if (call == u"inquiry")
                wait(f.support.getInquiry(u"i"_s));
            else
                wait(f.support.createInquiry({u"usage"_s, u"t"_s, u"c"_s, std::nullopt}));
        };
        // Absent and null data must give the same message.
        for (const QJsonObject &body : {QJsonObject{}, QJsonObject{{u"data"_s, QJsonValue::Null}}}) {
            f.server.enqueue(method, DevServer::api(path), DevAnswer::json(200, body));
            try {
                run();
                QFAIL("no failure");
            } catch (const ApiException &error) {
                QCOMPARE(error.message, message);
                QVERIFY(error.type == ApiExceptionType::unknown);
            }
        }
        // Now "data" is present but holds nothing except a title. That is a malformed record and
        // no longer a missing one, so the kind of failure changes.
        f.server.enqueue(method, DevServer::api(path), DevAnswer::data(QJsonObject{{u"title"_s, u"t"_s}}));
        QVERIFY_THROWS_EXCEPTION(FormatError, run());
    }

    void inquiryDetailIsLogged()
    {
        ServiceFixture f;
        // Opened after the sign-in and before the call whose message is looked for.
        LogCapture log;
        wait(f.support.getInquiry(u"inquiry-user-1234-2"_s));
        QVERIFY(log.contains(u"[SupportService] 문의 상세 조회 완료: inquiry-user-1234-2"_s));
    }

    // The loopback server's content, as the screens will show it.
    void demoFaq()
    {
        ServiceFixture f;
        const QList<FaqItemResponse> all = wait(f.support.getFaq()).data;
        // The four categories below add up to this: 4 for usage and 3 for each of the other three,
        // 4 + 3 * 3 = 13, so no entry lies outside them.
        QCOMPARE(all.size(), 13);
        for (const QString &code : {u"usage"_s, u"pricing"_s, u"support"_s, u"recommendation"_s}) {
            const QList<FaqItemResponse> one = wait(f.support.getFaq(code)).data;
            // The usage tab also holds the entry with markup.
            QCOMPARE(one.size(), code == u"usage" ? 4 : 3);
            for (const FaqItemResponse &item : one) {
                // Checks the filter itself: a wrong entry could otherwise hide behind a matching
                // count.
                QCOMPARE(item.category, code);
                QVERIFY(!item.question.isEmpty() && !item.answer.isEmpty());
            }
        }
    }

    void demoNotices()
    {
        ServiceFixture f;
        const NoticeListResponse list = wait(f.support.getNotices());
        QCOMPARE(list.data.size(), 9);
        // The two pinned notices lead the list, and the third is an ordinary one.
        QVERIFY(list.data.at(0).isPinned && list.data.at(1).isPinned && !list.data.at(2).isPinned);
        // Nine notices fit within the default limit of 20, so the first page holds them all and
        // its size equals the total.
        QCOMPARE(list.pagination.total, 9);
        QCOMPARE(list.pagination.page, 1);

        const QList<NoticeItem> found = wait(f.support.getNotices(u"점검"_s)).data;
        QCOMPARE(found.size(), 1);
        // Found by its body, not its title.
        QCOMPARE(wait(f.support.getNotices(u"크리스마스"_s)).data.size(), 1);
        // A search without a hit is an empty list and not a failure.
        QVERIFY(wait(f.support.getNotices(u"없는 말"_s)).data.isEmpty());

        const QList<NoticeItem> terms = wait(f.support.getNotices(u"이용약관"_s)).data;
        QCOMPARE(terms.size(), 1);
        QVERIFY(terms.first().isPinned);
        // The list is searched for the id first, so the detail is reached the way a screen would
        // reach it, from a list entry.
        const NoticeDetailResponse detail = wait(f.support.getNotice(terms.first().noticeId));
        // The markup has to arrive unescaped: a list, bold text and a link, which whoever shows
        // the notice must be able to handle.
        QVERIFY(detail.content.contains(u"<ul><li>"_s));
        QVERIFY(detail.content.contains(u"<b>"_s));
        QVERIFY(detail.content.contains(u"<a href=\"https://"_s));
        try {
            wait(f.support.getNotice(u"notice-404"_s));
            QFAIL("no failure");
        } catch (const ApiException &error) {
            QVERIFY(error.type == ApiExceptionType::notFound);
        }
    }

    void demoInquiries()
    {
        ServiceFixture f;
        const QList<InquiryItem> before = wait(f.support.getInquiries()).data;
        QCOMPARE(before.size(), 2);
        int replied = 0;
        for (const InquiryItem &item : before) {
            const InquiryDetailResponse detail = wait(f.support.getInquiry(item.inquiryId));
            // Whether an inquiry counts as replied must agree with both the text and the time of
            // the reply, so neither may occur without the other.
            QCOMPARE(detail.isReplied(), detail.replyContent.has_value());
            QCOMPARE(detail.isReplied(), detail.repliedAt.has_value());
            replied += detail.isReplied() ? 1 : 0;
        }
        // One of the two inquiries has a reply and the other has none, so the loop has covered
        // both cases.
        QCOMPARE(replied, 1);

        // The blanks around the title are deliberate: the title comes back trimmed in the list
        // below.
        const CreateInquiryRequest request{u"etc"_s, u" 새 문의 "_s, u"내용"_s, std::nullopt};
        const CreateInquiryResponse created = wait(f.support.createInquiry(request));
        QCOMPARE(created.inquiryStatus, u"pending"_s);
        QVERIFY(created.createdAt.has_value());
        const QList<InquiryItem> after = wait(f.support.getInquiries()).data;
        QCOMPARE(after.size(), 3);
        // The new inquiry comes first in the list, ahead of the two that were there before.
        QCOMPARE(after.first().inquiryId, created.inquiryId);
        QCOMPARE(after.first().title, u"새 문의"_s);
        // The content is read through the detail call, which shows that the id from the creation
        // leads to the stored inquiry.
        QCOMPARE(wait(f.support.getInquiry(created.inquiryId)).content, u"내용"_s);
    }

    void inquiryRefusals_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("content");
        // Each row spoils one field and leaves the other two valid. Blank includes whitespace, be
        // it two spaces or a line break.
        QTest::newRow("unknown category") << u"other"_s << u"t"_s << u"c"_s;
        QTest::newRow("blank title") << u"usage"_s << u"  "_s << u"c"_s;
        QTest::newRow("blank content") << u"usage"_s << u"t"_s << u"\n"_s;
    }
    void inquiryRefusals()
    {
        QFETCH(QString, category);
        QFETCH(QString, title);
        QFETCH(QString, content);
        ServiceFixture f;
        const CreateInquiryRequest request{category, title, content, std::nullopt};
        try {
            wait(f.support.createInquiry(request));
            QFAIL("no failure");
        } catch (const ApiException &error) {
            // The refusal comes from the server as a 400, so the request was sent in spite of the
            // bad field.
            QCOMPARE(error.statusCode, 400);
        }
        // The two inquiries are the account's demo content, so the refused one has left nothing
        // behind.
        QCOMPARE(wait(f.support.getInquiries()).data.size(), 2);
    }

    // Another account's inquiry is nobody's to read.
    void inquiriesAreTheAccountsOwn()
    {
        ServiceFixture f;
        try {
            // The id follows the pattern of the account's own inquiries but names another user.
            // The answer is the one an unknown notice gets as well: not found.
            wait(f.support.getInquiry(u"inquiry-user-5678-1"_s));
            QFAIL("no failure");
        } catch (const ApiException &error) {
            QVERIFY(error.type == ApiExceptionType::notFound);
        }
    }
};

QTEST_GUILESS_MAIN(TestSupportService)
#include "tst_support_service.moc"
