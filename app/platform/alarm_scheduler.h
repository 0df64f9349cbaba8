#pragma once

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <chrono>

// One alarm as the platform's alarm scheduler keeps it: when it is due it
// plays its sound and shows its notification.
struct AlarmSettings {
    int id = 0;
    QDateTime dateTime;
    // A path inside the application's assets ("assets/audio/silent.mp3").
    QString assetAudioPath;
    bool loop = false;
    bool vibrate = false;
    double volume = 0.0;
    std::chrono::milliseconds fadeDuration{0};
    // Whether the alarm may raise the device volume to its own.
    bool enforceVolume = false;
    bool warningNotificationOnKill = false;
    bool fullScreenIntent = false;
    QString notificationTitle;
    QString notificationBody;

    bool operator==(const AlarmSettings &) const = default;
};

// The platform's alarms, kept by id.
class AlarmScheduler {
public:
    virtual ~AlarmScheduler() = default;
    // Schedules the alarm, replacing an earlier one with the same id.
    virtual QCoro::Task<> set(AlarmSettings alarm) = 0;
    // Removes the alarm; nothing happens when there is none with that id.
    virtual QCoro::Task<> stop(int id) = 0;
};
