#include "services/auth/token_manager.h"

#include "platform/secure_key_store.h"
#include "utils/async.h"
#include "utils/format_error.h"
#include "utils/json_writer.h"
#include "utils/log.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <array>

namespace {

// Single-value keys of older versions: never read, removed at sign-out so no
// token outlives it.
constexpr std::array legacyKeys = {"lumo_access_token", "lumo_refresh_token", "lumo_user_id",
                                   "lumo_user_info",    "lumo_store_id",      "lumo_device_id"};

QString memberText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        return {};
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        if (value.toVariant().typeId() == QMetaType::LongLong)
            return QString::number(value.toInteger());
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::Array:
    case QJsonValue::Object:
        return compactJsonText(value);
    }
    return {};
}

QString encode(const QMap<QString, QString> &blob)
{
    QJsonObject json;
    for (auto it = blob.cbegin(); it != blob.cend(); ++it)
        json.insert(it.key(), it.value());
    return compactJsonText(json);
}

// Never logs the text itself: it holds the tokens.
QMap<QString, QString> decode(const QString &text)
{
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        qCWarning(lcAuth) << "[TokenManager] 저장된 인증 정보를 해석할 수 없어 빈 레코드로 취급합니다";
        return {};
    }
    QMap<QString, QString> blob;
    const QJsonObject json = document.object();
    for (auto it = json.constBegin(); it != json.constEnd(); ++it)
        blob.insert(it.key(), memberText(it.value()));
    return blob;
}

} // namespace

bool TokenManager::SerialQueue::Turn::await_ready() noexcept
{
    if (queue._busy)
        return false;
    queue._busy = true;
    return true;
}

void TokenManager::SerialQueue::release()
{
    if (_waiting.empty()) {
        _busy = false;
        return;
    }
    // The turn goes straight to the next operation; the queue stays busy.
    const auto next = _waiting.front();
    _waiting.pop_front();
    next.resume();
}

TokenManager::TokenManager(SecureKeyStore &store) : _store(store) {}

QCoro::Task<> TokenManager::_keychainWrite(QString key, QString value)
{
    co_await _queue.acquire();
    std::exception_ptr failure;
    try {
        co_await _store.write(key, value);
    } catch (...) {
        failure = std::current_exception();
    }
    _queue.release();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> TokenManager::_keychainRemoveQuietly(QString key)
{
    co_await _queue.acquire();
    try {
        co_await _store.remove(key);
    } catch (...) {
        qCDebug(lcAuth).noquote() << QStringLiteral("[TokenManager] 이전 키 삭제 실패 (무시): ") + key;
    }
    _queue.release();
}

QCoro::Task<TokenManager::Blob> TokenManager::_readBlob()
{
    while (!_cache) {
        const quint64 generation = _generation;
        co_await _queue.acquire();
        // A read ahead in the queue (the start-up's preload above all) has
        // filled the cache: one keychain read serves every reader behind it.
        if (_cache) {
            _queue.release();
            break;
        }
        Blob blob;
        try {
            const auto text = co_await _store.read(QString::fromLatin1(blobKey));
            if (text && !text->isEmpty())
                blob = decode(*text);
        } catch (...) {
            qCWarning(lcAuth).noquote() << QStringLiteral("[TokenManager] 키체인 읽기 실패, 빈 레코드로 취급합니다: ")
                                               + describeCurrentException();
        }
        // A sign-out while the read was under way: what it found is gone, so
        // read again behind the removal. Saves may have filled the cache
        // first and changed it since; that copy wins. Set before the turn
        // passes on, so that the readers queued behind find it.
        if (generation == _generation && !_cache)
            _cache = std::move(blob);
        _queue.release();
    }
    // A copy on purpose: QCoro's co_return moves from any non-const lvalue,
    // which would empty the cache itself.
    co_return Blob(*_cache);
}

void TokenManager::preload()
{
    fireAndLog(lcAuth, _preload(), QStringLiteral("[TokenManager] 키체인 미리 읽기 실패: "));
}

QCoro::Task<> TokenManager::_preload()
{
    co_await _readBlob();
}

QCoro::Task<std::optional<QString>> TokenManager::_readField(QString name)
{
    const Blob blob = co_await _readBlob();
    const QString value = blob.value(name);
    if (value.isEmpty())
        co_return std::nullopt;
    co_return value;
}

QCoro::Task<> TokenManager::_update(Changes changes)
{
    co_await _updateBlob(_generation, std::move(changes));
}

QCoro::Task<bool> TokenManager::_updateBlob(quint64 generation, Changes changes)
{
    co_await _readBlob();
    // Asked for before a sign-out that has happened since: the sign-out wins.
    if (generation != _generation) {
        qCDebug(lcAuth) << "[TokenManager] 로그아웃 이전의 저장 요청을 버립니다";
        co_return false;
    }
    Blob &blob = *_cache;
    for (const auto &[name, value] : changes) {
        if (value)
            blob.insert(name, *value);
        else
            blob.remove(name);
    }
    if (_signingOut) {
        _unwritten = true;
        co_return true;
    }
    // Encoded now, so the queue writes records in the order they were made.
    co_await _keychainWrite(QString::fromLatin1(blobKey), encode(blob));
    co_return true;
}

QCoro::Task<> TokenManager::resumeSignIn()
{
    _signingOut = false;
    if (!std::exchange(_unwritten, false) || !_cache)
        co_return;
    co_await _keychainWrite(QString::fromLatin1(blobKey), encode(*_cache));
}

QCoro::Task<std::optional<QString>> TokenManager::getAccessToken()
{
    return _readField(QStringLiteral("accessToken"));
}

QCoro::Task<std::optional<QString>> TokenManager::getRefreshToken()
{
    return _readField(QStringLiteral("refreshToken"));
}

QCoro::Task<std::optional<QString>> TokenManager::getDeviceId()
{
    return _readField(QStringLiteral("deviceId"));
}

QCoro::Task<std::optional<QString>> TokenManager::getStoreId()
{
    return _readField(QStringLiteral("storeId"));
}

QCoro::Task<std::optional<User>> TokenManager::getUserInfo()
{
    const auto text = co_await _readField(QStringLiteral("userInfo"));
    if (!text)
        co_return std::nullopt;
    const auto document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isObject())
        co_return std::nullopt;
    try {
        co_return User::fromJson(document.object());
    } catch (const FormatError &) {
        co_return std::nullopt;
    }
}

