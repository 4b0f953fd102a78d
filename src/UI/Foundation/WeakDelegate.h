#pragma once

#include <QObject>
#include <QPointer>

#include <concepts>

// What may be a view's delegate: a QObject that implements the view's
// delegate interface. A view's setDelegate takes nothing else, so a wrong
// delegate does not compile.
template<class T, class Interface>
concept DelegateFor = std::derived_from<T, Interface> && std::derived_from<T, QObject>;

// A delegate held by its interface and dropped when the object behind it
// goes: a view never calls a delegate that has been destroyed.
template<class Interface>
class WeakDelegate
{
public:
    template<DelegateFor<Interface> T>
    void set(T *delegate)
    {
        m_object = delegate;
        m_interface = delegate;
    }
    void clear()
    {
        m_object = nullptr;
        m_interface = nullptr;
    }
    // The delegate, while it exists.
    Interface *get() const { return m_object ? m_interface : nullptr; }

private:
    QPointer<QObject> m_object;
    Interface *m_interface = nullptr;
};
