#pragma once

#include "Communication/TransPort/Mqtt/Mosquitto.h"

#include <QObject>

// The only code that links libmosquitto (and OpenSSL below it): a shared
// module that MqttPort loads when it first opens.
class MosquittoPlugin : public QObject, public Mosquitto
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID Mosquitto_iid)
    Q_INTERFACES(Mosquitto)
public:
    MosquittoPlugin();
};
