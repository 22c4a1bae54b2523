#pragma once
// The user's data and config homes of a test process: a private folder,
// removed with everything in it when the program ends, that the XDG
// variables point at. The test main makes it before any test runs, so no
// test reads or writes the user's real preferences or saves, and test
// programs run side by side never share a preferences file.
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <system_error>

namespace testhome {

class PrivateHome {
public:
    PrivateHome() {
        char pattern[] = "/tmp/delvor-home-XXXXXX";
        m_sPath = mkdtemp(pattern) ? pattern : "/nonexistent";
        std::error_code ignored;
        std::filesystem::create_directories(DataHome(), ignored);
        std::filesystem::create_directories(ConfigHome(), ignored);
        setenv("XDG_DATA_HOME", DataHome().c_str(), 1);
        setenv("XDG_CONFIG_HOME", ConfigHome().c_str(), 1);
    }
    ~PrivateHome() {
        std::error_code ignored;
        std::filesystem::remove_all(m_sPath, ignored);
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

    std::string DataHome() const { return m_sPath + "/data"; }
    std::string ConfigHome() const { return m_sPath + "/config"; }

private:
    std::string m_sPath;
};

// The process's own, made on first use.
inline const PrivateHome& Home() {
    static const PrivateHome home;
    return home;
}

}  // namespace testhome
