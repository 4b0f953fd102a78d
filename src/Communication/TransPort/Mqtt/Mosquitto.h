#pragma once

#include <QtPlugin>

#include <mosquitto.h>

// The libmosquitto calls MqttPort makes, handed out by the mosquitto plugin:
// libmosquitto, and OpenSSL below it, come with the plugin, which
// MosquittoLoader loads when the first port opens, after the first frame.
// The header still gives the types and constants; each entry has the type of
// the function it stands for.
class Mosquitto
{
public:
    virtual ~Mosquitto() = default;

    decltype(&::mosquitto_lib_init) libInit = nullptr;
    decltype(&::mosquitto_new) newClient = nullptr;
    decltype(&::mosquitto_destroy) destroy = nullptr;
    decltype(&::mosquitto_int_option) intOption = nullptr;
    decltype(&::mosquitto_username_pw_set) usernamePwSet = nullptr;
    decltype(&::mosquitto_threaded_set) threadedSet = nullptr;
    decltype(&::mosquitto_connect_callback_set) connectCallbackSet = nullptr;
    decltype(&::mosquitto_disconnect_callback_set) disconnectCallbackSet = nullptr;
    decltype(&::mosquitto_message_callback_set) messageCallbackSet = nullptr;
    decltype(&::mosquitto_subscribe_callback_set) subscribeCallbackSet = nullptr;
    decltype(&::mosquitto_unsubscribe_callback_set) unsubscribeCallbackSet = nullptr;
    decltype(&::mosquitto_connect_async) connectAsync = nullptr;
    decltype(&::mosquitto_disconnect) disconnect = nullptr;
    decltype(&::mosquitto_socket) socket = nullptr;
    decltype(&::mosquitto_want_write) wantWrite = nullptr;
    decltype(&::mosquitto_loop_read) loopRead = nullptr;
    decltype(&::mosquitto_loop_write) loopWrite = nullptr;
    decltype(&::mosquitto_loop_misc) loopMisc = nullptr;
    decltype(&::mosquitto_publish) publish = nullptr;
    decltype(&::mosquitto_subscribe) subscribe = nullptr;
    decltype(&::mosquitto_unsubscribe) unsubscribe = nullptr;
    decltype(&::mosquitto_strerror) strerror = nullptr;
    decltype(&::mosquitto_connack_string) connackString = nullptr;
};

#define Mosquitto_iid "org.kettle.Mosquitto/1.0"
Q_DECLARE_INTERFACE(Mosquitto, Mosquitto_iid)
