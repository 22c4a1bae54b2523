#pragma once
// A small world for the front-end scenes' tests: the game world with a
// player manager holding one current player, a seeded random generator, and
// scenes described by the test's own data.
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/io/PlayerManager.h"
#include "source/main/DelvorPlayer.h"
#include "tests/source/GameTestSupport.h"

namespace gametest {

class FrontWorld {
public:
    explicit FrontWorld(const std::string& data) : m_World(data) {
        ZQ2::PlayerManager::CreateInstance(false, "1");
        m_pPlayer = ZQ2::DynamicCast<DelvorPlayer>(ZQ2::PlayerManager::g_Instance->AddPlayer(new DelvorPlayer("Ann")));
        ZQ2::Random::ReleaseInstance();
        ZQ2::Random::g_Instance = new ZQ2::Random(20261212);
        ZQ2::Random::g_Instance->AddRef();
        ResetPlayPosition();
        DelvorMain::m_strCurScene.clear();
    }
    ~FrontWorld() {
        // The scenes let go of their players before the manager goes.
        std::vector<std::string> names;
        for (const auto& entry : ZQ2::SceneManager::g_Instance->GetScenes())
            names.push_back(entry.first);
        for (const std::string& name : names)
            ZQ2::SceneManager::g_Instance->RemoveScene(name);
        m_World.Frame(0);
        ZQ2::Random::ReleaseInstance();
        ZQ2::PlayerManager::ReleaseInstance();
        ResetPlayPosition();
    }
    FrontWorld(const FrontWorld&) = delete;
    FrontWorld& operator=(const FrontWorld&) = delete;

    DelvorPlayer* Player() const { return m_pPlayer; }
    GameWorld& World() { return m_World; }

    // Enters the scene (made from the data when needed) and runs a frame.
    template <class T>
    T* Enter(const std::string& name) {
        ZQ2::SceneManager* scenes = ZQ2::SceneManager::g_Instance;
        if (!scenes->GetScene(name))
            scenes->CreateScene(name);
        DelvorMain::StartScene(name);
        m_World.Frame(0);
        return ZQ2::DynamicCast<T>(scenes->GetScene(name));
    }
    // Frames of stepMs until done holds; false when maxMs ran out first.
    template <class Done>
    bool RunUntil(Done done, int maxMs, int stepMs = 20) {
        for (int t = 0; t <= maxMs; t += stepMs) {
            if (done())
                return true;
            m_World.Frame(stepMs);
        }
        return done();
    }
    void Run(int ms, int stepMs = 20) {
        for (int t = 0; t < ms; t += stepMs)
            m_World.Frame(stepMs);
    }

private:
    GameWorld m_World;
    DelvorPlayer* m_pPlayer = nullptr;  // held by the player manager
};

}  // namespace gametest
