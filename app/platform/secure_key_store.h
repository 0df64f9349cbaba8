#pragma once

#include <QCoroTask>
#include <QString>

#include <optional>
#include <stdexcept>

// The system keychain. Every operation is asynchronous and throws
// SecureKeyStoreError on failure. Reading a key that was never stored gives
// nothing; removing a key that is not there succeeds.
class SecureKeyStoreError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class SecureKeyStore {
public:
    virtual ~SecureKeyStore() = default;
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<> write(QString key, QString value) = 0;
    virtual QCoro::Task<> remove(QString key) = 0;

    // Hands over now, on the calling thread, the answers of operations that
    // have already finished in the background, instead of leaving them for
    // the event loop to deliver. A store without background work has none.
    virtual void deliverFinished() {}
};
