/*
 * Words the age of a time by trying ever larger units, so each test relies on the smaller ones
 * having failed.
 */
#include "utils/relative_time.h"

#include "utils/iso_date_time.h"

using namespace Qt::StringLiterals;

QString formatTimeAgo(const QString &isoText, const QDateTime &now)
{
    const std::optional<QDateTime> time = parseIsoDateTime(isoText);
    if (!time)
        return isoText;
    // Compares instants, so `now` may be in any time zone.
    const qint64 seconds = time->secsTo(now);
    if (seconds < 60)
        return u"방금 전"_s;
    // Division drops the remainder: 119 s is one minute.
    if (seconds < 60 * 60)
        return QString::number(seconds / 60) + u"분 전"_s;
    if (seconds < 24 * 60 * 60)
        return QString::number(seconds / (60 * 60)) + u"시간 전"_s;
    if (seconds < 7 * 24 * 60 * 60)
        return QString::number(seconds / (24 * 60 * 60)) + u"일 전"_s;
    // A zoned time is held in UTC, a zone-less one as written.
    const QDate date = time->date();
    return u"%1월 %2일"_s.arg(date.month()).arg(date.day());
}
