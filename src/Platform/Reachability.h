#pragma once

#include <QObject>
#include <QString>

// Whether this machine can reach the network and through which kind of
// link, reported on the main thread after each change once the notifier has
// started. The status numbers are the phone platform's: 0 not reachable,
// 1 reachable through Wi-Fi, 2 reachable through another link (a cable, a
// mobile network). Built on QNetworkInformation (NetworkManager on Linux);
// without a back end the status is 0 and no change is reported. Tests derive
// a scripted notifier.
class Reachability : public QObject
{
    Q_OBJECT
public:
    enum NetworkStatus { NotReachable = 0, ReachableViaWiFi = 1, ReachableViaWWAN = 2 };

    // hostName: the public host the phone platform probes; the desktop's
    // back end judges the whole network instead, so it is only kept.
    explicit Reachability(const QString &hostName, QObject *parent = nullptr);

    QString hostName() const { return m_hostName; }
    virtual NetworkStatus currentReachabilityStatus() const;
    virtual bool startNotifier();
    virtual void stopNotifier();

signals:
    void reachabilityChanged();

private:
    QString m_hostName;
    bool m_started = false;
};
