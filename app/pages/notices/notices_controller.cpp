/*
 * Feeds the notices list from the shared support state and opens one notice's detail in a sheet.
 * Both ways in, the constructor with references and setContainer, end in _attach, which stores the
 * providers and follows the state's changes. A search only starts a fetch; its result comes back
 * through stateChanged, which rewrites the rows. Until the providers are attached, the view is
 * Empty and the actions return without effect.
 */
#include "pages/notices/notices_controller.h"

#include "providers/support_notifier.h"
#include "utils/async.h"
#include "utils/display_date.h"
#include "utils/log.h"
#include "utils/markup.h"
#include "overlay/overlay_controller.h"

#include <QQmlEngine>
#include <QUrl>
#include <QVariantMap>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

const QUrl sheetView(u"qrc:/Lumo/pages/notices/NoticeDetailSheet.qml"_s);

} // namespace

NoticesController::NoticesController(QObject *parent)
    : QObject(parent)
    , _rows(RowListModel::of<NoticeItem>("noticeId", this))
{
}

NoticesController::NoticesController(SupportNotifier &support, OverlayController &overlay, QObject *parent)
    : NoticesController(parent)
{
    _attach(support, overlay);
}

void NoticesController::setContainer(AppContainer *container)
{
    // Only the first non-null container counts, so _attach runs once from here and the state's
    // signal isn't connected twice.
    if (!container || _container)
        return;
    _container = container;
    _attach(container->supportProvider(), container->overlayProvider());
}

void NoticesController::_attach(SupportNotifier &support, OverlayController &overlay)
{
    _support = &support;
    _overlay = &overlay;
    connect(&support, &SupportNotifier::stateChanged, this,
            [this](const SupportState &previous, const SupportState &current) {
                // Rows are rewritten only when the notices differ, but stateChanged goes out each
                // time, since view() also depends on isLoading.
                if (previous.notices != current.notices)
                    _updateRows();
                Q_EMIT stateChanged();
            });
    _updateRows();
    Q_EMIT attached();
    Q_EMIT stateChanged();
}

void NoticesController::_updateRows()
{
    if (!_support)
        return;
    _rows->update(_support->state().notices);
}

NoticesController::View NoticesController::view() const
{
    if (!_support)
        return View::Empty;
    const SupportState &state = _support->state();
    // Loading comes first, so rows from an earlier search give way to the spinner.
    if (state.isLoading)
        return View::Spinner;
    return state.notices.isEmpty() ? View::Empty : View::List;
}

void NoticesController::start()
{
    search(QString());
}

void NoticesController::search(const QString &text)
{
    if (!_support)
        return;
    std::optional<QString> wanted;
    if (!text.isEmpty())
        wanted = text;
    fireAndLog(lcSupport, _support->fetchNotices(wanted), u"[Notices] 공지사항 조회 실패 (무시): "_s);
}

void NoticesController::open(const QString &noticeId)
{
    fireAndLog(lcSupport, showDetail(noticeId), u"[Notices] 공지사항 상세 실패 (무시): "_s);
}

// The id is taken by value because a coroutine keeps its own copy of it, while a reference could
// dangle after the first suspension.
QCoro::Task<> NoticesController::showDetail(QString noticeId)
{
    QPointer<SupportNotifier> support = _support;
    if (!support)
        co_return;
    const QList<NoticeItem> &notices = support->state().notices;
    const auto found = std::find_if(notices.begin(), notices.end(),
                                    [&noticeId](const NoticeItem &notice) { return notice.noticeId == noticeId; });
    if (found == notices.end())
        co_return;
    // The list may be replaced while the detail is under way.
    const NoticeItem row = *found;
    QPointer self(this);
    const std::optional<NoticeDetailResponse> detail = co_await support->getNotice(noticeId);
    // Either object may have been destroyed during the await, so both are checked before a member
    // is used further.
    if (!self || !_overlay)
        co_return;
    // Without a detail the sheet still opens, with the row's title and date and an empty body.
    const QString title = detail ? detail->title : row.title;
    const QString body = detail ? richTextWithoutRemoteParts(detail->content) : QString();
    const QString date = displayDate(detail ? detail->createdAt : row.createdAt);
    const QVariantMap properties{
        {u"title"_s, title},
        {u"dateText"_s, date},
        {u"body"_s, body},
    };
    const OverlayRequest::DraggableExtent extent{sheetInitial, sheetMin, sheetMax};
    _dialogs.keep(_overlay->openDraggableSheet(sheetView, properties, extent));
}
