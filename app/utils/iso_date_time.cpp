/*
 * Parses ISO date-time text and writes it back with milliseconds.
 */
#include "utils/iso_date_time.h"

std::optional<QDateTime> parseIsoDateTime(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    const QDateTime parsed = QDateTime::fromString(text, Qt::ISODateWithMs);
    if (!parsed.isValid())
        return std::nullopt;
    // Converting a zone-less time to UTC would shift the hour as written.
    if (parsed.timeSpec() == Qt::LocalTime)
        return parsed;
    return parsed.toUTC();
}

QString toIsoText(const QDateTime &dateTime)
{
    return dateTime.toString(Qt::ISODateWithMs);
}
