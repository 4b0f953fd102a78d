#include "Plugins/Keyring/KeyringPlugin.h"

#include <qt6keychain/keychain.h>

// GIO names a structure member "signals", which Qt defines as a keyword.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

namespace {

// GIO's shared session-bus connection, which the keyring library uses, ends
// the process with SIGTERM when the bus closes. A kettle app has no reason to
// die with the keyring's bus (Qt's own D-Bus does not), and a new connection
// after the bus came back needs the same, so every keyring job says it again.
void keepProcessWhenTheBusCloses()
{
    if (GDBusConnection *bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr)) {
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        g_object_unref(bus);
    }
}

// Starts the job; done gets its result once it has finished. The job
// deletes itself afterwards.
void run(QKeychain::Job *job, const QString &key, Keyring::Done done)
{
    keepProcessWhenTheBusCloses();
    job->setKey(key);
    QObject::connect(job, &QKeychain::Job::finished, job, [done = std::move(done)](QKeychain::Job *finished) {
        Keyring::Result result;
        switch (finished->error()) {
        case QKeychain::NoError:
            result.outcome = Keyring::Outcome::Done;
            if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(finished))
                result.secret = read->binaryData();
            break;
        case QKeychain::EntryNotFound:
            result.outcome = Keyring::Outcome::NotFound;
            break;
        default:
            result.error = finished->errorString();
            break;
        }
        done(result);
    });
    job->start();
}

} // namespace

void KeyringPlugin::read(const QString &service, const QString &key, Done done)
{
    run(new QKeychain::ReadPasswordJob(service), key, std::move(done));
}

void KeyringPlugin::write(const QString &service, const QString &key, const QByteArray &secret, Done done)
{
    auto *job = new QKeychain::WritePasswordJob(service);
    job->setBinaryData(secret);
    run(job, key, std::move(done));
}

void KeyringPlugin::remove(const QString &service, const QString &key, Done done)
{
    run(new QKeychain::DeletePasswordJob(service), key, std::move(done));
}
