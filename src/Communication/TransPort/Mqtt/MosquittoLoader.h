#pragma once

#include <QString>

#include <mutex>

class Mosquitto;

// Loads the mosquitto plugin on first use, initialises libmosquitto once
// through it, and keeps it for the rest of the run.
class MosquittoLoader
{
public:
    // The loader of the plugin in file.
    explicit MosquittoLoader(QString file);
    MosquittoLoader(const MosquittoLoader &) = delete;
    MosquittoLoader &operator=(const MosquittoLoader &) = delete;

    // The loader of the program's plugin (Platform/PluginFile), which every
    // port uses unless it is handed another.
    static MosquittoLoader &standard();

    // The plugin's libmosquitto, initialised; nullptr (and a warning) when
    // the plugin cannot be loaded. Any thread: the first call loads it, the
    // others wait for it.
    const Mosquitto *library();

private:
    const QString m_file;
    std::once_flag m_loaded;
    const Mosquitto *m_library = nullptr;
};
