#include "utils/display_date.h"

#include <QRegularExpression>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

// Year-month-day, then optionally T or a space, hours and minutes, optional
// seconds with an optional fraction, and optionally Z or an offset.
const QRegularExpression isoDateTime(
    uR"(^(\d{4})-(\d{2})-(\d{2})(?:[T ](\d{2}):(\d{2})(?::(\d{2})(?:[.,]\d+)?)?(Z|[+-]\d{2}(?::?\d{2})?)?)?$)"_s);

// Seconds ahead of UTC of "Z", "+09:00", "-0500" or "+09"; none when out of range.
std::optional<int> offsetSeconds(const QString &zone)
{
    if (zone == u"Z")
        return 0;
    const QString digits = zone.mid(1).remove(u':');
    const int hours = digits.left(2).toInt();
    const int minutes = digits.size() > 2 ? digits.mid(2).toInt() : 0;
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    const int seconds = (hours * 60 + minutes) * 60;
    return zone.startsWith(u'-') ? -seconds : seconds;
}

// The date to show, or an invalid date when the text is no date-time.
QDate shownDate(const QString &text)
{
    const QRegularExpressionMatch match = isoDateTime.match(text);
    if (!match.hasMatch())
        return {};
    const QDate written(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    if (!written.isValid())
        return {};
    if (!match.hasCaptured(4))
        return written;
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
                     match.hasCaptured(6) ? match.captured(6).toInt() : 0);
    if (!time.isValid())
        return {};
    if (!match.hasCaptured(7))
        return written;
    // The offset is applied as plain arithmetic, so no time zone of this
    // computer (nor its daylight-saving gaps) comes into it.
    const std::optional<int> offset = offsetSeconds(match.captured(7));
    if (!offset)
        return {};
    return QDateTime(written, time, Qt::UTC).addSecs(-*offset).date();
}

} // namespace

QString displayDate(const QString &text)
{
    const QDate date = shownDate(text);
    return date.isValid() ? displayDate(date) : text;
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
