#pragma once
// Switches the villain on in a level of the game's own data before its
// scene is built, as a later country's day has him: the level keys given,
// and the named table items renamed with a "2", so that he may steal them.
#include <string>
#include <utility>
#include <vector>

#include "engine/io/DataManager.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"

namespace villainday {

using Levers = std::vector<std::pair<const char*, int>>;

// Renames every component in the vector (and in its components' children)
// whose name is listed.
inline void MarkStealable(ZQ2::PropertyVector* components, const std::vector<std::string>& names) {
    if (!components)
        return;
    for (int i = 0; i < components->GetCount(); ++i) {
        auto* node = ZQ2::DynamicCast<ZQ2::PropertyNode>(components->GetProperty(i));
        if (!node)
            continue;
        const std::string name = node->GetPropString("name");
        for (const std::string& stealable : names)
            if (name == stealable)
                node->InsertProperty(new ZQ2::PropertyValue("name", name + "2", true));
        MarkStealable(ZQ2::DynamicCast<ZQ2::PropertyVector>(node->GetProperty("children")), names);
    }
}

// False when the level or its variables are missing from the data.
inline bool SwitchOn(const std::string& level, const Levers& levers, const std::vector<std::string>& stealable = {}) {
    auto* node = ZQ2::DynamicCast<ZQ2::PropertyNode>(ZQ2::DataManager::g_Instance->GetScenes()->GetProperty(level));
    auto* vars = node ? ZQ2::DynamicCast<ZQ2::PropertyVector>(node->GetProperty("variables")) : nullptr;
    if (!vars)
        return false;
    if (auto* has = ZQ2::DynamicCast<ZQ2::PropertyValue>(vars->GetProperty("has_vuvivedod")))
        has->SetValue(std::string("true"));
    else
        vars->InsertProperty(new ZQ2::PropertyValue("has_vuvivedod", std::string("Boolean"), std::string("true")));
    for (const auto& [key, value] : levers)
        vars->InsertProperty(new ZQ2::PropertyValue(key, std::string("Integer"), value));
    MarkStealable(ZQ2::DynamicCast<ZQ2::PropertyVector>(node->GetProperty("scenecomponents")), stealable);
    return true;
}

}  // namespace villainday
