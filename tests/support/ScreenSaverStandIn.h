#pragma once

#include "support/ChildProcess.h"

#include <QMap>
#include <QObject>
#include <QString>

// A private session bus (Debian's dbus-daemon) with a small stand-in of the
// desktop's screen saver service on it, which records the holds it is asked
// for. The code under test reaches the bus through the connection named
// clientConnection(); nothing here touches the process's own session bus.
class ScreenSaverStandIn : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    ScreenSaverStandIn();
    ~ScreenSaverStandIn() override;

    // Starts the bus and connects both sides; with offerService false the
    // bus carries no screen saver. False (with the reason in error()) when
    // the bus cannot be run.
    bool start(bool offerService = true);
    QString error() const { return m_error; }
    QString clientConnection() const { return m_clientName; }

    // Holds given and not released: cookie -> the application's name.
    QMap<uint, QString> holds() const { return m_holds; }
    // Every hold asked for so far, released or not.
    int inhibitCalls() const { return m_inhibitCalls; }

public slots:
    uint Inhibit(const QString &application, const QString &reason);
    void UnInhibit(uint cookie);

private:
    ChildProcess m_bus;
    QString m_serviceName;
    QString m_clientName;
    QString m_error;
    QMap<uint, QString> m_holds;
    uint m_nextCookie = 1;
    int m_inhibitCalls = 0;
};
