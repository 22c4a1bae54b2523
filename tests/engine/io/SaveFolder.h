#pragma once
// The game save folder of a test program, below the process's own data
// home (tests/TestHome.h), so that no test writes into the user's real one.
#include <filesystem>
#include <string>
#include <system_error>

#include "engine/core/SmartPtr.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/FileUtils.h"
#include "engine/io/PropertyValue.h"
#include "tests/TestHome.h"

namespace savefolder {

// The save folder for the game id "delvortest", emptied, with the config
// home emptied too; "" when the save folder lies outside the process's data
// home (fixed under another game id or home before).
inline std::string Fresh() {
    // The game id is kept once read, so the constants table may go again.
    if (!ZQ2::BasicProperties::g_Instance) {
        ZQ2::BasicProperties::CreateInstance();
        ZQ2::SmartPtr<ZQ2::PropertyValue> id(new ZQ2::PropertyValue("GAME_ID", "String", "delvortest"));
        ZQ2::BasicProperties::OnString(id);
        ZQ2::BasicProperties::GetGameId();
        ZQ2::BasicProperties::ReleaseInstance();
    }
    const std::string home = testhome::Home().DataHome();
    const std::string folder = ZQ2::GetGameSaveDirPath();
    if (folder.compare(0, home.size(), home) != 0)
        return std::string();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        std::filesystem::remove_all(entry.path());
    std::error_code ignored;
    for (const auto& entry : std::filesystem::directory_iterator(testhome::Home().ConfigHome(), ignored))
        std::filesystem::remove_all(entry.path(), ignored);
    return folder;
}

}  // namespace savefolder
