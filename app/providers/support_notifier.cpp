/*
 * Runs the support reads and the inquiry submission against the service and folds each outcome
 * into one published state. The read operations only prepare a call, their failure texts and a
 * function that stores the answer; _read then numbers the read, awaits it and decides whether the
 * answer still counts. createInquiry() has its own path, with a counter instead of numbers, so
 * that overlapping submissions each report their outcome. reset() raises the generation, which
 * makes waiting calls end without touching the state.
 */
#include "providers/support_notifier.h"

#include "services/api/api_exception.h"
#include "services/support/support_service.h"
#include "utils/async.h"
#include "utils/log.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The text for the user of the exception being handled, logged after the
// matching tag. Called inside a catch block only.
QString failureText(const SupportNotifier::FailureTexts &texts)
{
    // Rethrowing the current exception lets one helper sort the types for both _read and
    // createInquiry(). With no exception in flight the bare throw would terminate the program.
    try {
        throw;
    } catch (const ApiException &error) {
        qCWarning(lcSupport).noquote() << texts.apiLog + error.message;
        return error.message;
    } catch (...) {
        qCWarning(lcSupport).noquote() << texts.otherLog + describeCurrentException();
        return texts.fixedText;
    }
}

} // namespace

SupportNotifier::SupportNotifier(SupportService &service, QObject *parent)
    : QObject(parent)
    , _service(service)
{
}

template<typename Edit>
void SupportNotifier::_change(Edit &&edit)
{
    _publish(with(_state, std::forward<Edit>(edit)));
}

bool SupportNotifier::_anyReadWanted() const
{
    // A flag stands for a whole kind, not for one read: a read that was replaced leaves it raised,
    // and the latest read of the kind lowers it.
    return std::any_of(_readRunning.begin(), _readRunning.end(), [](bool running) { return running; });
}

template<typename Result, typename Apply>
QCoro::Task<std::optional<Result>> SupportNotifier::_read(Read kind, std::function<QCoro::Task<Result>()> call,
                                                          FailureTexts texts, Apply apply)
{
    QPointer self(this);
    const quint64 generation = _generation;
    const auto slot = std::size_t(kind);
    // Two notice searches get, say, the numbers 1 and 2. If 1 ends first, it differs from the
    // latest number 2 and publishes nothing, so loading stays raised until 2 ends and applies its
    // answer. If 2 ends first, 1 is dropped when it arrives.
    const quint64 number = ++_latestRead[slot];
    _readRunning[slot] = true;
    _change([](SupportState &state) {
        state.isLoading = true;
        state.errorMessage.reset();
    });

    std::optional<Result> result;
    QString failure;
    try {
        // The function object is a parameter held in this coroutine's frame, so the strings its
        // lambda captured live until the awaited call has ended.
        result = co_await call();
    } catch (...) {
        failure = failureText(texts);
    }
    // The pointer must be tested before the generation is read. A reset gives the caller none even
    // when the server answered, whereas a read that was merely replaced still hands its result
    // back below.
    if (!self || self->_generation != generation)
        co_return std::nullopt;
    // A newer read of this kind was asked for: only its answer is shown.
    if (_latestRead[slot] != number)
        co_return result;

    // Lowered before the edit below asks _anyReadWanted(), which would otherwise still count this
    // read and leave isLoading raised. With an FAQ read and a notice read running, the end of the
    // first keeps loading raised for the second.
    _readRunning[slot] = false;
    _change([&](SupportState &state) {
        state.isLoading = _anyReadWanted();
        if (result)
            apply(state, *result);
        else
            state.errorMessage = failure;
    });
    co_return result;
}

QCoro::Task<> SupportNotifier::fetchFaq(std::optional<QString> category)
{
    std::function<QCoro::Task<FaqListResponse>()> call = [this, category] { return _service.getFaq(category); };
    FailureTexts texts{u"FAQ 조회 API 에러: "_s, u"FAQ 조회 에러: "_s, u"FAQ를 불러올 수 없습니다."_s};
    // The list can be moved out, because fetchFaq() ignores what _read returns.
    const auto apply = [](SupportState &state, FaqListResponse &list) { state.faqItems = std::move(list.data); };
    co_await _read(Read::faq, std::move(call), std::move(texts), apply);
}

