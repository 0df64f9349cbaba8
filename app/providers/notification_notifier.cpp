/*
 * Runs the notification centre's requests and folds each answer into one state value, published as
 * a whole through _change and _publish. The operations that read from or confirm with the server
 * keep their outcome in locals, wait, and then check that the object still exists and that its
 * counter has not moved before they touch the state. First and following pages compare
 * _generation; the unread count, read marks and settings compare _accountGeneration, so a change
 * of filter drops pages but not those answers. Deletion works the other way round: it edits the
 * state first and uses nothing of the object after its wait.
 */
#include "providers/notification_notifier.h"

#include "services/api/api_exception.h"
#include "services/notification/notification_api.h"
#include "utils/async.h"
#include "utils/clock.h"
#include "utils/iso_date_time.h"
#include "utils/log.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Logs the exception being handled and gives the text for the user: an
// ApiException's own message (logged after apiTag), or the fixed text for
// anything else (the error logged after otherTag). Inside a catch block only.
QString failureText(const QString &apiTag, const QString &otherTag, const QString &fixedText)
{
    // The message is carried out of the inner handlers so that both log lines run after they have
    // closed. By then the caller's exception is the current one again, which
    // describeCurrentException() relies on.
    std::optional<QString> message;
    try {
        // Rethrows what the caller is handling, only to sort it by type. With no exception in
        // flight this would end the program.
        throw;
    } catch (const ApiException &error) {
        message = error.message;
    } catch (...) {
    }
    if (message) {
        qCWarning(lcPush).noquote() << apiTag + *message;
        return *message;
    }
    qCWarning(lcPush).noquote() << otherTag + describeCurrentException();
    return fixedText;
}

// Logs the exception being handled after the tag. Inside a catch block only.
void logFailure(const QString &tag)
{
    qCWarning(lcPush).noquote() << tag + describeCurrentException();
}

} // namespace

// The API and the clock are borrowed, so both must outlive the notifier; _ownClock stays null
// here.
NotificationNotifier::NotificationNotifier(NotificationApi &api, Clock &clock, QObject *parent)
    : QObject(parent)
    , _api(api)
    , _clock(&clock)
{
}

// _clock is taken from _ownClock, which works because the header declares _ownClock first and
// members are initialised in that order.
NotificationNotifier::NotificationNotifier(NotificationApi &api, QObject *parent)
    : QObject(parent)
    , _api(api)
    , _ownClock(std::make_unique<SystemClock>())
    , _clock(_ownClock.get())
{
}

// Defined here because the header only forward-declares Clock, and destroying the unique_ptr needs
// the complete type.
NotificationNotifier::~NotificationNotifier() = default;

QCoro::Task<> NotificationNotifier::fetchNotifications(std::optional<QString> notificationType)
{
    QPointer self(this);
    // Taken before the loading state is published, so a fetch started by a listener of that signal
    // counts as the newer one.
    const quint64 generation = ++_generation;
    _change([](NotificationState &next) {
        next.isLoading = true;
        next.errorMessage.reset();
    });

    std::optional<NotificationListResponse> page;
    QString failure;
    try {
        page = co_await _api.getNotifications(notificationType, 1);
    } catch (...) {
        failure = failureText(u"알림 목록 API 에러: "_s, u"알림 목록 에러: "_s, u"알림을 불러올 수 없습니다."_s);
    }
    // The pointer is tested first: after the wait the object may be gone, and reading its counter
    // would then touch freed memory.
    if (!self || self->_generation != generation)
        co_return;

    // A following page still under way belongs to the list this one
    // replaces: its answer is dropped, so its flag goes down here.
    // The filter is the shown list's: a failure leaves both as they were.
    if (page)
        _change([&](NotificationState &next) {
            next.notifications = page->notifications;
            next.pagination = page->pagination;
            next.currentFilter = notificationType;
            next.isLoading = false;
            next.isLoadingMore = false;
        });
    else
        _change([&](NotificationState &next) {
            next.isLoading = false;
            next.isLoadingMore = false;
            next.errorMessage = failure;
        });
}

