#include "plugins/qtkeychain_store.h"

#include <QCoroSignal>

#include <qt6keychain/keychain.h>

#include <memory>

namespace {

// The job is owned here and awaited to its end. Only the store's own error
// text goes into the message, never the value.
template <typename Job>
QCoro::Task<std::unique_ptr<Job>> run(std::unique_ptr<Job> job, QString key)
{
    job->setAutoDelete(false);
    job->setKey(key);
    job->start();
    co_await qCoro(job.get(), &QKeychain::Job::finished);
    co_return job;
}

[[noreturn]] void fail(const char *operation, const QString &key, const QKeychain::Job &job)
{
    throw SecureKeyStoreError(QStringLiteral("keychain %1 of \"%2\" failed (%3): %4")
                                  .arg(QLatin1String(operation), key)
                                  .arg(int(job.error()))
                                  .arg(job.errorString())
                                  .toStdString());
}

} // namespace

QtKeychainStore::QtKeychainStore(QString service) : _service(std::move(service)) {}

QCoro::Task<std::optional<QString>> QtKeychainStore::read(QString key)
{
    const auto job = co_await run(std::make_unique<QKeychain::ReadPasswordJob>(_service), key);
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (job->error() != QKeychain::NoError)
        fail("read", key, *job);
    co_return job->textData();
}

QCoro::Task<> QtKeychainStore::write(QString key, QString value)
{
    auto job = std::make_unique<QKeychain::WritePasswordJob>(_service);
    job->setTextData(value);
    job = co_await run(std::move(job), key);
    if (job->error() != QKeychain::NoError)
        fail("write", key, *job);
}

QCoro::Task<> QtKeychainStore::remove(QString key)
{
    const auto job = co_await run(std::make_unique<QKeychain::DeletePasswordJob>(_service), key);
    // Removing what is not there is what the caller wanted anyway.
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound)
        fail("remove", key, *job);
}
