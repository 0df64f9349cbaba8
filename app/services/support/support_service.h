#pragma once

#include "models/support_faq.h"
#include "models/support_inquiry.h"
#include "models/support_notice.h"

#include <QCoroTask>
#include <QString>

#include <optional>

class ApiClient;

// The support endpoints: FAQ, notices and the user's inquiries. Failures of
// the call are the client's ApiException; an answer of the wrong shape
// throws FormatError. The three lists are read from the whole body (an
// answer without one is an ApiException of type unknown); the detail and
// create answers from their "data" envelope. Ids are percent-encoded into
// one path segment.
class SupportService {
public:
    explicit SupportService(ApiClient &api);

    // GET /faq; an empty category sends no query at all.
    QCoro::Task<FaqListResponse> getFaq(std::optional<QString> category = std::nullopt);
    // GET /notices?page=1&limit=20, with "search" when the text is not empty
    // (sent as it is, spaces included).
    QCoro::Task<NoticeListResponse> getNotices(std::optional<QString> search = std::nullopt);
    QCoro::Task<NoticeDetailResponse> getNotice(QString noticeId);
    // GET /inquiries?page=1&limit=20.
    QCoro::Task<InquiryListResponse> getInquiries();
    QCoro::Task<InquiryDetailResponse> getInquiry(QString inquiryId);
    QCoro::Task<CreateInquiryResponse> createInquiry(CreateInquiryRequest request);

    static QString noticePath(const QString &noticeId);
    static QString inquiryPath(const QString &inquiryId);

private:
    ApiClient &_api;
};
