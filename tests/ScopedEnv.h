#pragma once
// An environment variable set or removed for a scope, and put back as it
// was when the scope ends: the environment belongs to the whole test
// process, and the next test must find it as the test program set it.
#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace testenv {

class ScopedEnv {
public:
    // The variable as it is now, put back when the scope ends whatever the
    // scope sets meanwhile.
    explicit ScopedEnv(const char* name) : m_sName(name) {
        if (const char* old = std::getenv(name))
            m_Old = old;
    }
    // A null value removes the variable for the scope.
    ScopedEnv(const char* name, const char* value) : ScopedEnv(name) { Set(value); }
    ~ScopedEnv() { Set(m_Old ? m_Old->c_str() : nullptr); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

    // Another value within the same scope; the old one still comes back.
    void Set(const char* value) const {
        if (value)
            setenv(m_sName.c_str(), value, 1);
        else
            unsetenv(m_sName.c_str());
    }

private:
    std::string m_sName;
    std::optional<std::string> m_Old;
};

}  // namespace testenv
