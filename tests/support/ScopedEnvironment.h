#pragma once

#include <QByteArray>

#include <optional>
#include <vector>

// Sets environment variables of this process for a scope and puts back what
// was there before (a value, or no variable) when the scope ends, also when
// an assertion ends the test early: the next test of a binary run whole
// starts with the environment the one before found.
class ScopedEnvironment
{
public:
    ScopedEnvironment() = default;
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment &) = delete;
    ScopedEnvironment &operator=(const ScopedEnvironment &) = delete;

    void set(const char *name, const QByteArray &value);

private:
    // Notes the variable's value before its first change in this scope.
    void keep(const char *name);

    struct Earlier
    {
        QByteArray name;
        std::optional<QByteArray> value;
    };
    std::vector<Earlier> m_earlier;
};
