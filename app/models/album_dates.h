#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class JsonReader;

// The album records' date-times: ISO-8601 texts. A required one that is
// missing, null, of another kind or unparsable throws FormatError; an
// optional one gives nothing when missing or null and throws otherwise.
QDateTime readAlbumDate(const JsonReader &reader, const QString &key);
std::optional<QDateTime> readOptionalAlbumDate(const JsonReader &reader, const QString &key);
