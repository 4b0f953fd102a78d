#pragma once

#include <QByteArray>
#include <QString>
#include <QtPlugin>

#include <functional>

// What the keyring plugin offers SecretStore: the system keyring's entries
// (QtKeychain over the Secret Service). QtKeychain and GIO below it come
// with the plugin, which KeyringLoader loads with the first keyring
// operation, after the first frame.
//
// Each call starts a job on the calling thread, which must run an event
// loop; done is called from that loop once, when the job has finished.
class Keyring
{
public:
    enum class Outcome { Done, NotFound, Failed };
    struct Result
    {
        Outcome outcome = Outcome::Failed;
        QByteArray secret; // what a read found
        QString error;     // why it failed
    };
    using Done = std::function<void(const Result &)>;

    virtual ~Keyring() = default;

    virtual void read(const QString &service, const QString &key, Done done) = 0;
    virtual void write(const QString &service, const QString &key, const QByteArray &secret, Done done) = 0;
    virtual void remove(const QString &service, const QString &key, Done done) = 0;
};

#define Keyring_iid "org.kettle.Keyring/1.0"
Q_DECLARE_INTERFACE(Keyring, Keyring_iid)