QCoro::Task<> SupportNotifier::fetchNotices(std::optional<QString> search)
{
    std::function<QCoro::Task<NoticeListResponse>()> call = [this, search] { return _service.getNotices(search); };
    FailureTexts texts{u"공지사항 조회 API 에러: "_s, u"공지사항 조회 에러: "_s, u"공지사항을 불러올 수 없습니다."_s};
    const auto apply = [](SupportState &state, NoticeListResponse &list) {
        state.notices = std::move(list.data);
        state.noticesPagination = list.pagination;
    };
    co_await _read(Read::notices, std::move(call), std::move(texts), apply);
}

QCoro::Task<> SupportNotifier::fetchInquiries()
{
    std::function<QCoro::Task<InquiryListResponse>()> call = [this] { return _service.getInquiries(); };
    FailureTexts texts{u"문의 내역 API 에러: "_s, u"문의 내역 에러: "_s, u"문의 내역을 불러올 수 없습니다."_s};
    const auto apply = [](SupportState &state, InquiryListResponse &list) {
        state.inquiries = std::move(list.data);
        state.inquiriesPagination = list.pagination;
    };
    co_await _read(Read::inquiries, std::move(call), std::move(texts), apply);
}

QCoro::Task<std::optional<NoticeDetailResponse>> SupportNotifier::getNotice(QString noticeId)
{
    std::function<QCoro::Task<NoticeDetailResponse>()> call = [this, noticeId] { return _service.getNotice(noticeId); };
    FailureTexts texts{u"공지사항 상세 API 에러: "_s, u"공지사항 상세 에러: "_s, u"공지사항을 불러올 수 없습니다."_s};
    // Copied, not moved: the same result is returned to the caller after it was applied here.
    const auto apply = [](SupportState &state, NoticeDetailResponse &detail) { state.selectedNotice = detail; };
    co_return co_await _read(Read::noticeDetail, std::move(call), std::move(texts), apply);
}

QCoro::Task<std::optional<InquiryDetailResponse>> SupportNotifier::getInquiry(QString inquiryId)
{
    std::function<QCoro::Task<InquiryDetailResponse>()> call = [this, inquiryId] {
        return _service.getInquiry(inquiryId);
    };
    FailureTexts texts{u"문의 상세 API 에러: "_s, u"문의 상세 에러: "_s, u"문의 내용을 불러올 수 없습니다."_s};
    const auto apply = [](SupportState &state, InquiryDetailResponse &detail) { state.selectedInquiry = detail; };
    co_return co_await _read(Read::inquiryDetail, std::move(call), std::move(texts), apply);
}

QCoro::Task<bool> SupportNotifier::createInquiry(CreateInquiryRequest request)
{
    QPointer self(this);
    const quint64 generation = _generation;
    // A counter, because submissions may overlap: with two running, the first to end brings it to
    // 1 and isSubmitting stays raised until the second brings it to 0.
    ++_submissions;
    _change([](SupportState &state) {
        state.isSubmitting = true;
        state.errorMessage.reset();
    });

    bool created = false;
    QString failure;
    try {
        co_await _service.createInquiry(request);
        created = true;
    } catch (...) {
        const FailureTexts texts{u"문의 등록 API 에러: "_s, u"문의 등록 에러: "_s,
                                 u"문의 등록에 실패했습니다. 다시 시도해주세요."_s};
        failure = failureText(texts);
    }
    // Leaving before the decrement matters after a reset: the counter is already 0 or belongs to
    // newer submissions. The answer is then false even if the server took the inquiry.
    if (!self || self->_generation != generation)
        co_return false;

    --_submissions;
    // Success changes only isSubmitting; the new inquiry is not added to the list, which takes a
    // fetchInquiries().
    _change([&](SupportState &state) {
        state.isSubmitting = _submissions > 0;
        if (!created)
            state.errorMessage = failure;
    });
    co_return created;
}

void SupportNotifier::reset()
{
    // The bookkeeping is put back before the signal goes out, so an operation that a listener
    // starts from it is not wiped. _latestRead may keep counting, since older reads already stop
    // at the generation test.
    ++_generation;
    _readRunning.fill(false);
    _submissions = 0;
    _publish(SupportState{});
}

void SupportNotifier::_publish(SupportState &&state)
{
    if (state == _state)
        return;
    const SupportState previous = std::exchange(_state, std::move(state));
    Q_EMIT stateChanged(previous, _state);
}
