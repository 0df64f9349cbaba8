#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// ISO-8601 date-times as the server writes them ("2026-03-05T10:00:00Z",
// "...+09:00", fractions, a date alone). A value with a zone or offset is
// kept as its UTC instant; one without stays local time as written. Empty or
// unparsable text gives nothing.
std::optional<QDateTime> parseIsoDateTime(const QString &text);
// The text parseIsoDateTime reads back to the same value.
QString toIsoText(const QDateTime &dateTime);
