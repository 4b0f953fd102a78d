#pragma once

#include <QtGlobal>

#include <atomic>
#include <typeinfo>
#include <utility>

// The one way to reach a process-wide service. Start-up (or a test fixture)
// builds the service with its collaborators, installs it, and
// `defaultInstance()` / `sharedManager()` hand out what was installed. Nothing
// builds itself on first use: reaching a service that nobody installed is a
// programming error and stops the process with the service's name.
template <class T>
class Installed
{
public:
    static T &instance()
    {
        T *installed = slot().load(std::memory_order_acquire);
        if (!installed)
            qFatal("%s is used before start-up installed it", typeid(T).name());
        return *installed;
    }

    static bool isInstalled() { return slot().load(std::memory_order_acquire) != nullptr; }

    // Installs service (nullptr removes the installed one) and answers the
    // one installed before.
    static T *install(T *service) { return slot().exchange(service, std::memory_order_acq_rel); }

private:
    static std::atomic<T *> &slot()
    {
        static std::atomic<T *> installed{nullptr};
        return installed;
    }
};

// Installs a service for the life of a scope (a test, the application's
// delegate) and puts back what was installed before when the scope ends.
template <class T>
class Installation
{
public:
    explicit Installation(T &service) : m_previous(Installed<T>::install(&service)) {}
    ~Installation() { Installed<T>::install(m_previous); }
    Installation(const Installation &) = delete;
    Installation &operator=(const Installation &) = delete;

private:
    T *m_previous;
};

// Builds a service and installs it for the life of this object: start-up's
// (and a test's) way to own what it installs.
template <class T>
class InstalledService
{
public:
    template <class... Args>
    explicit InstalledService(Args &&...args) : m_service(std::forward<Args>(args)...)
    {
    }

    T &operator*() { return m_service; }
    T *operator->() { return &m_service; }

private:
    T m_service;
    Installation<T> m_installation{m_service};
};
