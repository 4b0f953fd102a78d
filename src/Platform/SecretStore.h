#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Secrets at rest (the remembered login). They go to the system keyring when
// a Secret Service is on the session bus, and to files that only the user may
// read when there is none or the keyring refuses a write. Reading looks in
// both places, so a secret written while the keyring was away is still found.
// The calls wait for the keyring's answer; call them from the main thread.
// Secrets are never logged.
class SecretStore
{
public:
    enum class Backend { Keyring, File };

    // The application's store: the keyring when a Secret Service answers,
    // the folder "secrets" of the app data folder in any case.
    static SecretStore &defaultStore();

    // service names the keyring entries; folder holds the files.
    SecretStore(Backend backend, QString service, QString folder);

    Backend backend() const { return m_backend; }

    std::optional<QByteArray> read(const QString &key) const;
    bool write(const QString &key, const QByteArray &secret);
    void remove(const QString &key);

private:
    QString filePath(const QString &key) const;
    std::optional<QByteArray> readFile(const QString &key) const;
    bool writeFile(const QString &key, const QByteArray &secret);

    Backend m_backend;
    QString m_service;
    QString m_folder;
};
