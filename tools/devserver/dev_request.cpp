/*
 * Looks up headers in a recorded request and decodes its body, leaving the record unchanged.
 */
#include "dev_request.h"

#include <QJsonArray>
#include <QJsonDocument>

QByteArray DevRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool DevRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &header : headers) {
        if (header.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QJsonValue DevRequest::json() const
{
    QJsonParseError error{};
    // The brackets let a bare value such as 3 parse as an array; an empty body gives [] and "1,2"
    // gives two elements, so both fail the size check.
    const QJsonDocument document = QJsonDocument::fromJson("[" + body + "]", &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return QJsonValue(QJsonValue::Undefined);
    return document.array().first();
}
