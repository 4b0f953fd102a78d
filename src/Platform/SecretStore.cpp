#include "Platform/SecretStore.h"

#include "Platform/Keyring.h"
#include "Platform/KeyringLoader.h"
#include "Platform/Scheduler.h"
#include "Platform/WindowThread.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>
#include <QThread>

#include <deque>
#include <functional>
#include <future>
#include <memory>
#include <mutex>

Q_LOGGING_CATEGORY(lcSecrets, "kettle.secrets")

namespace {

const QString secretServiceName = QStringLiteral("org.freedesktop.secrets");

bool secretServiceAvailable()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected() || !bus.interface())
        return false;
    QDBusConnectionInterface *names = bus.interface();
    return names->isServiceRegistered(secretServiceName).value()
           || names->activatableServiceNames().value().contains(secretServiceName);
}

// One operation of the secret thread: it starts, and calls its finish once
// when it is done, maybe later from the thread's event loop.
using Finish = std::function<void()>;
using Operation = std::function<void(const Finish &finish)>;

// The thread of all secret work in the process, one operation after the
// other. One thread for the life of the process: QtKeychain (in the keyring
// plugin) queues every job through one executor object, which stays on the
// thread that started the first job.
class SecretThread : public QObject
{
public:
    static SecretThread &instance()
    {
        // Never destroyed: work queued at exit still finds it.
        static SecretThread *const worker = [] {
            auto *thread = new QThread;
            thread->setObjectName(QStringLiteral("SecretStore"));
            auto *created = new SecretThread;
            created->moveToThread(thread);
            thread->start();
            return created;
        }();
        return *worker;
    }

    bool isCurrent() const { return QThread::currentThread() == thread(); }

    // From any thread. The operation is handed over under a standard lock
    // (visible to ThreadSanitizer); a bare event only wakes the thread.
    void enqueue(Operation operation)
    {
        {
            std::lock_guard lock(m_mutex);
            m_operations.push_back(std::move(operation));
            ++m_unfinished;
        }
        wake();
    }

    // Operations queued and not yet finished, from any thread.
    std::size_t unfinished()
    {
        std::lock_guard lock(m_mutex);
        return m_unfinished;
    }

protected:
    void customEvent(QEvent *) override
    {
        if (!m_busy)
            startNext();
    }

private:
    void wake() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }

    // On the secret thread only, like m_busy.
    void startNext()
    {
        Operation next;
        {
            std::lock_guard lock(m_mutex);
            if (m_operations.empty())
                return;
            next = std::move(m_operations.front());
            m_operations.pop_front();
        }
        m_busy = true;
        // The next one starts from the event loop again, so that operations
        // that finish at once do not nest.
        next([this] {
            m_busy = false;
            {
                std::lock_guard lock(m_mutex);
                --m_unfinished;
            }
            wake();
        });
    }

    std::mutex m_mutex;
    std::deque<Operation> m_operations;
    std::size_t m_unfinished = 0;
    bool m_busy = false;
};

// Where a store keeps its secrets: copied into each operation, which may run
// after the store object is gone.
struct Location
{
    SecretStore::Backend backend;
    QString service;
    QString folder;

    bool usesKeyring() const { return backend == SecretStore::Backend::Keyring; }

    QString filePath(const QString &key) const
    {
        // The key names the file only through its hexadecimal form.
        return folder + QLatin1Char('/') + QString::fromLatin1(key.toUtf8().toHex());
    }

    std::optional<QByteArray> readFile(const QString &key) const
    {
        QFile file(filePath(key));
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return file.readAll();
    }

    bool writeFile(const QString &key, const QByteArray &secret) const
    {
        constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
        if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, ownerOnly | QFile::ExeOwner)) {
            qCWarning(lcSecrets) << "cannot prepare the folder of private files";
            return false;
        }
        QSaveFile file(filePath(key));
        if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnly)
            || file.write(secret) != secret.size() || !file.commit()) {
            qCWarning(lcSecrets) << "cannot write the private file of" << key;
            return false;
        }
        return true;
    }
};

Location locationOf(const SecretStore &store)
{
    return {store.backend(), store.service(), store.folder()};
}

// The keyring, loaded with the first operation that uses it (on the secret
// thread); a missing plugin fails every keyring job, so the files serve.
Keyring *keyring()
{
    return KeyringLoader::instance();
}

Keyring::Result missingKeyring()
{
    return {Keyring::Outcome::Failed, {}, QStringLiteral("the keyring plugin is missing")};
}

template<class T>
using Answer = std::function<void(T)>;

// The operations, each answering once before it finishes.

Operation readOperation(Location at, QString key, Answer<std::optional<QByteArray>> answer)
{
    return [at = std::move(at), key = std::move(key), answer = std::move(answer)](const Finish &finish) {
        if (!at.usesKeyring()) {
            answer(at.readFile(key));
            finish();
            return;
        }
        const Keyring::Done done = [at, key, answer, finish](const Keyring::Result &result) {
            if (result.outcome == Keyring::Outcome::Done) {
                answer(result.secret);
            } else {
                if (result.outcome == Keyring::Outcome::Failed)
                    qCWarning(lcSecrets) << "keyring read of" << key << "failed:" << result.error;
                answer(at.readFile(key));
            }
            finish();
        };
        if (Keyring *entries = keyring())
            entries->read(at.service, key, done);
        else
            done(missingKeyring());
    };
}

