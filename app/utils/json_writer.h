#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

// The one way JSON becomes text here: compact, escaped by Qt. Takes any
// value: an object or a list, or a bare text, number, true/false or null
// (written as it would appear inside a list).
QByteArray compactJson(const QJsonValue &value);
QString compactJsonText(const QJsonValue &value);
