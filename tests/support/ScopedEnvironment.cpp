/*
 * Puts environment variables back on destruction: set notes a variable's state before its first
 * change, and the destructor restores each noted name to that value or unsets it if it had none.
 */
#include "support/ScopedEnvironment.h"

#include <QtGlobal>

#include <algorithm>

ScopedEnvironment::~ScopedEnvironment()
{
    for (const Earlier &earlier : m_earlier) {
        if (earlier.value)
            qputenv(earlier.name.constData(), *earlier.value);
        else
            qunsetenv(earlier.name.constData());
    }
}

void ScopedEnvironment::set(const char *name, const QByteArray &value)
{
    keep(name);
    qputenv(name, value);
}

void ScopedEnvironment::keep(const char *name)
{
    // A name already noted keeps its first state, so setting it twice still restores what was
    // there before the first set.
    if (std::any_of(m_earlier.cbegin(), m_earlier.cend(), [name](const Earlier &e) { return e.name == name; }))
        return;
    m_earlier.push_back({name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt});
}
