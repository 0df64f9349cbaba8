#pragma once

#include <QDateTime>
#include <QString>

// How long ago a server time was, in Korean, as the notification centre
// shows it: "방금 전" under a minute (and for a time still to come), then
// "N분 전", "N시간 전" and "N일 전" in whole units, and from seven days on
// the month and day of the time itself ("3월 7일"): the UTC date for a text
// with a zone or offset, the date as written for one without. A text that
// is not an ISO-8601 time is returned as it came.
QString formatTimeAgo(const QString &isoText, const QDateTime &now);
