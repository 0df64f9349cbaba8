/*
 * Turns a JSON text member into a date through one shared helper, which throws when the text does
 * not parse; the key is passed along only so that the error can name the member.
 */
#include "models/album_dates.h"

#include "utils/format_error.h"
#include "utils/iso_date_time.h"
#include "utils/json_reader.h"

using namespace Qt::StringLiterals;

namespace {

QDateTime parsedOrThrow(const QString &text, const QString &key)
{
    const std::optional<QDateTime> date = parseIsoDateTime(text);
    if (!date)
        throw FormatError(u"album member \""_s + key + u"\" is not an ISO-8601 date"_s);
    return *date;
}

} // namespace

QDateTime readAlbumDate(const JsonReader &reader, const QString &key)
{
    return parsedOrThrow(reader.text(key), key);
}

std::optional<QDateTime> readOptionalAlbumDate(const JsonReader &reader, const QString &key)
{
    const std::optional<QString> text = reader.optionalText(key);
    if (!text)
        return std::nullopt;
    return parsedOrThrow(*text, key);
}
