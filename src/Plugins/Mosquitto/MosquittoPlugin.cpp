/*
 * Fills each function pointer of the Mosquitto interface with the matching libmosquitto function.
 * Code outside this module then reaches the library only through that table once the plugin is
 * loaded. The constructor only takes addresses and calls nothing.
 */
#include "Plugins/Mosquitto/MosquittoPlugin.h"

MosquittoPlugin::MosquittoPlugin()
{
    libInit = &::mosquitto_lib_init;
    newClient = &::mosquitto_new;
    destroy = &::mosquitto_destroy;
    intOption = &::mosquitto_int_option;
    usernamePwSet = &::mosquitto_username_pw_set;
    threadedSet = &::mosquitto_threaded_set;
    connectCallbackSet = &::mosquitto_connect_callback_set;
    disconnectCallbackSet = &::mosquitto_disconnect_callback_set;
    messageCallbackSet = &::mosquitto_message_callback_set;
    subscribeCallbackSet = &::mosquitto_subscribe_callback_set;
    unsubscribeCallbackSet = &::mosquitto_unsubscribe_callback_set;
    connectAsync = &::mosquitto_connect_async;
    // Qualified because the class derives from both QObject and Mosquitto, and QObject has its own
    // disconnect functions that the bare name would also find.
    Mosquitto::disconnect = &::mosquitto_disconnect; // not QObject's
    socket = &::mosquitto_socket;
    wantWrite = &::mosquitto_want_write;
    loopRead = &::mosquitto_loop_read;
    loopWrite = &::mosquitto_loop_write;
    loopMisc = &::mosquitto_loop_misc;
    publish = &::mosquitto_publish;
    subscribe = &::mosquitto_subscribe;
    unsubscribe = &::mosquitto_unsubscribe;
    strerror = &::mosquitto_strerror;
    connackString = &::mosquitto_connack_string;
}
