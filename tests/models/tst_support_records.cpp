/*
 * Checks how support FAQ, notice and inquiry JSON is read into records, and how a new inquiry is
 * written out. List bodies go through one table: parse() turns a row's text into a JSON object,
 * summarize() reads it as the named family and flattens the result to a line of text, and
 * listBodies() compares that line or expects a FormatError. The detail, create-response and
 * create-request records have slots of their own. Qt Test pairs a slot with the _data slot of the
 * same name, so the two must be renamed together.
 */
#include "models/support_faq.h"
#include "models/support_inquiry.h"
#include "models/support_notice.h"
#include "utils/format_error.h"

#include <QJsonDocument>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// The cases write JSON's quotes as apostrophes.
QJsonObject parse(const QByteArray &text)
{
    // The copy is needed because replace() edits in place and text is const. Malformed text gives
    // a null document and then an empty object, so a typo in a case reads like {} instead of being
    // reported here.
    return QJsonDocument::fromJson(QByteArray(text).replace('\'', '"')).object();
}

// Reads the body as the record family named by kind; the summary says what
// came out ("2 rows, pinned 1 0, pages 3") so one table covers every family.
QString summarize(const QString &kind, const QJsonObject &json)
{
    // A kind other than "faq" or "notices" falls through to the inquiry branch, so a misspelt kind
    // in the table is read as inquiries.
    if (kind == u"faq") {
        const FaqListResponse list = FaqListResponse::fromJson(json);
        QStringList parts{QString::number(list.data.size()) + u" rows"_s};
        // The four texts go into one arg() call, which fills the places together, so a percent
        // sign in a value is not taken for a place marker. An item without a sort order ends in
        // "-".
        for (const FaqItemResponse &item : list.data)
            parts << u"%1/%2/%3/%4"_s.arg(item.category, item.question, item.answer,
                                          item.sortOrder ? QString::number(*item.sortOrder) : u"-"_s);
        return parts.join(u", "_s);
    }
    if (kind == u"notices") {
        const NoticeListResponse list = NoticeListResponse::fromJson(json);
        QStringList parts{QString::number(list.data.size()) + u" rows"_s};
        for (const NoticeItem &item : list.data)
            parts << u"%1 pinned %2 [%3] [%4]"_s.arg(item.title).arg(item.isPinned).arg(item.category, item.createdAt);
        parts << u"pages %1"_s.arg(list.pagination.totalPages ? QString::number(*list.pagination.totalPages) : u"-"_s);
        return parts.join(u", "_s);
    }
    const InquiryListResponse list = InquiryListResponse::fromJson(json);
    QStringList parts{QString::number(list.data.size()) + u" rows"_s};
    for (const InquiryItem &item : list.data)
        parts << u"%1 %2 replied %3"_s.arg(item.title, item.inquiryStatus).arg(item.isReplied());
    return parts.join(u", "_s);
}

} // namespace

class TestSupportRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void listBodies_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("summary"); // empty: the parse fails

        // A null or absent data counts as an empty list, but data of another type, or a row that
        // is not an object, fails the whole body.
        QTest::newRow("data null") << u"notices"_s << QByteArray("{'data':null}") << u"0 rows, pages -"_s;
        QTest::newRow("data absent") << u"inquiries"_s << QByteArray("{}") << u"0 rows"_s;
        QTest::newRow("data an object") << u"notices"_s << QByteArray("{'data':{}}") << QString();
        QTest::newRow("data a text") << u"faq"_s << QByteArray("{'data':'x'}") << QString();
        QTest::newRow("row not an object") << u"faq"_s << QByteArray("{'data':[1]}") << QString();
        QTest::newRow("pagination null") << u"notices"_s << QByteArray("{'data':[],'pagination':null}") << u"0 rows, pages -"_s;
        QTest::newRow("pagination a list") << u"notices"_s << QByteArray("{'data':[],'pagination':[]}") << QString();
        // The fraction is cut, not rounded: 3.9 gives 3, where rounding would give 4. The body
        // also has no data, which still reads as 0 rows.
        QTest::newRow("pagination truncated") << u"notices"_s << QByteArray("{'pagination':{'total_pages':3.9}}") << u"0 rows, pages 3"_s;
        // The summary prints no pagination for inquiries, so this row shows that the page field is
        // still type-checked while reading.
        QTest::newRow("pagination field a text") << u"inquiries"_s << QByteArray("{'pagination':{'page':'1'}}") << QString();
        // The first notice is valid; the second, without its id, must still fail the list instead
        // of being dropped.
        QTest::newRow("notice without notice_id") << u"notices"_s
            << QByteArray("{'data':[{'notice_id':'1','title':'a'},{'title':'b'}]}") << QString();
        QTest::newRow("notice title null") << u"notices"_s << QByteArray("{'data':[{'notice_id':'1','title':null}]}") << QString();
        QTest::newRow("notice id a number") << u"notices"_s << QByteArray("{'data':[{'notice_id':1,'title':'a'}]}") << QString();
        // A null category becomes an empty text, printed as [], and created_at stays the text that
        // was sent, with no date conversion.
        QTest::newRow("notice optional texts") << u"notices"_s
            << QByteArray("{'data':[{'notice_id':'1','title':'a','category':null,'created_at':'2026-03-05T10:20:00Z'}]}")
            << u"1 rows, a pinned 0 [] [2026-03-05T10:20:00Z], pages -"_s;
        QTest::newRow("notice category a number") << u"notices"_s
            << QByteArray("{'data':[{'notice_id':'1','title':'a','category':3}]}") << QString();
        // Text '1', number 1 and true pin a notice. 'True', 2 and [1] leave it unpinned without
        // failing the body, unlike a category of the wrong type.
        QTest::newRow("pinned forms") << u"notices"_s
            << QByteArray("{'data':[{'notice_id':'1','title':'a','is_pinned':'1'},{'notice_id':'2','title':'b','is_pinned':1},"
                          "{'notice_id':'3','title':'c','is_pinned':'True'},{'notice_id':'4','title':'d','is_pinned':true},"
                          "{'notice_id':'5','title':'e','is_pinned':2},{'notice_id':'6','title':'f','is_pinned':[1]}]}")
            << u"6 rows, a pinned 1 [] [], b pinned 1 [] [], c pinned 0 [] [], d pinned 1 [] [], e pinned 0 [] [], f pinned 0 [] [], pages -"_s;
        // Both a missing and a null status read as pending. The second inquiry has no title, hence
        // the two spaces before its status.
        QTest::newRow("inquiry without status") << u"inquiries"_s
            << QByteArray("{'data':[{'inquiry_id':'1','title':'t'},{'inquiry_id':'2','inquiry_status':null}]}")
            << u"2 rows, t pending replied 0,  pending replied 0"_s;
        QTest::newRow("only replied is answered") << u"inquiries"_s
            << QByteArray("{'data':[{'inquiry_id':'1','inquiry_status':'replied'},{'inquiry_id':'2','inquiry_status':'Replied'},"
                          "{'inquiry_id':'3','inquiry_status':'answered'}]}")
            << u"3 rows,  replied replied 1,  Replied replied 0,  answered replied 0"_s;
        QTest::newRow("inquiry without id") << u"inquiries"_s << QByteArray("{'data':[{'title':'t'}]}") << QString();
        // With just an id, category, question and answer are empty, so the slashes stand alone and
        // the sort order shows "-".
        QTest::newRow("faq defaults") << u"faq"_s << QByteArray("{'data':[{'faq_id':'f'}]}") << u"1 rows, ///-"_s;
        QTest::newRow("faq sort order truncated") << u"faq"_s
            << QByteArray("{'data':[{'faq_id':'f','category':'usage','question':'q','answer':'a','sort_order':2.7}]}")
            << u"1 rows, usage/q/a/2"_s;
        QTest::newRow("faq sort order a text") << u"faq"_s << QByteArray("{'data':[{'faq_id':'f','sort_order':'3'}]}") << QString();
        QTest::newRow("faq without id") << u"faq"_s << QByteArray("{'data':[{'question':'q'}]}") << QString();
        QTest::newRow("faq answer a list") << u"faq"_s << QByteArray("{'data':[{'faq_id':'f','answer':[]}]}") << QString();
    }
    void listBodies()
    {
        QFETCH(QString, kind);
        QFETCH(QByteArray, json);
        QFETCH(QString, summary);
        try {
            const QString read = summarize(kind, parse(json));
            // Reaching this line with an empty summary means a body that had to fail was read. The
            // marker cannot clash with a real result, since summarize() starts with the row count.
            QVERIFY2(!summary.isEmpty(), qPrintable(u"parsed: "_s + read));
            QCOMPARE(read, summary);
        } catch (const FormatError &) {
            QVERIFY2(summary.isEmpty(), "failed");
        }
    }

    void noticeDetail()
    {
        const NoticeDetailResponse detail = NoticeDetailResponse::fromJson(
            parse("{'notice_id':'n','title':'t','content':'<p>본문</p>','is_pinned':'true','created_at':'2026-12-01'}"));
        QCOMPARE(detail.content, u"<p>본문</p>"_s);
        QVERIFY(detail.isPinned);
        // The detail keeps a missing category as nullopt, whereas the list rows above turn a null
        // one into an empty text.
        QCOMPARE(detail.category, std::nullopt);
        QCOMPARE(detail.createdAt, u"2026-12-01"_s);
        const NoticeDetailResponse bare = NoticeDetailResponse::fromJson(parse("{'notice_id':'n','title':'t'}"));
        QCOMPARE(bare.content, QString());
        QVERIFY(!bare.isPinned);
        QVERIFY_THROWS_EXCEPTION(FormatError, NoticeDetailResponse::fromJson(parse("{'notice_id':'n'}")));
        QVERIFY_THROWS_EXCEPTION(FormatError, NoticeDetailResponse::fromJson(parse("{'notice_id':'n','title':'t','content':1}")));
    }

    void inquiryDetail()
    {
        const InquiryDetailResponse replied = InquiryDetailResponse::fromJson(
            parse("{'inquiry_id':'i','content':'질문','inquiry_status':'replied','reply_content':'답변','replied_at':'2026-03-06'}"));
        QVERIFY(replied.isReplied());
        QCOMPARE(replied.replyContent, u"답변"_s);
        QCOMPARE(replied.replyContent.value_or(QString()), u"답변"_s);

        // An explicit null reply gives nullopt, not an empty text, and the missing status falls
        // back to pending, so the inquiry counts as unanswered.
        const InquiryDetailResponse waiting = InquiryDetailResponse::fromJson(parse("{'inquiry_id':'i','reply_content':null}"));
        QCOMPARE(waiting.inquiryStatus, u"pending"_s);
        QCOMPARE(waiting.replyContent, std::nullopt);
        QVERIFY(!waiting.replyContent.has_value());
        QVERIFY(!waiting.isReplied());
        QVERIFY_THROWS_EXCEPTION(FormatError, InquiryDetailResponse::fromJson(parse("{'inquiry_id':'i','reply_email':5}")));
        QVERIFY_THROWS_EXCEPTION(FormatError, InquiryDetailResponse::fromJson(parse("{'title':'t'}")));
    }

    void createResponseNeedsItsId()
    {
        QCOMPARE(CreateInquiryResponse::fromJson(parse("{'inquiry_id':'i','inquiry_status':'pending'}")).inquiryId, u"i"_s);
        QVERIFY_THROWS_EXCEPTION(FormatError, CreateInquiryResponse::fromJson(parse("{'inquiry_status':'pending'}")));
        QVERIFY_THROWS_EXCEPTION(FormatError, CreateInquiryResponse::fromJson(parse("{'inquiry_id':7}")));
    }

    // The reply address goes out only when one is written.
    void createRequest_data()
    {
        QTest::addColumn<std::optional<QString>>("replyEmail");
        QTest::addColumn<QString>("text");

        const QString threeKeys = uR"({"category":"usage","title":"제목","content":"내용"})"_s;
        // An absent and an empty address must give the same three keys: reply_email is left out,
        // not sent as null or "".
        QTest::newRow("no address") << std::optional<QString>() << threeKeys;
        QTest::newRow("empty address") << std::optional<QString>(u""_s) << threeKeys;
        QTest::newRow("an address") << std::optional<QString>(u"a@b.kr"_s)
                                    << uR"({"category":"usage","title":"제목","content":"내용","reply_email":"a@b.kr"})"_s;
    }
    void createRequest()
    {
        QFETCH(std::optional<QString>, replyEmail);
        QFETCH(QString, text);
        const CreateInquiryRequest request{u"usage"_s, u"제목"_s, u"내용"_s, replyEmail};
        // Comparing objects instead of text keeps the order of the keys out of the test.
        QCOMPARE(request.toJson(), QJsonDocument::fromJson(text.toUtf8()).object());
    }
};

QTEST_GUILESS_MAIN(TestSupportRecords)
#include "tst_support_records.moc"
