#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// One row of the notification centre, as its delegate reads it.
struct NotificationRow {
    Q_GADGET
    QML_VALUE_TYPE(notificationRow)
    Q_PROPERTY(QString notificationId MEMBER notificationId CONSTANT)
    Q_PROPERTY(QString typeLabel MEMBER typeLabel CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString message MEMBER message CONSTANT)
    Q_PROPERTY(bool isRead MEMBER isRead CONSTANT)
    // "5분 전", "3월 2일", ...: written again as time passes.
    Q_PROPERTY(QString timeText MEMBER timeText CONSTANT)
    Q_PROPERTY(bool hasLink MEMBER hasLink CONSTANT)

public:
    QString notificationId;
    QString typeLabel;
    QString title;
    QString message;
    bool isRead = false;
    QString timeText;
    bool hasLink = false;

    bool operator==(const NotificationRow &) const = default;
};
