#pragma once
// What the days of a long run leave behind: the live nodes and the loaded
// resources, counted on the map once a day is over. The scene manager keeps
// some scenes once made (the ancient map, the last country's opening
// vignette), and a country's pictures stay loaded while its days are played
// and come in with its opening vignette, so each count is compared with the
// first one made with the same scenes kept, after a day of the same country,
// before a day of the same country; any difference is a day that left
// something behind.
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "engine/resource/ResourceManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/sprite/GameNode.h"

namespace gametest {

class DayLeftovers {
public:
    // Once the day of that country, named by `day`, is over, with the map
    // turned to the country of the next.
    void Count(int country, int next, const std::string& day) {
        std::string kept;
        for (const auto& scene : ZQ2::SceneManager::g_Instance->GetScenes())
            kept += scene.first + " ";
        const Counts now{ZQ2::GameNode::CountLiveNodes(), ZQ2::ResourceManager::g_Instance->CountLoadedResources()};
        const Key key{kept, country, next};
        const auto found = m_First.find(key);
        if (found == m_First.end()) {
            m_First[key] = now;
            return;
        }
        if (now.nodes != found->second.nodes || now.resources != found->second.resources)
            m_Grown.push_back("after day " + day + ": " + std::to_string(now.nodes) + " nodes and " +
                              std::to_string(now.resources) + " resources, against " +
                              std::to_string(found->second.nodes) + " and " +
                              std::to_string(found->second.resources));
    }

    // One line for each day that left more or less behind than the first.
    const std::vector<std::string>& Grown() const { return m_Grown; }

private:
    struct Counts {
        size_t nodes = 0;
        size_t resources = 0;
    };
    using Key = std::tuple<std::string, int, int>;
    std::map<Key, Counts> m_First;
    std::vector<std::string> m_Grown;
};

}  // namespace gametest
