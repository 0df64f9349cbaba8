/*
 * Turns the shared notification state into list rows, filter chips and counters, and sends the
 * user's actions back to the notifier. Fetches, deletes and read marks return nothing to the
 * screen directly: their effects arrive through the notifier's stateChanged, which _attach
 * connects. The selected chip is the one piece that runs ahead of the state; it is set on a tap
 * and brought back in line when loading ends. A minute timer rewrites the rows so that their
 * relative times move on without a state change.
 */
#include "pages/notification_center/notification_center_controller.h"

#include "providers/notification_notifier.h"
#include "services/push/notification_handler.h"
#include "utils/async.h"
#include "utils/clock.h"
#include "utils/log.h"
#include "utils/relative_time.h"

#include <QVariantMap>

#include <algorithm>
#include <chrono>

using namespace Qt::StringLiterals;

namespace {


const QString allLabel = u"전체"_s;

constexpr std::chrono::minutes timeRefreshInterval{1};

} // namespace

// Looks up the chip by type, so "notice" gives "공지". A missing type matches the first entry, and a
// type that no entry has falls through to the same label.
QString NotificationCenterController::labelOf(const std::optional<QString> &type)
{
    for (const Filter &filter : filters()) {
        if (filter.type == type)
            return filter.label;
    }
    return allLabel;
}

const QList<NotificationCenterController::Filter> &NotificationCenterController::filters()
{
    // One static table, so the order here is the order of the chips, and iterators from separate
    // filters() calls belong to the same list, as the search in selectFilter needs.
    static const QList<Filter> table{
        {allLabel, std::nullopt},
        {u"공지"_s, u"notice"_s},
        {u"콘텐츠"_s, u"content_update"_s},
        {u"구독"_s, u"subscription"_s},
        {u"문의"_s, u"inquiry_reply"_s},
        {u"마케팅"_s, u"marketing"_s},
    };
    return table;
}

NotificationCenterController::NotificationCenterController(QObject *parent)
    : QObject(parent)
    , _rows(RowListModel::of<NotificationRow>("notificationId", this))
    , _selectedFilter(allLabel)
{
}

NotificationCenterController::NotificationCenterController(NotificationNotifier &notifications,
                                                           NotificationHandler &handler, Clock &clock,
                                                           QObject *parent)
    : NotificationCenterController(parent)
{
    _attach(notifications, handler, clock);
}

// Defined here rather than in the header, where Timer is only declared: destroying the unique_ptr
// needs the complete type.
NotificationCenterController::~NotificationCenterController() = default;

void NotificationCenterController::setContainer(AppContainer *container)
{
    // A second container is ignored, which keeps the connections and the timer from being set up
    // again.
    if (!container || _container)
        return;
    _container = container;
    _attach(container->notificationProvider(), container->notificationHandlerProvider(), container->clock());
}

void NotificationCenterController::_attach(NotificationNotifier &notifications, NotificationHandler &handler,
                                           Clock &clock)
{
    _notifications = &notifications;
    _handler = &handler;
    _clock = &clock;
    // With this as the context object, the connection ends when the controller is destroyed, so
    // the lambda can't run on a dead one.
    connect(&notifications, &NotificationNotifier::stateChanged, this,
            [this](const NotificationState &previous, const NotificationState &current) {
                // The rows depend on the notifications alone, so a change of the count or a
                // loading flag doesn't rebuild them.
                if (previous.notifications != current.notifications)
                    _updateRows();
                // A chip shows selected while its list loads; once the
                // loading ends, the chip is the shown list's, which a failed
                // fetch left as it was.
                if (previous.isLoading && !current.isLoading)
                    _setSelectedFilter(labelOf(current.currentFilter));
                // Sent for each change, since the view, the paging flag and the unread count are
                // all read from the state on demand.
                Q_EMIT stateChanged();
            });
    _minuteTimer = clock.createTimer(Clock::Repeat::repeating);
    connect(_minuteTimer.get(), &Timer::timeout, this, &NotificationCenterController::_updateRows);
    _minuteTimer->start(timeRefreshInterval);
    // The connection reports later changes only, so what the state already holds is written once
    // here, before QML hears of the attachment.
    _updateRows();
    Q_EMIT attached();
    Q_EMIT stateChanged();
}

void NotificationCenterController::_updateRows()
{
    if (!_notifications)
        return;
    // One reading of the clock serves all rows, so two items with the same creation time can't
    // show different texts.
    const QDateTime now = _clock->now();
    const QList<NotificationItem> &items = _notifications->state().notifications;
    QList<NotificationRow> rows;
    rows.reserve(items.size());
    for (const NotificationItem &item : items) {
        rows << NotificationRow{item.notificationId, item.typeLabel(), item.title, item.message, item.isRead,
                                formatTimeAgo(item.createdAt, now), item.deepLinkType != u"none"};
    }
    _rows->update(rows);
}

QStringList NotificationCenterController::filterLabels() const
{
    QStringList labels;
    for (const Filter &filter : filters())
        labels << filter.label;
    return labels;
}

NotificationCenterController::View NotificationCenterController::view() const
{
    if (!_notifications)
        return View::Empty;
    const NotificationState &state = _notifications->state();
    if (state.isLoading)
        return View::Spinner;
    return state.notifications.isEmpty() ? View::Empty : View::List;
}

bool NotificationCenterController::isLoadingMore() const
{
    return _notifications && _notifications->state().isLoadingMore;
}

