#include "Platform/SecretStore.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QStandardPaths>

#include <qt6keychain/keychain.h>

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

// Keychain jobs answer through the event loop; wait for the answer here.
void runJob(QKeychain::Job &job)
{
    job.setAutoDelete(false);
    bool done = false;
    QEventLoop loop;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        done = true;
        loop.quit();
    });
    job.start();
    if (!done)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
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

std::optional<QByteArray> SecretStore::read(const QString &key) const
{
    if (m_backend == Backend::Keyring) {
        QKeychain::ReadPasswordJob job(m_service);
        job.setKey(key);
        runJob(job);
        if (job.error() == QKeychain::NoError)
            return job.binaryData();
        if (job.error() != QKeychain::EntryNotFound)
            qCWarning(lcSecrets) << "keyring read of" << key << "failed:" << job.errorString();
    }
    return readFile(key);
}

bool SecretStore::write(const QString &key, const QByteArray &secret)
{
    if (m_backend == Backend::Keyring) {
        QKeychain::WritePasswordJob job(m_service);
        job.setKey(key);
        job.setBinaryData(secret);
        runJob(job);
        if (job.error() == QKeychain::NoError) {
            QFile::remove(filePath(key));
            return true;
        }
        qCWarning(lcSecrets) << "keyring write of" << key << "failed, keeping it in a private file:"
                             << job.errorString();
    }
    return writeFile(key, secret);
}

void SecretStore::remove(const QString &key)
{
    if (m_backend == Backend::Keyring) {
        QKeychain::DeletePasswordJob job(m_service);
        job.setKey(key);
        runJob(job);
        if (job.error() != QKeychain::NoError && job.error() != QKeychain::EntryNotFound)
            qCWarning(lcSecrets) << "keyring removal of" << key << "failed:" << job.errorString();
    }
    QFile::remove(filePath(key));
}

QString SecretStore::filePath(const QString &key) const
{
    // The key names the file only through its hexadecimal form.
    return m_folder + QLatin1Char('/') + QString::fromLatin1(key.toUtf8().toHex());
}

std::optional<QByteArray> SecretStore::readFile(const QString &key) const
{
    QFile file(filePath(key));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

bool SecretStore::writeFile(const QString &key, const QByteArray &secret)
{
    constexpr QFile::Permissions ownerOnly = QFile::ReadOwner | QFile::WriteOwner;
    if (!QDir().mkpath(m_folder) || !QFile::setPermissions(m_folder, ownerOnly | QFile::ExeOwner)) {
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
