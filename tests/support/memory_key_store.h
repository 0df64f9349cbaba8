#pragma once

#include "platform/secure_key_store.h"

#include <QCoroFuture>
#include <QCoroTimer>
#include <QList>
#include <QMap>
#include <QSet>
#include <QPromise>
#include <QStringList>

#include <optional>

// An in-memory keychain for tests: records every call, and fails the
// operations a test asks it to fail.
class MemoryKeyStore : public SecureKeyStore {
public:
    QMap<QString, QString> items;
    QStringList calls;          // "read key", "write key", "remove key", in order
    QSet<QString> failingReads; // keys whose read throws
    QSet<QString> failingWrites;
    QSet<QString> failingRemoves;
    // When not empty, each call takes the next delay (milliseconds) and waits
    // that long before it acts, so that calls overlap as with a real keychain.
    // Once they are used up, calls act at once again.
    QList<int> delaysMs;
    // While set, every read waits until releaseReads(): a keychain that
    // answers only once its user has unlocked it.
    bool holdReads = false;

    void releaseReads()
    {
        holdReads = false;
        if (_readGate) {
            _readGate->finish();
            _readGate.reset();
        }
    }
    // Reads waiting for releaseReads().
    int heldReads() const { return _heldReads; }

    QCoro::Task<std::optional<QString>> read(QString key) override
    {
        if (holdReads) {
            if (!_readGate) {
                _readGate.emplace();
                _readGate->start();
            }
            QFuture<void> released = _readGate->future();
            ++_heldReads;
            co_await released;
            --_heldReads;
        }
        co_await takeDelay();
        calls << QStringLiteral("read ") + key;
        if (failingReads.contains(key))
            throw SecureKeyStoreError("read failed");
        if (!items.contains(key))
            co_return std::nullopt;
        co_return items.value(key);
    }

    QCoro::Task<> write(QString key, QString value) override
    {
        co_await takeDelay();
        calls << QStringLiteral("write ") + key;
        if (failingWrites.contains(key))
            throw SecureKeyStoreError("write failed");
        items.insert(key, value);
        co_return;
    }

    QCoro::Task<> remove(QString key) override
    {
        co_await takeDelay();
        calls << QStringLiteral("remove ") + key;
        if (failingRemoves.contains(key))
            throw SecureKeyStoreError("remove failed");
        items.remove(key);
        co_return;
    }

private:
    std::optional<QPromise<void>> _readGate;
    int _heldReads = 0;

    QCoro::Task<> takeDelay()
    {
        if (delaysMs.isEmpty())
            co_return;
        co_await QCoro::sleepFor(std::chrono::milliseconds(delaysMs.takeFirst()));
    }
};