QCoro::Task<> NotificationNotifier::loadMore()
{
    // Without pagination no list has been loaded yet, so there is no page to continue from.
    if (!_state.pagination || !_state.pagination->hasNext || _state.isLoadingMore || _state.isLoading)
        co_return;
    QPointer self(this);
    // Read but not raised: a following page extends the current list. If it starts at 4 and a new
    // first page raises the counter to 5, its answer no longer matches and is dropped.
    const quint64 generation = _generation;
    // This is the shown list's filter, not the last one asked for. When a switch from one type to
    // another fails, the next page still continues the type on screen.
    const std::optional<QString> filter = _state.currentFilter;
    const qint64 nextPage = _state.pagination->currentPage + 1;
    _change([](NotificationState &next) { next.isLoadingMore = true; });

    std::optional<NotificationListResponse> page;
    try {
        page = co_await _api.getNotifications(filter, nextPage);
    } catch (...) {
        // Called for its log line only; the returned text is not shown.
        failureText(u"알림 추가 로드 에러: "_s, u"알림 추가 로드 에러: "_s, QString());
    }
    if (!self || self->_generation != generation)
        co_return;

    // Pagination is left alone on failure, so after a failed page 3 the next call asks for page 3
    // again.
    if (!page) {
        _change([](NotificationState &next) { next.isLoadingMore = false; });
        co_return;
    }
    _change([&](NotificationState &next) {
        next.notifications << page->notifications;
        next.pagination = page->pagination;
        next.isLoadingMore = false;
    });
}

QCoro::Task<> NotificationNotifier::fetchUnreadCount()
{
    QPointer self(this);
    const quint64 account = _accountGeneration;
    std::optional<UnreadCountResponse> answer;
    try {
        answer = co_await _api.getUnreadCount();
    } catch (...) {
        logFailure(u"안읽음 수 조회 실패: "_s);
    }
    // A failed request keeps the count last known.
    if (!answer || !self || self->_accountGeneration != account)
        co_return;
    _change([&](NotificationState &next) { next.unreadCount = answer->totalUnreadCount; });
}

QCoro::Task<> NotificationNotifier::markAsRead(QString notificationId)
{
    // Unlike deletion, the state changes only after the server has accepted, so a failure needs no
    // undoing.
    QPointer self(this);
    const quint64 account = _accountGeneration;
    try {
        co_await _api.markAsRead(notificationId);
    } catch (...) {
        logFailure(u"읽음 처리 실패: "_s);
        co_return;
    }
    if (!self || self->_accountGeneration != account)
        co_return;

    // The read time is that of the answer, not of the call.
    const QString now = _nowText();
    _change([&](NotificationState &next) {
        for (NotificationItem &item : next.notifications) {
            if (item.notificationId == notificationId) {
                item.isRead = true;
                item.readAt = now;
            }
        }
        // Lowered whether or not the item was unread: the centre asks only
        // for unread ones.
        next.unreadCount = std::max<qint64>(next.unreadCount - 1, 0);
    });
}

QCoro::Task<> NotificationNotifier::markAllAsRead()
{
    QPointer self(this);
    const quint64 account = _accountGeneration;
    try {
        co_await _api.markAllAsRead();
    } catch (...) {
        logFailure(u"전체 읽음 처리 실패: "_s);
        co_return;
    }
    if (!self || self->_accountGeneration != account)
        co_return;

    // One time is taken for the whole list, so the items marked together share it.
    const QString now = _nowText();
    _change([&](NotificationState &next) {
        for (NotificationItem &item : next.notifications)
            item = item.markedRead(now);
        // Set outright rather than lowered per item, as the count comes from the server and may
        // include notifications on pages not loaded.
        next.unreadCount = 0;
    });
}

