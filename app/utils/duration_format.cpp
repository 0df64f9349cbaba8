/*
 * Splits a count of seconds into minutes and padded seconds: 65 gives "1:05".
 */
#include "utils/duration_format.h"

QString formatDuration(std::optional<qint64> seconds)
{
    if (!seconds || *seconds <= 0)
        return QStringLiteral("0:00");
    return QStringLiteral("%1:%2").arg(*seconds / 60).arg(*seconds % 60, 2, 10, QLatin1Char('0'));
}
