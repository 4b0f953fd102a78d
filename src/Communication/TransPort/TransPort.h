#pragma once

#include <QVariantMap>

class TransportDelegate;
struct PortData;

// Abstract base of the transports (MQTT, TCP, UDP). The base's open, close and
// write do nothing and succeed; subclasses override what they move.
class TransPort
{
public:
    TransPort();
    explicit TransPort(TransportDelegate *delegate);
    virtual ~TransPort();

    TransPort(const TransPort &) = delete;
    TransPort &operator=(const TransPort &) = delete;

    // Keeps the dictionary; "autoReconnect" (bool) and "reconnectInterval"
    // (seconds) set the matching attributes when present.
    virtual void setProperties(const QVariantMap &properties);
    QVariantMap properties() const { return m_properties; }

    virtual bool open();
    virtual bool close();
    virtual bool write(const PortData &data);

    bool connected() const { return m_connected; }

    bool autoReconnect() const { return m_autoReconnect; }
    void setAutoReconnect(bool autoReconnect) { m_autoReconnect = autoReconnect; }
    double reconnectInterval() const { return m_reconnectInterval; }
    void setReconnectInterval(double seconds) { m_reconnectInterval = seconds; }

    // The delegate is not owned: the channel owns its transport and sets
    // itself as the transport's delegate.
    TransportDelegate *delegate() const { return m_delegate; }
    void setDelegate(TransportDelegate *delegate) { m_delegate = delegate; }

protected:
    void setConnected(bool connected) { m_connected = connected; }
    bool isOpen() const { return m_isOpen; }
    void setIsOpen(bool isOpen) { m_isOpen = isOpen; }

private:
    QVariantMap m_properties;
    TransportDelegate *m_delegate = nullptr;
    bool m_connected = false;
    bool m_autoReconnect = false;
    double m_reconnectInterval = 5.0;
    bool m_isOpen = false;
};