QCoro::Task<bool> TokenManager::hasTokens()
{
    const auto token = co_await getAccessToken();
    co_return token.has_value();
}

QCoro::Task<> TokenManager::saveTokens(QString accessToken, QString refreshToken)
{
    return _update({{QStringLiteral("accessToken"), accessToken}, {QStringLiteral("refreshToken"), refreshToken}});
}

QCoro::Task<bool> TokenManager::saveRenewedTokens(quint64 generation, QString accessToken, QString refreshToken)
{
    return _updateBlob(generation,
                       {{QStringLiteral("accessToken"), accessToken}, {QStringLiteral("refreshToken"), refreshToken}});
}

QCoro::Task<> TokenManager::saveUserId(QString userId)
{
    return _update({{QStringLiteral("userId"), userId}});
}

QCoro::Task<> TokenManager::saveUserInfo(User user)
{
    return _update({{QStringLiteral("userInfo"), user.toJsonText()}});
}

QCoro::Task<> TokenManager::saveStoreId(QString storeId)
{
    return _update({{QStringLiteral("storeId"), storeId}});
}

QCoro::Task<> TokenManager::saveDeviceId(QString deviceId)
{
    return _update({{QStringLiteral("deviceId"), deviceId}});
}

QCoro::Task<> TokenManager::clearTokens()
{
    _signingOut = false;
    _unwritten = false;
    _cache.reset();
    const quint64 generation = ++_generation;

    co_await _queue.acquire();
    try {
        co_await _store.remove(QString::fromLatin1(blobKey));
    } catch (...) {
        // The keychain still holds the record, but sign-out must not hang on
        // it: this run goes on with an empty record, so nothing reads the old
        // tokens back, and the next sign-in overwrites the item. Set before
        // the turn passes on, so that no queued read refills the cache first.
        qCWarning(lcAuth).noquote() << QStringLiteral("[TokenManager] 키체인 인증 정보 삭제 실패, 이번 실행 동안 로그아웃 상태로 둡니다: ")
                                           + describeCurrentException();
        if (generation == _generation)
            _cache = Blob{};
    }
    _queue.release();

    for (const char *key : legacyKeys)
        co_await _keychainRemoveQuietly(QString::fromLatin1(key));
}
