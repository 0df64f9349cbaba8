/*
 * Builds answers by value: the static factories fill in a new one, and after(), withHeader() and
 * stalledAfter() return a changed copy. They can therefore be chained, and the answer they are
 * called on stays as it was.
 */
#include "dev_answer.h"

#include "utils/json_writer.h"

#include <QJsonObject>

DevAnswer DevAnswer::json(int status, const QJsonValue &body)
{
    DevAnswer answer;
    answer.status = status;
    answer.body = compactJson(body);
    return answer;
}

DevAnswer DevAnswer::data(const QJsonValue &payload, int status)
{
    return json(status, QJsonObject{{QStringLiteral("data"), payload}});
}

DevAnswer DevAnswer::error(int status, const QString &code, const QString &message)
{
    // Without a message the code stands in, so "message" is filled whenever the code is.
    const QJsonObject error{{QStringLiteral("code"), code}, {QStringLiteral("message"), message.isEmpty() ? code : message}};
    return json(status, QJsonObject{{QStringLiteral("error"), error}});
}

DevAnswer DevAnswer::raw(int status, QByteArray bytes, QByteArray contentType)
{
    DevAnswer answer;
    answer.status = status;
    answer.body = std::move(bytes);
    answer.contentType = std::move(contentType);
    return answer;
}

// Leaves body unset, which differs from raw() with no bytes, where a body exists but is empty.
DevAnswer DevAnswer::empty(int status)
{
    DevAnswer answer;
    answer.status = status;
    return answer;
}

DevAnswer DevAnswer::drop()
{
    DevAnswer answer;
    answer.status = 0;
    answer.dropConnection = true;
    return answer;
}

DevAnswer DevAnswer::after(std::chrono::milliseconds wait) const
{
    DevAnswer answer = *this;
    answer.delay = wait;
    return answer;
}

DevAnswer DevAnswer::withHeader(QByteArray name, QByteArray value) const
{
    DevAnswer answer = *this;
    // Appends without looking for the name, so adding the same header twice keeps both.
    answer.headers.append({std::move(name), std::move(value)});
    return answer;
}

DevAnswer DevAnswer::stalledAfter(qsizetype bytes) const
{
    DevAnswer answer = *this;
    answer.stallAfter = bytes;
    return answer;
}
