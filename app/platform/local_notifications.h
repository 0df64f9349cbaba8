/*
 * Posts desktop notifications through asynchronous calls, each with an id and a payload text, and
 * reports taps by a signal.
 */
#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

// Desktop notifications shown by the application itself.
class LocalNotifications : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual QCoro::Task<> initialize() = 0;
    virtual QCoro::Task<> show(int id, QString title, QString body, QString payload) = 0;

Q_SIGNALS:
    void tapped(const QString &payload);
};
