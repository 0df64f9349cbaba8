#include "plugins/qtkeychain_store.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>

#include <qt6keychain/keychain.h>

#include <coroutine>
#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

// QtKeychain's jobs run on one thread of their own for the whole process. A
// read is a conversation with the Secret Service (the library loaded, a
// session's key exchange, a search, the secret), one step per answer; on its
// own thread it goes on while the UI thread is busy building the first
// screens, instead of waiting for the UI's event loop at every step.
// QtKeychain queues its jobs on the thread of the first one, so there is
// exactly one such thread: started on first use, stopped with the
// application object.
// The answers come back to the thread of the store's callers (the
// application thread) as events for one receiver of that thread, so that
// deliverFinished() can hand over exactly these and nothing else.
QThread *keychainThread = nullptr;
QObject *keychainContext = nullptr;
QObject *answers = nullptr;

void stopKeychainThread()
{
    keychainThread->quit();
    keychainThread->wait();
    delete keychainContext;
    delete keychainThread;
    delete answers;
    keychainContext = nullptr;
    keychainThread = nullptr;
    answers = nullptr;
}

QObject *keychainThreadContext()
{
    if (!keychainContext) {
        answers = new QObject;
        keychainThread = new QThread;
        keychainThread->setObjectName(u"keychain"_s);
        keychainContext = new QObject;
        keychainContext->moveToThread(keychainThread);
        keychainThread->start();
        qAddPostRoutine(stopKeychainThread);
    }
    return keychainContext;
}

// What a finished job said; only the store's own error text, never a value
// other than the read one.
struct Outcome {
    QKeychain::Error error = QKeychain::NoError;
    QString errorString;
    QString text;
};

// Builds and starts the job on the keychain thread; the caller resumes from
// its thread's event queue with the outcome, or earlier through
// deliverFinished(). The store is used from one thread only.
class OnKeychainThread {
public:
    using MakeJob = std::function<QKeychain::Job *()>;

    explicit OnKeychainThread(MakeJob make) : _make(std::move(make)) {}

    bool await_ready() const noexcept { return false; }

    void await_suspend(std::coroutine_handle<> waiter)
    {
        QMetaObject::invokeMethod(
            keychainThreadContext(),
            [make = _make, outcome = _outcome, waiter] {
                QKeychain::Job *job = make();
                // The job deletes itself after finished().
                QObject::connect(job, &QKeychain::Job::finished, job, [job, outcome, waiter] {
                    outcome->error = job->error();
                    outcome->errorString = job->errorString();
                    if (const auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(job))
                        outcome->text = read->textData();
                    QMetaObject::invokeMethod(answers, [waiter] { waiter.resume(); }, Qt::QueuedConnection);
                });
                job->start();
            },
            Qt::QueuedConnection);
    }

    Outcome await_resume() { return std::move(*_outcome); }

private:
    MakeJob _make;
    std::shared_ptr<Outcome> _outcome = std::make_shared<Outcome>();
};

[[noreturn]] void fail(const char *operation, const QString &key, const Outcome &outcome)
{
    throw SecureKeyStoreError(QStringLiteral("keychain %1 of \"%2\" failed (%3): %4")
                                  .arg(QLatin1String(operation), key)
                                  .arg(int(outcome.error))
                                  .arg(outcome.errorString)
                                  .toStdString());
}

} // namespace

QtKeychainStore::QtKeychainStore(QString service) : _service(std::move(service)) {}

QCoro::Task<std::optional<QString>> QtKeychainStore::read(QString key)
{
    OnKeychainThread call([service = _service, key] {
        auto *job = new QKeychain::ReadPasswordJob(service);
        job->setKey(key);
        return job;
    });
    const Outcome outcome = co_await call;
    if (outcome.error == QKeychain::EntryNotFound)
        co_return std::nullopt;
    if (outcome.error != QKeychain::NoError)
        fail("read", key, outcome);
    co_return outcome.text;
}

void QtKeychainStore::deliverFinished()
{
    if (answers)
        QCoreApplication::sendPostedEvents(answers, QEvent::MetaCall);
}

QCoro::Task<> QtKeychainStore::write(QString key, QString value)
{
    OnKeychainThread call([service = _service, key, value] {
        auto *job = new QKeychain::WritePasswordJob(service);
        job->setKey(key);
        job->setTextData(value);
        return job;
    });
    const Outcome outcome = co_await call;
    if (outcome.error != QKeychain::NoError)
        fail("write", key, outcome);
}

QCoro::Task<> QtKeychainStore::remove(QString key)
{
    OnKeychainThread call([service = _service, key] {
        auto *job = new QKeychain::DeletePasswordJob(service);
        job->setKey(key);
        return job;
    });
    const Outcome outcome = co_await call;
    // Removing what is not there is what the caller wanted anyway.
    if (outcome.error != QKeychain::NoError && outcome.error != QKeychain::EntryNotFound)
        fail("remove", key, outcome);
}
