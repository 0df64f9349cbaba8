#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>

#include <optional>

// Reads the members of one server JSON object by kind. A required member that
// is missing, null or of another kind throws FormatError; an optional one
// gives nothing when missing or null and throws when of another kind; the
// ...Or forms give the default where the optional one gives nothing.
class JsonReader {
public:
    // `what` names the object in error messages ("user", "song", ...).
    explicit JsonReader(QJsonObject json, QString what = {});
    // Throws FormatError unless the value is an object.
    static JsonReader fromValue(const QJsonValue &value, QString what = {});

    const QJsonObject &json() const { return _json; }
    bool has(const QString &key) const;

    QString text(const QString &key) const;
    qint64 integer(const QString &key) const;
    double number(const QString &key) const;
    bool boolean(const QString &key) const;
    QJsonObject object(const QString &key) const;
    QJsonArray array(const QString &key) const;

    std::optional<QString> optionalText(const QString &key) const;
    std::optional<qint64> optionalInteger(const QString &key) const;
    std::optional<double> optionalNumber(const QString &key) const;
    std::optional<bool> optionalBoolean(const QString &key) const;
    std::optional<QJsonObject> optionalObject(const QString &key) const;
    std::optional<QJsonArray> optionalArray(const QString &key) const;
    // A list whose every element is a text; an element of another kind throws.
    std::optional<QStringList> optionalTextList(const QString &key) const;

    QString textOr(const QString &key, const QString &fallback) const;
    qint64 integerOr(const QString &key, qint64 fallback) const;
    double numberOr(const QString &key, double fallback) const;
    bool booleanOr(const QString &key, bool fallback) const;

    // The lenient flag rule: true, the integer 1 and the texts "1" and "true"
    // (exactly) are true; other integers and texts are false; absent, null and
    // any other kind give nothing, so each caller picks its own default. It
    // never throws.
    std::optional<bool> lenientBoolean(const QString &key) const;
    static std::optional<bool> toLenientBoolean(const QJsonValue &value);
    // The same rule where nothing is false.
    bool lenientFlag(const QString &key) const { return lenientBoolean(key).value_or(false); }
    // The same rule where nothing is the caller's default.
    bool lenientBooleanOr(const QString &key, bool fallback) const { return lenientBoolean(key).value_or(fallback); }

    // A count: absent or null gives nothing; any number is truncated toward
    // zero; another kind throws.
    std::optional<qint64> optionalCount(const QString &key) const;
    qint64 countOr(const QString &key, qint64 fallback) const { return optionalCount(key).value_or(fallback); }

    // True when the value is a whole number that fits in 64 bits. JSON keeps
    // no difference between 1 and 1.0 once parsed, so both count.
    static bool isInteger(const QJsonValue &value);

private:
    enum class Kind { Text, Integer, Number, Boolean, Object, Array };
    // The member when present and not null; throws when it has another kind.
    std::optional<QJsonValue> _optional(const QString &key, Kind kind) const;
    QJsonValue _required(const QString &key, Kind kind) const;
    [[noreturn]] void _fail(const QString &key, const QString &problem) const;

    QJsonObject _json;
    QString _what;
};