QCoro::Task<> NotificationNotifier::deleteNotification(QString notificationId)
{
    const auto hasId = [&notificationId](const NotificationItem &item) {
        return item.notificationId == notificationId;
    };
    // Must be worked out before the removal, while the item can still be found. With a count of 3,
    // deleting an unread item gives 2; a read item, or an id not in the list, leaves 3.
    const bool wasUnread = std::any_of(_state.notifications.cbegin(), _state.notifications.cend(),
                                       [&hasId](const NotificationItem &item) { return hasId(item) && !item.isRead; });
    _change([&](NotificationState &next) {
        next.notifications.removeIf(hasId);
        if (wasUnread)
            next.unreadCount = std::max<qint64>(next.unreadCount - 1, 0);
    });

    // The item stays gone whatever the server answers; nothing of this
    // object is touched after the wait.
    try {
        co_await _api.deleteNotification(notificationId);
    } catch (...) {
        logFailure(u"알림 삭제 실패: "_s);
    }
}

QCoro::Task<> NotificationNotifier::fetchSettings()
{
    QPointer self(this);
    const quint64 account = _accountGeneration;
    // The error message is shared with the list, so starting a settings request also clears a list
    // error.
    _change([](NotificationState &next) {
        next.isSettingsLoading = true;
        next.errorMessage.reset();
    });

    std::optional<NotificationSettings> settings;
    QString failure;
    try {
        settings = co_await _api.getSettings();
    } catch (...) {
        failure = failureText(u"알림 설정 조회 에러: "_s, u"알림 설정 조회 에러: "_s, u"알림 설정을 불러올 수 없습니다."_s);
    }
    if (!self || self->_accountGeneration != account)
        co_return;

    // On failure the settings loaded earlier stay in place beside the error message.
    if (settings)
        _change([&](NotificationState &next) {
            next.settings = settings;
            next.isSettingsLoading = false;
        });
    else
        _change([&](NotificationState &next) {
            next.isSettingsLoading = false;
            next.errorMessage = failure;
        });
}

QCoro::Task<bool> NotificationNotifier::updateSettings(NotificationSettings settings)
{
    QPointer self(this);
    const quint64 account = _accountGeneration;
    _change([](NotificationState &next) {
        next.isSettingsLoading = true;
        next.errorMessage.reset();
    });

    bool sent = false;
    QString failure;
    try {
        co_await _api.updateSettings(settings);
        sent = true;
    } catch (...) {
        failure = failureText(u"알림 설정 변경 에러: "_s, u"알림 설정 변경 에러: "_s, u"알림 설정 변경에 실패했습니다."_s);
    }
    // The result lives in the coroutine, so the caller still learns whether the server took the
    // switches even when the state is no longer updated.
    if (!self || self->_accountGeneration != account)
        co_return sent;

    // The new switches enter the state only once accepted; until then, and after a failure, the
    // state holds the old ones.
    if (sent)
        _change([&](NotificationState &next) {
            next.settings = settings;
            next.isSettingsLoading = false;
        });
    else
        _change([&](NotificationState &next) {
            next.isSettingsLoading = false;
            next.errorMessage = failure;
        });
    co_return sent;
}

void NotificationNotifier::reset()
{
    // Both counters go up before the empty state is published, so a call that a listener starts on
    // that signal already belongs to the new account and keeps its answer.
    ++_generation;
    ++_accountGeneration;
    _publish(NotificationState{});
}

QString NotificationNotifier::_nowText() const
{
    return toIsoText(_clock->now().toLocalTime());
}

void NotificationNotifier::_publish(NotificationState &&state)
{
    // An edit that changes nothing sends no signal.
    if (state == _state)
        return;
    // The new state is stored before the signal, so listeners calling state() see the same value
    // they are handed.
    const NotificationState previous = std::exchange(_state, std::move(state));
    Q_EMIT stateChanged(previous, _state);
}
