#pragma once
// Holds every test of a program to the rule that it leaves the process as
// it found it: the environment variables and the current folder are noted
// as each test starts; a test that ends with either changed fails, naming
// what it changed, and both are put back so that the tests after it start
// from the same state whatever ran before them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <system_error>

extern char** environ;

class EnvironmentGuard : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override {
        m_Variables = Variables();
        m_Folder = Folder();
    }
    // Listeners hear of a test's end in the reverse order of their adding:
    // appended after the printer, the failure is there before it reports.
    void OnTestEnd(const ::testing::TestInfo&) override {
        std::string changed = PutVariablesBack();
        const std::filesystem::path folder = Folder();
        if (folder != m_Folder) {
            changed += "\n  the current folder: was " + m_Folder.string() + ", now " + folder.string();
            std::error_code ignored;
            std::filesystem::current_path(m_Folder, ignored);
        }
        if (!changed.empty())
            ADD_FAILURE() << "the test left the process changed:" << changed;
    }

private:
    using Map = std::map<std::string, std::string>;

    static Map Variables() {
        Map variables;
        for (char** entry = environ; entry && *entry; ++entry) {
            const std::string text = *entry;
            const size_t equals = text.find('=');
            if (equals != std::string::npos)
                variables[text.substr(0, equals)] = text.substr(equals + 1);
        }
        return variables;
    }
    static std::filesystem::path Folder() {
        std::error_code ignored;
        return std::filesystem::current_path(ignored);
    }
    static std::string Shown(const Map& variables, const std::string& name) {
        const auto found = variables.find(name);
        return found == variables.end() ? "unset" : "\"" + found->second + "\"";
    }

    // Each variable set, removed or changed since the start, back as it was;
    // a line for each.
    std::string PutVariablesBack() const {
        const Map now = Variables();
        std::string changed;
        for (const auto& [name, value] : now) {
            if (m_Variables.count(name) == 0) {
                changed += "\n  " + name + ": was unset, now \"" + value + "\"";
                unsetenv(name.c_str());
            }
        }
        for (const auto& [name, value] : m_Variables) {
            const auto found = now.find(name);
            if (found != now.end() && found->second == value)
                continue;
            changed += "\n  " + name + ": was \"" + value + "\", now " + Shown(now, name);
            setenv(name.c_str(), value.c_str(), 1);
        }
        return changed;
    }

    Map m_Variables;
    std::filesystem::path m_Folder;
};
