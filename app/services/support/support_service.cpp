/*
 * Turns each support call into one request to the API client and its answer into a model. A method
 * builds its path and query, waits for the client, then parses the answer. List answers pass
 * through listBody, which insists on a JSON object, while detail and create answers pass through
 * ApiClient::unwrapData with a message for that case. After the wait the methods use only locals,
 * their own by-value parameters and static functions, so no member is read once a call resumes.
 */
#include "services/support/support_service.h"

#include "services/api/api_client.h"
#include "utils/format_error.h"
#include "utils/log.h"

#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

// A slash or question mark inside an id would otherwise change the path: "a/b" becomes "a%2Fb" and
// stays one segment. The encoded bytes are plain ASCII, so fromLatin1 loses nothing.
QString encoded(const QString &id)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(id));
}

// The whole body of a list answer as an object.
QJsonObject listBody(const ApiResponse &response)
{
    // Must come first, because the body is optional and is dereferenced below; a JSON null counts
    // as no body.
    if (!response.body || response.body->isNull())
        throw ApiException(u"서버 응답이 비어있습니다."_s, std::nullopt, std::nullopt, ApiExceptionType::unknown);
    // toObject() on an array or a string quietly gives an empty object, which would pass for an
    // answer without records.
    if (!response.body->isObject())
        throw FormatError(u"support list body is not an object"_s);
    return response.body->toObject();
}

QUrlQuery firstPage()
{
    // The page is fixed, so a list request asks for at most the first 20 records.
    return QUrlQuery{{u"page"_s, u"1"_s}, {u"limit"_s, u"20"_s}};
}

} // namespace

SupportService::SupportService(ApiClient &api)
    : _api(api)
{
}

QString SupportService::noticePath(const QString &noticeId)
{
    return u"/notices/"_s + encoded(noticeId);
}

QString SupportService::inquiryPath(const QString &inquiryId)
{
    return u"/inquiries/"_s + encoded(inquiryId);
}

QCoro::Task<FaqListResponse> SupportService::getFaq(std::optional<QString> category)
{
    QUrlQuery query;
    if (category && !category->isEmpty())
        query.addQueryItem(u"category"_s, *category);
    const QString path = u"/faq"_s;
    const ApiResponse response = co_await _api.get(path, query);
    co_return FaqListResponse::fromJson(listBody(response));
}

QCoro::Task<NoticeListResponse> SupportService::getNotices(std::optional<QString> search)
{
    // The search text joins the paging items; "1+1" is added as "1%2B1".
    QUrlQuery query = firstPage();
    // A plus sign in a query value would be read back as a space.
    if (search && !search->isEmpty())
        query.addQueryItem(u"search"_s, QString(*search).replace(u'+', u"%2B"_s));
    const QString path = u"/notices"_s;
    const ApiResponse response = co_await _api.get(path, query);
    co_return NoticeListResponse::fromJson(listBody(response));
}

QCoro::Task<NoticeDetailResponse> SupportService::getNotice(QString noticeId)
{
    const QString path = noticePath(noticeId);
    const ApiResponse response = co_await _api.get(path);
    co_return NoticeDetailResponse::fromJson(ApiClient::unwrapData(response, u"공지사항 정보를 받을 수 없습니다."_s));
}

QCoro::Task<InquiryListResponse> SupportService::getInquiries()
{
    const QString path = u"/inquiries"_s;
    const QUrlQuery query = firstPage();
    const ApiResponse response = co_await _api.get(path, query);
    co_return InquiryListResponse::fromJson(listBody(response));
}

// The id is taken by value because the log line after the wait still reads it; a reference could
// dangle by then.
QCoro::Task<InquiryDetailResponse> SupportService::getInquiry(QString inquiryId)
{
    const QString path = inquiryPath(inquiryId);
    const ApiResponse response = co_await _api.get(path);
    const QJsonObject data = ApiClient::unwrapData(response, u"문의 정보를 받을 수 없습니다."_s);
    // Written once the envelope is open but before the record is parsed, so this line can precede
    // a FormatError.
    qCInfo(lcSupport).noquote() << u"[SupportService] 문의 상세 조회 완료: "_s + inquiryId;
    co_return InquiryDetailResponse::fromJson(data);
}

QCoro::Task<CreateInquiryResponse> SupportService::createInquiry(CreateInquiryRequest request)
{
    const QString path = u"/inquiries"_s;
    const std::optional<QJsonValue> body = request.toJson();
    const ApiResponse response = co_await _api.post(path, body);
    co_return CreateInquiryResponse::fromJson(ApiClient::unwrapData(response, u"문의 등록 결과를 받을 수 없습니다."_s));
}
