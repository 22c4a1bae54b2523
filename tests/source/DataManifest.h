#pragma once
// The game's data folder read as the game reads it at start: the data and
// resource lists its manifest names, for tests that load data/ themselves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "engine/core/SmartPtr.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/FileArchive.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyVector.h"
#include "engine/resource/ResourceManager.h"

namespace gametest {

inline std::string& FolderBeforeData() {
    static std::string folder;
    return folder;
}

// Makes the data folder the working folder and creates the file archive, the
// properties and the data manager that read it; LeaveDataFolder releases them
// and goes back to the folder the test program ran in.
inline void EnterDataFolder() {
    using namespace ZQ2;
    char folder[4096] = {};
    FolderBeforeData() = getcwd(folder, sizeof folder) ? folder : "";
    ASSERT_EQ(chdir(DELVOR_GAME_DATA_DIR), 0) << DELVOR_GAME_DATA_DIR;
    FileArchive::CreateInstance("", ARCHIVE_FILE);
    BasicProperties::CreateInstance();
    DataManager::CreateInstance();
}

inline void LeaveDataFolder() {
    using namespace ZQ2;
    DataManager::ReleaseInstance();
    BasicProperties::ReleaseInstance();
    FileArchive::ReleaseInstance();
    if (!FolderBeforeData().empty()) {
        EXPECT_EQ(chdir(FolderBeforeData().c_str()), 0);
    }
}

// Needs the file archive, the data manager and the resource manager, with
// the data folder as the working folder.
inline void ReadManifest() {
    using namespace ZQ2;
    SmartPtr<PropertyStore> manifest(new PropertyStore("properties/application.xml"));
    manifest->SetArchiveType(ARCHIVE_FILE);
    ASSERT_TRUE(manifest->Load());
    for (const SmartPtr<AbstractProperty>& command : *manifest->GetVector("commands")) {
        PropertyNode* node = command->ToNode();
        const std::string name = node->GetPropString("name");
        if (name != "datamanager" && name != "resourcemanager")
            continue;
        for (const SmartPtr<AbstractProperty>& file : *node->GetVector("files")) {
            const std::string path = file->ToNode()->GetPropString("file");
            if (name == "datamanager")
                DataManager::g_Instance->AddFile(path);
            else
                ResourceManager::g_Instance->AddFile(path);
        }
    }
    DataManager::g_Instance->Reload();
    ResourceManager::g_Instance->ParseResourceFiles();
}

}  // namespace gametest