int NotificationCenterController::unreadCount() const
{
    return _notifications ? int(_notifications->state().unreadCount) : 0;
}

// The reverse of labelOf. None stands for every type, which is also the answer for a label outside
// the table.
std::optional<QString> NotificationCenterController::_selectedType() const
{
    for (const Filter &filter : filters()) {
        if (filter.label == _selectedFilter)
            return filter.type;
    }
    return std::nullopt;
}

void NotificationCenterController::_setSelectedFilter(const QString &label)
{
    if (_selectedFilter == label)
        return;
    _selectedFilter = label;
    Q_EMIT selectedFilterChanged();
}

void NotificationCenterController::start()
{
    if (!_notifications)
        return;
    // The chip goes back to the first one before the fetch without a type, so that the two agree
    // while the list loads.
    _setSelectedFilter(allLabel);
    fireAndLog(lcPush, _notifications->fetchNotifications(), u"[NotificationCenter] 알림 목록 조회 실패 (무시): "_s);
    fireAndLog(lcPush, _notifications->fetchUnreadCount(), u"[NotificationCenter] 안읽음 수 조회 실패 (무시): "_s);
}

void NotificationCenterController::selectFilter(const QString &label)
{
    // A label outside the table leaves the chip and the list as they are. The found entry also
    // supplies the type for the fetch.
    const auto found = std::find_if(filters().begin(), filters().end(),
                                    [&label](const Filter &filter) { return filter.label == label; });
    if (found == filters().end() || !_notifications)
        return;
    // Selected at once, before the answer. If "마케팅" is the shown list and a fetch for "공지" fails,
    // the end of loading sets the chip back to "마케팅" from currentFilter.
    _setSelectedFilter(label);
    fireAndLog(lcPush, _notifications->fetchNotifications(found->type),
               u"[NotificationCenter] 알림 목록 조회 실패 (무시): "_s);
}

void NotificationCenterController::nearEnd()
{
    if (_notifications)
        fireAndLog(lcPush, _notifications->loadMore(), u"[NotificationCenter] 다음 페이지 조회 실패 (무시): "_s);
}

void NotificationCenterController::refresh()
{
    fireAndLog(lcPush, handleRefresh(), u"[NotificationCenter] 새로고침 실패 (무시): "_s);
}

QCoro::Task<> NotificationCenterController::handleRefresh()
{
    QPointer<NotificationNotifier> notifications = _notifications;
    // A pull during a running refresh ends here, so one refresh at a time owns the flag.
    if (!notifications || _refreshing)
        co_return;
    QPointer self(this);
    _setRefreshing(true);
    // Read before the first suspension: a chip tapped later doesn't change which type this refresh
    // asks for.
    const std::optional<QString> type = _selectedType();
    co_await notifications->fetchNotifications(type);
    // The notifier may go away during the first await, so the pointer is tested again before the
    // second call.
    if (notifications)
        co_await notifications->fetchUnreadCount();
    // The flag is a member, so it is cleared only if the controller outlived both awaits.
    if (self)
        _setRefreshing(false);
}

void NotificationCenterController::_setRefreshing(bool refreshing)
{
    // The signal goes out on a real change only, so QML isn't told to read the same value again.
    if (_refreshing == refreshing)
        return;
    _refreshing = refreshing;
    Q_EMIT refreshingChanged();
}

void NotificationCenterController::markAllRead()
{
    if (_notifications)
        fireAndLog(lcPush, _notifications->markAllAsRead(), u"[NotificationCenter] 전체 읽음 실패 (무시): "_s);
}

void NotificationCenterController::deleteRow(const QString &notificationId)
{
    if (_notifications)
        fireAndLog(lcPush, _notifications->deleteNotification(notificationId),
                   u"[NotificationCenter] 알림 삭제 실패 (무시): "_s);
}

void NotificationCenterController::tap(const QString &notificationId)
{
    if (!_notifications || !_handler)
        return;
    const QList<NotificationItem> &items = _notifications->state().notifications;
    const auto found = std::find_if(items.begin(), items.end(), [&notificationId](const NotificationItem &item) {
        return item.notificationId == notificationId;
    });
    // An id that is no longer in the list, say of a row just deleted, does nothing.
    if (found == items.end())
        return;
    // The state may be replaced by what follows.
    const NotificationItem item = *found;
    // Marking as read is started but not awaited, so opening the link doesn't depend on its
    // result.
    if (!item.isRead)
        fireAndLog(lcPush, _notifications->markAsRead(item.notificationId),
                   u"[NotificationCenter] 읽음 처리 실패 (무시): "_s);
    // A link stored with the item wins; the one built from the related id below is tried only when
    // this is missing or empty.
    if (item.deepLinkValue && !item.deepLinkValue->isEmpty()) {
        _handler->navigateByDeepLink(*item.deepLinkValue);
        return;
    }
    // An item of type "app" with no link of its own has one derived from its related id and
    // notification type. If extractDeepLink finds none, nothing opens.
    if (item.deepLinkType == u"app" && item.relatedId) {
        const QVariantMap data{
            {u"deep_link_type"_s, item.deepLinkType},
            {u"related_id"_s, *item.relatedId},
            {u"notification_type"_s, item.notificationType},
        };
        if (const std::optional<QString> link = NotificationHandler::extractDeepLink(data))
            _handler->navigateByDeepLink(*link);
    }
}
