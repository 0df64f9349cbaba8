/*
 * Runs the inquiry form and the history list on top of the shared support state. _attach connects
 * the notifiers and creates two one-shot timers; until then nothing is asked of the server.
 * handleSubmit turns the trimmed form into a request, and fetched inquiries come back through the
 * notifier's stateChanged, which refills the rows and re-evaluates the views. The coroutines hold
 * guarded pointers, because the screen can go while a reply is awaited.
 */
#include "pages/inquiry/inquiry_controller.h"

#include "providers/app_notifier.h"
#include "providers/auth_notifier.h"
#include "providers/support_notifier.h"
#include "utils/async.h"
#include "utils/clock.h"
#include "utils/display_date.h"
#include "utils/log.h"
#include "overlay/overlay_controller.h"

#include <QUrl>
#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QUrl sheetView(u"qrc:/Lumo/pages/inquiry/InquiryDetailSheet.qml"_s);

// Also the code handleSubmit falls back to when the selected label matches no entry.
const QString otherCode = u"etc"_s;

} // namespace

const QList<InquiryController::Category> &InquiryController::categories()
{
    // One shared list, so the begin and end iterators taken in separate calls belong together.
    // Lookups go by label, so labels must stay unique, and the first entry is the initial choice,
    // so the table must not be empty.
    static const QList<Category> table{
        {u"서비스 이용"_s, u"usage"_s},
        {u"결제/환불"_s, u"pricing"_s},
        {u"기술 지원"_s, u"support"_s},
        {u"제안/건의"_s, u"recommendation"_s},
        {u"기타"_s, otherCode},
    };
    return table;
}

InquiryController::InquiryController(QObject *parent)
    : QObject(parent)
    , _rows(RowListModel::of<InquiryItem>("inquiryId", this))
    , _selectedCategory(categories().first().label)
{
}

InquiryController::InquiryController(SupportNotifier &support, AppNotifier &toast, OverlayController &overlay,
                                     Clock &clock, QString email, Delays delays, QObject *parent)
    : InquiryController(parent)
{
    // The delegated constructor has already made _rows, which _attach fills.
    _attach(support, toast, overlay, clock, std::move(email), delays);
}

InquiryController::~InquiryController() = default;

void InquiryController::setContainer(AppContainer *container)
{
    // While a container is held, another one or null is ignored, so _attach does not connect to
    // the notifier a second time.
    if (!container || _container)
        return;
    _container = container;
    // Read once, to prefill the reply e-mail; without a user the field starts empty.
    const std::optional<User> &user = container->authProvider().state().user;
    const Timings &timings = container->timings();
    _attach(container->supportProvider(), container->appProvider(), container->overlayProvider(),
            container->clock(), user ? user->email : QString(),
            Delays{timings.tabSwitchDuration, timings.inquiryHistoryDelay});
}

void InquiryController::_attach(SupportNotifier &support, AppNotifier &toast, OverlayController &overlay,
                                Clock &clock, QString email, Delays delays)
{
    _support = &support;
    _toastNotifier = &toast;
    _overlay = &overlay;
    _delays = delays;
    _switchEnd = clock.createTimer(Clock::Repeat::once);
    connect(_switchEnd.get(), &Timer::timeout, this, &InquiryController::_report);
    _afterSubmit = clock.createTimer(Clock::Repeat::once);
    // From the write tab this asks up to three times: in tapTab's own report, in the _fetch below,
    // and when _switchEnd fires, 300 ms later by default. If the user is already on the history
    // tab, tapTab returns at once and only the _fetch below asks.
    connect(_afterSubmit.get(), &Timer::timeout, this, [this] {
        // The animated switch reports by itself; the list is asked for too.
        tapTab(historyTab);
        _fetch();
    });
    connect(&support, &SupportNotifier::stateChanged, this,
            [this](const SupportState &previous, const SupportState &current) {
                // Rows are updated before the signal, so a view that turns to List on stateChanged
                // finds them in place. Changes of other fields, such as isSubmitting, leave the
                // rows alone.
                if (previous.inquiries != current.inquiries)
                    _updateRows();
                Q_EMIT stateChanged();
            });
    setEmail(email);
    // The notifier may already hold inquiries from earlier, and no change would announce them, so
    // the rows are filled and the signals sent by hand.
    _updateRows();
    Q_EMIT attached();
    Q_EMIT stateChanged();
}

void InquiryController::_updateRows()
{
    if (!_support)
        return;
    _rows->update(_support->state().inquiries);
}

QStringList InquiryController::categoryLabels() const
{
    QStringList labels;
    for (const Category &category : categories())
        labels << category.label;
    return labels;
}

void InquiryController::setTitle(const QString &title)
{
    if (_title == title)
        return;
    _title = title;
    Q_EMIT titleChanged();
}

void InquiryController::setContent(const QString &content)
{
    if (_content == content)
        return;
    _content = content;
    Q_EMIT contentChanged();
}

void InquiryController::setEmail(const QString &email)
{
    if (_email == email)
        return;
    _email = email;
    Q_EMIT emailChanged();
}

bool InquiryController::isSubmitting() const
{
    return _support && _support->state().isSubmitting;
}

// Loading wins over everything, even over a list already there. An error shows only with nothing
// to list: with three inquiries kept from before and a failed reload, the result is List.
InquiryController::HistoryView InquiryController::historyView() const
{
    if (!_support)
        return HistoryView::Empty;
    const SupportState &state = _support->state();
    if (state.isLoading)
        return HistoryView::Spinner;
    if (state.errorMessage && state.inquiries.isEmpty())
        return HistoryView::Error;
    return state.inquiries.isEmpty() ? HistoryView::Empty : HistoryView::List;
}

