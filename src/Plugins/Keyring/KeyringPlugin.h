#pragma once

#include "Platform/Keyring.h"

#include <QObject>

// The only code that links QtKeychain (and GIO): a shared module that
// SecretStore loads with its first keyring operation.
class KeyringPlugin : public QObject, public Keyring
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID Keyring_iid)
    Q_INTERFACES(Keyring)
public:
    void read(const QString &service, const QString &key, Done done) override;
    void write(const QString &service, const QString &key, const QByteArray &secret, Done done) override;
    void remove(const QString &service, const QString &key, Done done) override;
};
