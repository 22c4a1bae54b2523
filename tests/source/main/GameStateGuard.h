#pragma once
// Holds every test of the game's program to leaving the game as it found
// it: the engine's single instances (the window, the scenes, the players,
// the settings, ...), whether the application runs, and the play position
// are noted as each test starts; a test that ends with any of them changed
// fails, naming them. The play position and the running flag are put back,
// so that the tests after it start from the same state whatever ran before.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/app/Application.h"
#include "engine/app/CheatManager.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/SettingsManager.h"
#include "engine/framework/TaskManager.h"
#include "engine/graphics/ImageManager.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/FileArchive.h"
#include "engine/io/HighScoreManager.h"
#include "engine/io/PlayerManager.h"
#include "engine/resource/ResourceManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/script/Lua.h"
#include "engine/sound/SoundManager.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/InputHandler.h"
#include "engine/sprite/Tooltip.h"
#include "source/main/DelvorMain.h"

class GameStateGuard : public ::testing::EmptyTestEventListener {
public:
    void OnTestStart(const ::testing::TestInfo&) override { m_Start = Now(); }
    // Appended after the printer, the failure is there before it reports.
    void OnTestEnd(const ::testing::TestInfo&) override {
        const State end = Now();
        std::string changed;
        for (size_t i = 0; i < end.instances.size(); ++i) {
            const auto& [name, instance] = end.instances[i];
            if (instance != m_Start.instances[i].second)
                changed += std::string("\n  the single ") + name + (instance ? " is left behind" : " is gone");
        }
        if (end.position != m_Start.position) {
            changed += "\n  the play position";
            PutPositionBack(m_Start.position);
        }
        if (end.running != m_Start.running) {
            changed += "\n  whether the application runs";
            ZQ2::Application::g_ApplicationRunning = m_Start.running;
        }
        if (!changed.empty())
            ADD_FAILURE() << "the test left the game changed:" << changed;
    }

private:
    // Country, day, previous country, previous day, replay.
    using Position = std::vector<int>;
    struct State {
        std::vector<std::pair<const char*, const void*>> instances;
        Position position;
        bool running = true;
    };

    static State Now() {
        State state;
        state.instances = {
            {"AnimTree", ZQ2::AnimTree::g_Instance},
            {"Application", ZQ2::Application::g_Instance},
            {"BasicProperties", ZQ2::BasicProperties::g_Instance},
            {"CheatManager", ZQ2::CheatManager::g_Instance},
            {"DataManager", ZQ2::DataManager::g_Instance},
            {"FileArchive", ZQ2::FileArchive::g_Instance},
            {"GameTree", ZQ2::GameTree::g_Instance},
            {"GameWindow", ZQ2::GameWindow::g_Instance},
            {"HighScoreManager", ZQ2::HighScoreManager::g_Instance},
            {"ImageManager", ZQ2::ImageManager::g_Instance},
            {"InputHandler", ZQ2::InputHandler::g_Instance},
            {"Lua", ZQ2::Lua::g_Instance},
            {"PlayerManager", ZQ2::PlayerManager::g_Instance},
            {"Renderer", ZQ2::Renderer::g_Instance},
            {"ResourceManager", ZQ2::ResourceManager::g_Instance},
            {"SceneManager", ZQ2::SceneManager::g_Instance},
            {"SettingsManager", ZQ2::SettingsManager::g_Instance},
            {"SoundManager", ZQ2::SoundManager::g_Instance},
            {"TaskManager", ZQ2::TaskManager::g_Instance},
            {"Tooltip", ZQ2::Tooltip::g_Instance},
        };
        state.position = {DelvorMain::m_nCurCountry, DelvorMain::m_nCurDay, DelvorMain::m_nPrevCountry,
                          DelvorMain::m_nPrevDay, DelvorMain::ShouldReplayStage() ? 1 : 0};
        state.running = ZQ2::Application::g_ApplicationRunning;
        return state;
    }

    static void PutPositionBack(const Position& position) {
        DelvorMain::m_nCurCountry = position[0];
        DelvorMain::m_nCurDay = position[1];
        DelvorMain::m_nPrevCountry = position[2];
        DelvorMain::m_nPrevDay = position[3];
        DelvorMain::SetReplayStage(position[4] != 0);
    }

    State m_Start;
};