Operation writeOperation(Location at, QString key, QByteArray secret, Answer<bool> answer)
{
    return [at = std::move(at), key = std::move(key), secret = std::move(secret),
            answer = std::move(answer)](const Finish &finish) {
        if (!at.usesKeyring()) {
            answer(at.writeFile(key, secret));
            finish();
            return;
        }
        const Keyring::Done done = [at, key, secret, answer, finish](const Keyring::Result &result) {
            if (result.outcome == Keyring::Outcome::Done) {
                QFile::remove(at.filePath(key));
                answer(true);
            } else {
                qCWarning(lcSecrets) << "keyring write of" << key << "failed, keeping it in a private file:"
                                     << result.error;
                answer(at.writeFile(key, secret));
            }
            finish();
        };
        if (Keyring *entries = keyring())
            entries->write(at.service, key, secret, done);
        else
            done(missingKeyring());
    };
}

Operation removeOperation(Location at, QString key, Answer<Unit> answer)
{
    return [at = std::move(at), key = std::move(key), answer = std::move(answer)](const Finish &finish) {
        if (!at.usesKeyring()) {
            QFile::remove(at.filePath(key));
            answer(Unit{});
            finish();
            return;
        }
        const Keyring::Done done = [at, key, answer, finish](const Keyring::Result &result) {
            if (result.outcome == Keyring::Outcome::Failed)
                qCWarning(lcSecrets) << "keyring removal of" << key << "failed:" << result.error;
            QFile::remove(at.filePath(key));
            answer(Unit{});
            finish();
        };
        if (Keyring *entries = keyring())
            entries->remove(at.service, key, done);
        else
            done(missingKeyring());
    };
}

// The blocking form: the calling thread waits for the answer and runs
// nothing else meanwhile (no event loop of its own).
template<class T>
T waitFor(const std::function<Operation(Answer<T>)> &operation)
{
    Q_ASSERT_X(!WindowThread::isCurrent(), "SecretStore",
               "a blocking call on the windows' thread freezes them; use the rac_ form");
    Q_ASSERT_X(!SecretThread::instance().isCurrent(), "SecretStore", "would wait on itself");
    // Shared with the answer: the waiter may return, and drop its end, while
    // set_value is still on its way out.
    auto promise = std::make_shared<std::promise<T>>();
    std::future<T> answer = promise->get_future();
    SecretThread::instance().enqueue(operation([promise](T value) { promise->set_value(std::move(value)); }));
    return answer.get();
}

template<class T>
Signal<T> answerOnMainThread(std::function<Operation(Answer<T>)> operation)
{
    return Signal<T>([operation = std::move(operation)](const Subscriber<T> &subscriber) {
               SecretThread::instance().enqueue(operation([subscriber](T value) {
                   subscriber.sendNext(value);
                   subscriber.sendCompleted();
               }));
           })
        .deliverOn(Scheduler::mainThread());
}

} // namespace

SecretStore &SecretStore::defaultStore()
{
    static SecretStore store(
        secretServiceAvailable() ? Backend::Keyring : Backend::File,
        QCoreApplication::applicationName().isEmpty() ? QStringLiteral("kettle")
                                                      : QCoreApplication::applicationName(),
        QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + QStringLiteral("/secrets"));
    return store;
}

SecretStore::SecretStore(Backend backend, QString service, QString folder)
    : m_backend(backend), m_service(std::move(service)), m_folder(std::move(folder))
{
}

Signal<std::optional<QByteArray>> SecretStore::rac_read(const QString &key) const
{
    return answerOnMainThread<std::optional<QByteArray>>(std::bind_front(readOperation, locationOf(*this), key));
}

Signal<bool> SecretStore::rac_write(const QString &key, const QByteArray &secret) const
{
    return answerOnMainThread<bool>(std::bind_front(writeOperation, locationOf(*this), key, secret));
}

Signal<Unit> SecretStore::rac_remove(const QString &key) const
{
    return answerOnMainThread<Unit>(std::bind_front(removeOperation, locationOf(*this), key));
}

std::optional<QByteArray> SecretStore::read(const QString &key) const
{
    return waitFor<std::optional<QByteArray>>(std::bind_front(readOperation, locationOf(*this), key));
}

bool SecretStore::write(const QString &key, const QByteArray &secret) const
{
    return waitFor<bool>(std::bind_front(writeOperation, locationOf(*this), key, secret));
}

void SecretStore::remove(const QString &key) const
{
    waitFor<Unit>(std::bind_front(removeOperation, locationOf(*this), key));
}

void SecretStore::finishQueuedWork()
{
    SecretThread &worker = SecretThread::instance();
    Q_ASSERT_X(!worker.isCurrent(), "SecretStore", "would wait on itself");
    const std::size_t unfinished = worker.unfinished();
    if (unfinished == 0)
        return;
    qCInfo(lcSecrets) << "waiting for" << unfinished << "queued secret operations to finish";
    // Operations run in the order queued: once this one runs, all before it
    // have finished.
    auto reached = std::make_shared<std::promise<void>>();
    std::future<void> done = reached->get_future();
    worker.enqueue([reached](const Finish &finish) {
        reached->set_value();
        finish();
    });
    done.wait();
}
