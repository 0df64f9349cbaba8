#pragma once

#include "pages/notification_center/notification_row.h"
#include "pages/app_container.h"
#include "providers/notification_state.h"
#include "widgets/row_list_model.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <memory>
#include <optional>

class Clock;
class NotificationHandler;
class NotificationNotifier;
class Timer;

// The notification centre's logic: the list of the notification state with
// its type filters, paging, pull-to-refresh, delete, mark-all-read and what
// a tapped row opens. The rows' relative times follow the clock: they are
// written again whenever the list changes and once a minute.
class NotificationCenterController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(AppContainer *container READ container WRITE setContainer NOTIFY attached)
    // The chips' labels in their order, "전체" first.
    Q_PROPERTY(QStringList filterLabels READ filterLabels CONSTANT)
    Q_PROPERTY(QString selectedFilter READ selectedFilter NOTIFY selectedFilterChanged)
    Q_PROPERTY(View view READ view NOTIFY stateChanged)
    Q_PROPERTY(bool isLoadingMore READ isLoadingMore NOTIFY stateChanged)
    Q_PROPERTY(int unreadCount READ unreadCount NOTIFY stateChanged)
    // "모두 읽음" shows only while something is unread.
    Q_PROPERTY(bool canMarkAllRead READ canMarkAllRead NOTIFY stateChanged)
    // While a pull waits for the first page and the count.
    Q_PROPERTY(bool refreshing READ refreshing NOTIFY refreshingChanged)
    // The rows (NotificationRow), in the state's order.
    Q_PROPERTY(RowListModel *notifications READ notifications CONSTANT)

public:
    enum class View { Spinner, Empty, List };
    Q_ENUM(View)

    struct Filter {
        QString label;
        std::optional<QString> type; // none: every type
    };
    static const QList<Filter> &filters();
    // The chip of a list's type; "전체" for none or a type without a chip.
    static QString labelOf(const std::optional<QString> &type);

    // For QML: everything comes from the container once it is set.
    explicit NotificationCenterController(QObject *parent = nullptr);
    NotificationCenterController(NotificationNotifier &notifications, NotificationHandler &handler, Clock &clock,
                                 QObject *parent = nullptr);
    ~NotificationCenterController() override;

    AppContainer *container() const { return _container; }
    void setContainer(AppContainer *container);

    QStringList filterLabels() const;
    QString selectedFilter() const { return _selectedFilter; }
    View view() const;
    bool isLoadingMore() const;
    int unreadCount() const;
    bool canMarkAllRead() const { return unreadCount() > 0; }
    bool refreshing() const { return _refreshing; }
    RowListModel *notifications() const { return _rows; }

    // After the first frame: "전체", its first page and the unread count,
    // without waiting.
    Q_INVOKABLE void start();
    // A chip, the selected one too: its first page again.
    Q_INVOKABLE void selectFilter(const QString &label);
    // The list was scrolled near its end: the next page, if there is one.
    Q_INVOKABLE void nearEnd();
    // The pull.
    Q_INVOKABLE void refresh();
    // The same, awaitable: the selected filter's first page, then the count.
    QCoro::Task<> handleRefresh();
    Q_INVOKABLE void markAllRead();
    // A row swiped away: it goes at once.
    Q_INVOKABLE void deleteRow(const QString &notificationId);
    // A tapped row: marks it read if unread, then opens its link, if any.
    Q_INVOKABLE void tap(const QString &notificationId);

Q_SIGNALS:
    void attached();
    void selectedFilterChanged();
    void stateChanged();
    void refreshingChanged();

private:
    void _attach(NotificationNotifier &notifications, NotificationHandler &handler, Clock &clock);
    void _updateRows();
    void _setRefreshing(bool refreshing);
    void _setSelectedFilter(const QString &label);
    std::optional<QString> _selectedType() const;

    QPointer<AppContainer> _container;
    QPointer<NotificationNotifier> _notifications;
    NotificationHandler *_handler = nullptr;
    Clock *_clock = nullptr;
    std::unique_ptr<Timer> _minuteTimer;
    RowListModel *_rows;
    QString _selectedFilter;
    bool _refreshing = false;
};