void InquiryController::tapTab(int index)
{
    // _switchEnd is null until _attach has run. A tap on the current tab is dropped, so it does
    // not fetch again.
    if (index < 0 || index > historyTab || index == _currentTab || !_switchEnd)
        return;
    _currentTab = index;
    Q_EMIT currentTabChanged();
    // The second report comes from the timer and reads _currentTab at that moment: back on the
    // write tab before the switch ends, it fetches nothing.
    _report();
    _switchEnd->start(_delays.tabSwitch);
}

void InquiryController::swipeTo(int index)
{
    if (index < 0 || index > historyTab || index == _currentTab)
        return;
    _currentTab = index;
    Q_EMIT currentTabChanged();
    _report();
}

void InquiryController::_report()
{
    if (_currentTab == historyTab)
        _fetch();
}

void InquiryController::_fetch()
{
    // Not awaited: a failure is only logged here, and the result reaches the screen through the
    // support state.
    if (_support)
        fireAndLog(lcSupport, _support->fetchInquiries(), u"[Inquiry] 문의 내역 조회 실패 (무시): "_s);
}

void InquiryController::retry()
{
    _fetch();
}

void InquiryController::selectCategory(const QString &label)
{
    const auto found = std::find_if(categories().begin(), categories().end(),
                                    [&label](const Category &category) { return category.label == label; });
    if (label.isEmpty() || found == categories().end() || label == _selectedCategory)
        return;
    _selectedCategory = label;
    Q_EMIT selectedCategoryChanged();
}

void InquiryController::attachFile()
{
    _toast(u"파일 첨부 기능은 추후 지원 예정입니다"_s);
}

void InquiryController::_toast(const QString &message)
{
    if (_toastNotifier)
        _toastNotifier->showToast(message);
}

void InquiryController::submit()
{
    fireAndLog(lcSupport, handleSubmit(), u"[Inquiry] 문의 등록 실패 (무시): "_s);
}

QCoro::Task<> InquiryController::handleSubmit()
{
    // A second submit while one is under way ends here, so a double tap sends one inquiry.
    QPointer<SupportNotifier> support = _support;
    if (!support || support->state().isSubmitting)
        co_return;
    // Trimmed before the check, so a title of spaces alone counts as missing.
    const QString title = _title.trimmed();
    const QString content = _content.trimmed();
    if (title.isEmpty() || content.isEmpty()) {
        _toast(u"모든 필수 항목을 입력해주세요"_s);
        co_return;
    }
    CreateInquiryRequest request;
    const auto found = std::find_if(categories().begin(), categories().end(), [this](const Category &category) {
        return category.label == _selectedCategory;
    });
    request.category = found != categories().end() ? found->code : otherCode;
    request.title = title;
    request.content = content;
    const QString email = _email.trimmed();
    // A blank address leaves replyEmail unset rather than sending an empty string.
    if (!email.isEmpty())
        request.replyEmail = email;

    // The coroutine can resume after the controller is destroyed; no member may be touched after
    // the wait until this pointer is checked.
    QPointer self(this);
    const bool sent = co_await support->createInquiry(request);
    if (!self)
        co_return;
    // A failure keeps the title and content, so the user can send them again without retyping.
    if (!sent) {
        _toast(u"문의 등록에 실패했습니다. 다시 시도해주세요."_s);
        co_return;
    }
    _toast(u"문의가 성공적으로 접수되었습니다"_s);
    // Only these two are emptied; the category and the e-mail stay for a next inquiry.
    setTitle(QString());
    setContent(QString());
    if (_afterSubmit)
        _afterSubmit->start(_delays.afterSubmit);
}

void InquiryController::open(const QString &inquiryId)
{
    fireAndLog(lcSupport, showDetail(inquiryId), u"[Inquiry] 문의 상세 실패 (무시): "_s);
}

// The id is taken by value: the coroutine keeps using it after the caller's string may be gone.
QCoro::Task<> InquiryController::showDetail(QString inquiryId)
{
    QPointer<SupportNotifier> support = _support;
    if (!support)
        co_return;
    const QList<InquiryItem> &items = support->state().inquiries;
    const auto found = std::find_if(items.begin(), items.end(),
                                    [&inquiryId](const InquiryItem &item) { return item.inquiryId == inquiryId; });
    if (found == items.end())
        co_return;
    // The list may be replaced while the detail is under way.
    const InquiryItem row = *found;
    QPointer self(this);
    const std::optional<InquiryDetailResponse> detail = co_await support->getInquiry(inquiryId);
    if (!self || !_overlay)
        co_return;
    // Without a detail the sheet still opens from the list row, with its status, title, category
    // and date, but with empty content and reply.
    const QString status = detail ? detail->inquiryStatus : row.inquiryStatus;
    const QString reply = detail ? detail->replyContent.value_or(QString()) : QString();
    const QVariantMap properties{
        {u"isReplied"_s, isRepliedStatus(status)},
        {u"title"_s, detail ? detail->title : row.title},
        {u"category"_s, detail ? detail->category : row.category},
        {u"content"_s, detail ? detail->content : QString()},
        {u"dateText"_s, displayDate(detail ? detail->createdAt : row.createdAt)},
        {u"reply"_s, reply},
    };
    const OverlayRequest::DraggableExtent extent{sheetInitial, sheetMin, sheetMax};
    // Kept in _dialogs, which ties the open sheet to this screen's lifetime.
    _dialogs.keep(_overlay->openDraggableSheet(sheetView, properties, extent));
}
