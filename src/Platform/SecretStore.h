#pragma once

#include "Platform/Signal.h"
#include "Platform/Unit.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Secrets at rest (the remembered login). They go to the system keyring when
// a Secret Service is on the session bus, and to files that only the user may
// read when there is none or the keyring refuses a write. Reading looks in
// both places, so a secret written while the keyring was away is still found.
// Secrets are never logged.
//
// The work runs on a thread of its own, one operation after the other in the
// order of the calls, whichever form made them: the keyring may take its
// time (a locked keyring asks the user), and its answers must not run the
// caller's event loop. The asynchronous forms (rac_) answer on the main
// thread and are the ones for the main thread. The blocking forms wait
// without running anything else of the calling thread; debug builds assert
// that they are not called on the thread of the windows.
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
    const QString &service() const { return m_service; }
    const QString &folder() const { return m_folder; }

    // Cold: the operation is queued when the signal is subscribed to. The
    // read sends the secret or nothing (std::nullopt), the write whether the
    // secret was kept; each then completes. None fails.
    Signal<std::optional<QByteArray>> rac_read(const QString &key) const;
    Signal<bool> rac_write(const QString &key, const QByteArray &secret) const;
    Signal<Unit> rac_remove(const QString &key) const;

    // Waits until every operation queued so far, by any store, has
    // finished, without running the calling thread's events: for the end
    // of the process, which would otherwise cut the secret thread short and
    // lose a secret written just before. Logs when it has to wait.
    static void finishQueuedWork();

    std::optional<QByteArray> read(const QString &key) const;
    bool write(const QString &key, const QByteArray &secret) const;
    void remove(const QString &key) const;

private:
    Backend m_backend;
    QString m_service;
    QString m_folder;
};
