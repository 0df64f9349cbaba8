/*
 * Reads typed members out of a JSON object. The typed getters go through _optional, which looks
 * the key up, treats absent and null alike and checks the kind; _required adds the demand that
 * something is there, and the fallback forms build on the optional ones. Mismatches end in _fail,
 * so their messages share one form. The lenient boolean path goes round these checks and works on
 * the raw value. Reading changes neither the object nor its label, so getters may be called in any
 * order.
 */
#include "utils/json_reader.h"

#include "utils/format_error.h"

#include <QVariant>

#include <cmath>

namespace {

// Takes a Kind as its int value, so the names must stay in the order of that enum; a kind added
// there without a name here would index past the array.
const char *kindName(int kind)
{
    static const char *const names[] = {"text", "integer", "number", "boolean", "object", "array"};
    return names[kind];
}

} // namespace

JsonReader::JsonReader(QJsonObject json, QString what) : _json(std::move(json)), _what(std::move(what)) {}

JsonReader JsonReader::fromValue(const QJsonValue &value, QString what)
{
    if (!value.isObject())
        throw FormatError((what.isEmpty() ? QStringLiteral("value") : what) + QStringLiteral(" is not an object"));
    return JsonReader(value.toObject(), std::move(what));
}

// Looks at presence alone: a member of the wrong kind counts too, so a typed getter can still
// throw after this returned true.
bool JsonReader::has(const QString &key) const
{
    const auto value = _json.value(key);
    return !value.isUndefined() && !value.isNull();
}

bool JsonReader::isInteger(const QJsonValue &value)
{
    // Qt keeps whole numbers within 64 bits as integers and everything else
    // (fractions, huge values) as doubles.
    return value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong;
}

std::optional<QJsonValue> JsonReader::_optional(const QString &key, Kind kind) const
{
    const auto value = _json.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    bool fits = false;
    switch (kind) {
    case Kind::Text: fits = value.isString(); break;
    // Accepts 3 but not 3.5, while Number below takes both.
    case Kind::Integer: fits = isInteger(value); break;
    case Kind::Number: fits = value.isDouble(); break;
    case Kind::Boolean: fits = value.isBool(); break;
    case Kind::Object: fits = value.isObject(); break;
    case Kind::Array: fits = value.isArray(); break;
    }
    if (!fits)
        _fail(key, QStringLiteral("is not ") + QLatin1String(kindName(int(kind))));
    return value;
}

QJsonValue JsonReader::_required(const QString &key, Kind kind) const
{
    // A wrong kind has already thrown inside _optional, so an empty result here means absent or
    // null. _fail does not return, which is why the value can be dereferenced afterwards.
    auto value = _optional(key, kind);
    if (!value)
        _fail(key, QStringLiteral("is missing"));
    return *value;
}

void JsonReader::_fail(const QString &key, const QString &problem) const
{
    // With the label "song" and the key "id" a message reads: song "id" is missing. Without a
    // label it starts at the quoted key.
    const QString subject = _what.isEmpty() ? QStringLiteral("\"%1\"").arg(key)
                                            : QStringLiteral("%1 \"%2\"").arg(_what, key);
    throw FormatError(subject + QLatin1Char(' ') + problem);
}

QString JsonReader::text(const QString &key) const { return _required(key, Kind::Text).toString(); }
qint64 JsonReader::integer(const QString &key) const { return _required(key, Kind::Integer).toInteger(); }
double JsonReader::number(const QString &key) const { return _required(key, Kind::Number).toDouble(); }
bool JsonReader::boolean(const QString &key) const { return _required(key, Kind::Boolean).toBool(); }
QJsonObject JsonReader::object(const QString &key) const { return _required(key, Kind::Object).toObject(); }
QJsonArray JsonReader::array(const QString &key) const { return _required(key, Kind::Array).toArray(); }

std::optional<QString> JsonReader::optionalText(const QString &key) const
{
    const auto value = _optional(key, Kind::Text);
    return value ? std::optional(value->toString()) : std::nullopt;
}

std::optional<qint64> JsonReader::optionalInteger(const QString &key) const
{
    const auto value = _optional(key, Kind::Integer);
    return value ? std::optional(value->toInteger()) : std::nullopt;
}

std::optional<double> JsonReader::optionalNumber(const QString &key) const
{
    const auto value = _optional(key, Kind::Number);
    return value ? std::optional(value->toDouble()) : std::nullopt;
}

std::optional<bool> JsonReader::optionalBoolean(const QString &key) const
{
    const auto value = _optional(key, Kind::Boolean);
    return value ? std::optional(value->toBool()) : std::nullopt;
}

std::optional<QJsonObject> JsonReader::optionalObject(const QString &key) const
{
    const auto value = _optional(key, Kind::Object);
    return value ? std::optional(value->toObject()) : std::nullopt;
}

std::optional<QJsonArray> JsonReader::optionalArray(const QString &key) const
{
    const auto value = _optional(key, Kind::Array);
    return value ? std::optional(value->toArray()) : std::nullopt;
}

std::optional<QStringList> JsonReader::optionalTextList(const QString &key) const
{
    const std::optional<QJsonArray> array = optionalArray(key);
    if (!array)
        return std::nullopt;
    QStringList texts;
    // One wrong element rejects the whole list, and the message names the key, not the element. An
    // empty array gives an empty list, which differs from the nothing of an absent one.
    for (const QJsonValue &value : *array) {
        if (!value.isString())
            _fail(key, QStringLiteral("holds a member that is not a text"));
        texts << value.toString();
    }
    return texts;
}

QString JsonReader::textOr(const QString &key, const QString &fallback) const
{
    return optionalText(key).value_or(fallback);
}

qint64 JsonReader::integerOr(const QString &key, qint64 fallback) const
{
    return optionalInteger(key).value_or(fallback);
}

double JsonReader::numberOr(const QString &key, double fallback) const
{
    return optionalNumber(key).value_or(fallback);
}

bool JsonReader::booleanOr(const QString &key, bool fallback) const
{
    return optionalBoolean(key).value_or(fallback);
}

std::optional<qint64> JsonReader::optionalCount(const QString &key) const
{
    const auto value = _optional(key, Kind::Number);
    if (!value)
        return std::nullopt;
    // Whole numbers return here exactly; the path through double below would lose digits beyond
    // 2^53.
    if (isInteger(*value))
        return value->toInteger();
    const double number = std::trunc(value->toDouble());
    // Tested before the cast, because converting a double outside the range of qint64 is
    // undefined. The bound lies just under 2^63, about 9.223e18: 2.7 has become 2 and passes,
    // 1e300 throws.
    if (!std::isfinite(number) || std::fabs(number) >= 9.2e18)
        _fail(key, QStringLiteral("is out of range"));
    return qint64(number);
}

std::optional<bool> JsonReader::lenientBoolean(const QString &key) const
{
    // A missing key yields an undefined value, which matches none of the kinds tested and so gives
    // nothing.
    return toLenientBoolean(_json.value(key));
}

std::optional<bool> JsonReader::toLenientBoolean(const QJsonValue &value)
{
    if (value.isBool())
        return value.toBool();
    // 2 and 0 are both false here; 1.5 is no integer, so it falls through to nothing.
    if (isInteger(value))
        return value.toInteger() == 1;
    if (value.isString()) {
        const QString text = value.toString();
        return text == QLatin1String("1") || text == QLatin1String("true");
    }
    return std::nullopt;
}
