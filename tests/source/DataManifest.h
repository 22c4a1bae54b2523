#pragma once
// The game's data folder read as the game reads it at start: the data and
// resource lists its manifest names, for tests that load data/ themselves.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/SmartPtr.h"
#include "engine/io/DataManager.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyVector.h"
#include "engine/resource/ResourceManager.h"

namespace gametest {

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
