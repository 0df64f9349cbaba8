#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

// The absolute form in which dates are shown: "2026.03.05".
//
// A server date-time text ("2026-03-05", "2026-03-05T10:20:00Z",
// "2026-03-05 10:20:00.5+09:00", ...) shows the date of its instant in UTC
// when it carries Z or an offset, and the date as written when it carries
// no zone: never a date of this computer's time zone. A text that is no
// such date-time, the empty text included, is shown unchanged.
QString displayDate(const QString &text);
// The date it holds; an invalid date gives the empty text.
QString displayDate(const QDate &date);
// A local date-time (one read without a zone) gives the date it holds, any
// other one the date of its instant in UTC.
QString displayDate(const QDateTime &dateTime);
