#pragma once

#include <QJsonObject>
#include <QList>

#include <optional>

class JsonReader;

// The paging of a support list answer. Kept, never shown: the lists are
// always asked for from their first page.
struct PaginationInfo {
    std::optional<qint64> page;
    std::optional<qint64> limit;
    std::optional<qint64> total;
    std::optional<qint64> totalPages;

    // Each member a number (truncated) or null; another kind throws FormatError.
    static PaginationInfo fromJson(const QJsonObject &json);

    bool operator==(const PaginationInfo &) const = default;
};

// The two parts of a support list body {"data": [...], "pagination": {...}}.
// "data" absent or null gives no rows; a "data" that is not a list, or a row
// that is not an object, throws FormatError. `what` names the rows in errors.
QList<QJsonObject> readSupportRows(const JsonReader &body, const char *what);
// "pagination" absent or null reads as an empty object; another kind throws.
PaginationInfo readSupportPagination(const JsonReader &body);
