#pragma once

#include "platform/secure_key_store.h"

// The keychain over the Secret Service (gnome-keyring, KWallet) through
// QtKeychain. There is deliberately no plain-file fallback: without a Secret
// Service every call fails and the device simply does not stay signed in.
class QtKeychainStore : public SecureKeyStore {
public:
    explicit QtKeychainStore(QString service = QStringLiteral("com.dalwen.lumomusic"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<> write(QString key, QString value) override;
    QCoro::Task<> remove(QString key) override;
    void deliverFinished() override;

private:
    QString _service;
};
