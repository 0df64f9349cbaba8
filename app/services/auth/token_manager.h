#pragma once

#include "models/user.h"

#include <QCoroTask>
#include <QMap>
#include <QString>

#include <coroutine>
#include <deque>
#include <optional>

class SecureKeyStore;

// Everything a signed-in device remembers across restarts, kept as one JSON
// record under one keychain key, with a copy in memory so that every request
// reads its token without touching the keychain. The entry owns the one of
// the run, over the platform's keychain, and the container hands it to what
// reads or writes the record; tests build their own over an in-memory store.
class TokenManager {
public:
    explicit TokenManager(SecureKeyStore &store);

    // Starts reading the stored record now, without waiting: the first
    // reader then finds it, or joins the read under way, instead of starting
    // one. The application calls it as early as it can at start-up.
    void preload();

    QCoro::Task<std::optional<QString>> getAccessToken();
    QCoro::Task<std::optional<QString>> getRefreshToken();
    QCoro::Task<std::optional<QString>> getDeviceId();
    QCoro::Task<std::optional<QString>> getStoreId();
    QCoro::Task<std::optional<User>> getUserInfo();
    QCoro::Task<bool> hasTokens();

    QCoro::Task<> saveTokens(QString accessToken, QString refreshToken);
    // The record's generation: raised by every clearTokens.
    quint64 generation() const { return _generation; }
    // Saves a renewed pair only while the record is still of the generation
    // read before the renewal began: a renewal that a sign-out overtook must
    // not bring the signed-out session back. True when saved.
    QCoro::Task<bool> saveRenewedTokens(quint64 generation, QString accessToken, QString refreshToken);
    QCoro::Task<> saveUserId(QString userId);
    QCoro::Task<> saveUserInfo(User user);
    QCoro::Task<> saveStoreId(QString storeId);
    QCoro::Task<> saveDeviceId(QString deviceId);
    QCoro::Task<> clearTokens();

    // A sign-out has begun: from here on the record changes in memory only.
    // The sign-out's own call may still need a renewed pair, but a crash or
    // a kill before the sign-out ends must not find a working session in
    // the keychain. clearTokens ends the hold.
    void beginSignOut() { _signingOut = true; }
    // The sign-out failed and the sign-in goes on: what changed in memory
    // since it began is written now.
    QCoro::Task<> resumeSignIn();

    static constexpr auto blobKey = "lumo_auth_blob";

private:
    TokenManager(const TokenManager &) = delete;
    TokenManager &operator=(const TokenManager &) = delete;

    using Blob = QMap<QString, QString>;
    using Changes = QList<QPair<QString, std::optional<QString>>>;

    // Hands the keychain to one operation at a time, in the order they ask.
    // Without it two writes could land out of order (the older record last),
    // and a read started before a sign-out could bring the old tokens back.
    class SerialQueue {
    public:
        struct Turn {
            SerialQueue &queue;
            bool await_ready() noexcept;
            void await_suspend(std::coroutine_handle<> waiting) { queue._waiting.push_back(waiting); }
            void await_resume() noexcept {}
        };
        Turn acquire() { return Turn{*this}; }
        // Passes the turn to the next waiting operation, which runs from here
        // until it next suspends.
        void release();

    private:
        bool _busy = false;
        std::deque<std::coroutine_handle<>> _waiting;
    };

    QCoro::Task<Blob> _readBlob();
    QCoro::Task<std::optional<QString>> _readField(QString name);
    // Drops the changes (false) when a clearTokens came after `generation`.
    QCoro::Task<bool> _updateBlob(quint64 generation, Changes changes);
    QCoro::Task<> _update(Changes changes);
    QCoro::Task<> _preload();

    QCoro::Task<> _keychainWrite(QString key, QString value);
    // Best effort: a failure is swallowed.
    QCoro::Task<> _keychainRemoveQuietly(QString key);

    SecureKeyStore &_store;
    std::optional<Blob> _cache;
    // Raised by every clearTokens: a keychain answer to an operation started
    // in an earlier generation belongs to the signed-out record.
    quint64 _generation = 0;
    bool _signingOut = false;
    bool _unwritten = false; // a change kept in memory while signing out
    SerialQueue _queue;
};
