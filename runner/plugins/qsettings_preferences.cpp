/*
 * Keeps typed preferences in one JSON object on disk through a custom QSettings format. On load,
 * readJson() turns each tagged member into a QVariant with decodeValue(); on a sync, writeJson()
 * goes the other way with encodeValue(). The class itself translates between PreferenceValue and
 * those QVariants, so the encoder, the decoder, toVariant() and value() must agree on the same
 * five types. setValue() and remove() only change what QSettings holds in memory, while flush()
 * forces the write and tells whether it worked.
 */
#include "plugins/qsettings_preferences.h"

#include "utils/log.h"

#include <QIODevice>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

namespace {

// One member per key: {"type": "bool" | "int" | "double" | "text" | "list",
// "value": ...}. JSON alone cannot tell 2 from 2.0, hence the tag.
QJsonObject encodeValue(const QVariant &value)
{
    QJsonValue encoded;
    QString type;
    // The match is on the exact type: a QVariant holding a plain int is not a LongLong, so it
    // gives an empty object, which writeJson() leaves out of the file.
    switch (value.typeId()) {
    case QMetaType::Bool: type = QStringLiteral("bool"); encoded = value.toBool(); break;
    case QMetaType::LongLong: type = QStringLiteral("int"); encoded = value.toLongLong(); break;
    case QMetaType::Double: type = QStringLiteral("double"); encoded = value.toDouble(); break;
    case QMetaType::QString: type = QStringLiteral("text"); encoded = value.toString(); break;
    case QMetaType::QStringList:
        type = QStringLiteral("list");
        encoded = QJsonArray::fromStringList(value.toStringList());
        break;
    default: return {};
    }
    return {{QStringLiteral("type"), type}, {QStringLiteral("value"), encoded}};
}

// Gives an invalid QVariant when the tag is unknown or does not fit the value, such as "bool" with
// 1, so a hand-edited entry is never converted to another type.
QVariant decodeValue(const QJsonValue &entry)
{
    const QJsonObject object = entry.toObject();
    const QString type = object.value(QStringLiteral("type")).toString();
    const QJsonValue value = object.value(QStringLiteral("value"));
    if (type == QLatin1String("bool") && value.isBool())
        return value.toBool();
    // isDouble() is true for every JSON number; the variant's type tells whole ones apart, so
    // "int" with 2.5 is refused.
    if (type == QLatin1String("int") && value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong)
        return qlonglong(value.toInteger());
    // A double such as 2.0 may stand in the file as 2; it still passes isDouble() and comes back
    // as a double because of its tag.
    if (type == QLatin1String("double") && value.isDouble())
        return value.toDouble();
    if (type == QLatin1String("text") && value.isString())
        return value.toString();
    if (type == QLatin1String("list") && value.isArray()) {
        QStringList list;
        for (const auto &item : value.toArray()) {
            // One item that is not a string drops the whole list rather than returning a shortened
            // one.
            if (!item.isString())
                return {};
            list << item.toString();
        }
        return list;
    }
    return {};
}

bool readJson(QIODevice &device, QSettings::SettingsMap &map)
{
    const QByteArray content = device.readAll();
    // An empty file is a valid store without any keys, not a parse error.
    if (content.trimmed().isEmpty())
        return true;
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(content, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCWarning(lcPlatform).noquote() << QStringLiteral("[Preferences] 설정 파일을 읽을 수 없어 빈 설정으로 시작합니다: ")
                                               + (error.error == QJsonParseError::NoError ? QStringLiteral("not an object")
                                                                                          : error.errorString());
        return false;
    }
    const QJsonObject json = document.object();
    for (auto it = json.constBegin(); it != json.constEnd(); ++it) {
        const QVariant value = decodeValue(it.value());
        // A bad entry is skipped on its own and the rest still load. As it never enters the map,
        // the next write of the file drops it too.
        if (value.isValid())
            map.insert(it.key(), value);
    }
    return true;
}

bool writeJson(QIODevice &device, const QSettings::SettingsMap &map)
{
    QJsonObject json;
    for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
        const QJsonObject entry = encodeValue(it.value());
        if (!entry.isEmpty())
            json.insert(it.key(), entry);
    }
    return device.write(QJsonDocument(json).toJson(QJsonDocument::Indented)) >= 0;
}

QSettings::Format jsonFormat()
{
    // Every registerFormat() call takes another of QSettings' limited custom format slots, so the
    // static registers it once and all instances share the result.
    static const QSettings::Format format = QSettings::registerFormat(QStringLiteral("json"), readJson, writeJson);
    return format;
}

QVariant toVariant(const PreferenceValue &value)
{
    return std::visit(
        [](const auto &typed) -> QVariant {
            using T = std::decay_t<decltype(typed)>;
            // The cast pins the variant's type to LongLong, the one integer type that
            // encodeValue() and value() recognise.
            if constexpr (std::is_same_v<T, qint64>)
                return QVariant(qlonglong(typed));
            else
                return QVariant(typed);
        },
        value);
}

} // namespace

QSettingsPreferences::QSettingsPreferences()
    : _settings(std::make_unique<QSettings>(jsonFormat(), QSettings::UserScope, QStringLiteral("dalwen"),
                                            QStringLiteral("lumomusic")))
{
}

QSettingsPreferences::QSettingsPreferences(const QString &filePath)
    : _settings(std::make_unique<QSettings>(filePath, jsonFormat()))
{
}

QSettingsPreferences::~QSettingsPreferences() = default;

std::optional<PreferenceValue> QSettingsPreferences::value(const QString &key) const
{
    // A key that is not there yields an invalid QVariant, which ends in the default branch as
    // nullopt, just like a type outside the five.
    const QVariant stored = _settings->value(key);
    switch (stored.typeId()) {
    case QMetaType::Bool: return stored.toBool();
    case QMetaType::LongLong: return qint64(stored.toLongLong());
    case QMetaType::Double: return stored.toDouble();
    case QMetaType::QString: return stored.toString();
    case QMetaType::QStringList: return stored.toStringList();
    default: return std::nullopt;
    }
}

// QSettings counts every set as a change, and a change makes the next sync
// write the whole file (a new file, its data synced to disk, renamed over
// the old one): tens of milliseconds of the UI thread on a slow disk. A
// value set again as it is, or a key removed that is not there, changes
// nothing, so the sync that follows has nothing to write.
void QSettingsPreferences::setValue(const QString &key, const PreferenceValue &value)
{
    const QVariant next = toVariant(value);
    const QVariant stored = _settings->value(key);
    // The types are compared first because QVariant finds the numbers 2 and 2.0 equal; without
    // that check, replacing an integer with the same-valued double would be lost.
    if (stored.typeId() == next.typeId() && stored == next)
        return;
    _settings->setValue(key, next);
}

void QSettingsPreferences::remove(const QString &key)
{
    if (_settings->contains(key))
        _settings->remove(key);
}

bool QSettingsPreferences::flush()
{
    // sync() returns nothing, so the outcome has to be read from status() afterwards.
    _settings->sync();
    if (_settings->status() == QSettings::NoError)
        return true;
    qCWarning(lcPlatform) << "[Preferences] 설정 파일을 저장하지 못했습니다:" << _settings->fileName();
    return false;
}
