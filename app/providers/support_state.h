#pragma once

#include "models/support_faq.h"
#include "models/support_inquiry.h"
#include "models/support_notice.h"
#include "models/support_pagination.h"

#include <QList>
#include <QString>

#include <optional>

// The support area's data for the FAQ, notice and inquiry screens.
// Immutable once published: the notifier copies it, changes fields and
// publishes the copy.
struct SupportState {
    // The last notice list fetched, with or without a search.
    QList<NoticeItem> notices;
    std::optional<PaginationInfo> noticesPagination;
    // The last FAQ list fetched, of every category or of one.
    QList<FaqItemResponse> faqItems;
    QList<InquiryItem> inquiries;
    std::optional<PaginationInfo> inquiriesPagination;
    // The last details fetched.
    std::optional<InquiryDetailResponse> selectedInquiry;
    std::optional<NoticeDetailResponse> selectedNotice;
    // A read (a list or a detail) whose answer is still wanted is under way.
    bool isLoading = false;
    // A new inquiry is being sent.
    bool isSubmitting = false;
    // The text of the last failure; cleared when the next operation starts.
    std::optional<QString> errorMessage;

    bool operator==(const SupportState &) const = default;
};
