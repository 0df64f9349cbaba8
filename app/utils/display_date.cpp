#include "utils/display_date.h"

using namespace Qt::StringLiterals;

QString displayDate(const QString &text)
{
    // The reader of every server date-time; a text it cannot read, the
    // empty one included, has no date and is shown as it came.
    const QString shown = displayDate(QDateTime::fromString(text, Qt::ISODateWithMs));
    return shown.isEmpty() ? text : shown;
}

QString displayDate(const QDate &date)
{
    if (!date.isValid())
        return {};
    return u"%1.%2.%3"_s.arg(date.year()).arg(date.month(), 2, 10, QLatin1Char('0')).arg(date.day(), 2, 10, QLatin1Char('0'));
}

QString displayDate(const QDateTime &dateTime)
{
    // A local value in a daylight-saving gap is invalid yet keeps its date.
    if (dateTime.timeSpec() == Qt::LocalTime)
        return displayDate(dateTime.date());
    if (!dateTime.isValid())
        return {};
    return displayDate(dateTime.toUTC().date());
}
