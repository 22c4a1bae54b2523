/*
 * Brings up the engine's services in the same order as the game, working from the game's data
 * folder, then makes the player "Ann" current. Most services are created before the Application;
 * the player, score, upgrade and settings managers come after it. Random is replaced by one seeded
 * with 7, so every run draws the same numbers and frames can be compared to stored pictures.
 * TearDown releases the services in roughly the reverse order, returns to the earlier working
 * folder and only then checks for failed lookups. Tests alternate Frame, which steps one frame,
 * and Compare, which checks that frame against a stored picture.
 */
#pragma once
// A fixture for drawing the game's front scenes and dialogs from data/ on
// the offscreen window: the engine's services started as the game starts
// them, a player "Ann" chosen, frames stepped by hand and read back. A test
// fails when a scene looked up a name that data/ does not have.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/Platform.h"
#include "engine/core/Random.h"
#include "engine/framework/GameWindow.h"
#include "engine/framework/SettingsManager.h"
#include "engine/framework/TaskManager.h"
#include "engine/framework/TaskmanagerTimed.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/FileArchive.h"
#include "engine/io/HighScoreManager.h"
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyVector.h"
#include "engine/resource/ResourceManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/InputHandler.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/DVUpgradeHandler.h"
#include "tests/ReferenceImage.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/DataManifest.h"
#include "tests/source/LookupMissCheck.h"

class DataSceneFixture : public ::testing::Test {
protected:
    // One size is used for the window, the renderer and the read-back, so every stored picture
    // must be 800 by 600.
    static constexpr int kWidth = 800;
    static constexpr int kHeight = 600;

    void SetUp() override {
        using namespace ZQ2;
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
        // Clears failed lookups left by earlier tests, so the check in TearDown counts only this
        // test's misses.
        gametest::ForgetLookupMisses();
        char folder[4096] = {};
        // If getcwd fails the remembered folder is empty, and TearDown then stays in the data
        // folder instead of calling chdir with nothing.
        m_sPreviousFolder = getcwd(folder, sizeof folder) ? folder : "";
        // Data paths are looked up relative to the working folder, so the test moves into the
        // game's data folder before the archive and data manager start.
        ASSERT_EQ(chdir(DELVOR_GAME_DATA_DIR), 0);
        Application::g_ApplicationRunning = true;
        FileArchive::CreateInstance("", ARCHIVE_FILE);
        BasicProperties::CreateInstance();
        DataManager::CreateInstance();
        ASSERT_TRUE(GameWindow::CreateInstance("Delvor", kWidth, kHeight, false, true, 0, nullptr));
        Renderer::CreateInstance();
        ASSERT_EQ(Renderer::g_Instance->Initialize(kWidth, kHeight), RENDERERROR_NONE);
        ResourceManager::CreateInstance();
        gametest::ReadManifest();
        GameTree::CreateInstance();
        AnimTree::CreateInstance();
        SceneManager::CreateInstance();
        InputHandler::CreateInstance(GameTree::g_Instance);
        TaskmanagerTimed::CreateInstance();
        m_spApplication = new Application("no-manifest.xml");
        // Registers the application's tasks with the task manager, which is what Frame's Update
        // runs.
        m_spApplication->AddTasks();
        PlayerManager::CreateInstance(false, "1");
        HighScoreManager::CreateInstance(false, "1");
        DVUpgradeHandler::CreateInstance();
        SettingsManager::CreateInstance(nullptr);
        Random::ReleaseInstance();
        // A fixed seed of 7 makes random draws repeat between runs, so the pictures stay the same.
        // AddRef gives this instance the reference that ReleaseInstance drops in TearDown.
        Random::g_Instance = new Random(7);
        Random::g_Instance->AddRef();
        PlayerManager::g_Instance->AddPlayer(new DelvorPlayer("Ann"));
        PlayerManager::g_Instance->ChangePlayer("Ann");
        m_pPlayer = DelvorPlayer::GetCurrent();
    }

    void TearDown() override {
        using namespace ZQ2;
        // m_spApplication is set only late in SetUp, so a skipped SetUp leaves it null. TearDown
        // then does nothing at all, including the lookup check.
        if (!m_spApplication)
            return;
        m_spApplication = nullptr;
        Random::ReleaseInstance();
        SettingsManager::ReleaseInstance();
        DVUpgradeHandler::ReleaseInstance();
        HighScoreManager::ReleaseInstance();
        PlayerManager::ReleaseInstance();
        // The timed task manager is released through the TaskManager singleton, the same instance
        // Frame updates.
        iInstance<TaskManager>::ReleaseInstance();
        InputHandler::ReleaseInstance();
        SceneManager::ReleaseInstance();
        AnimTree::ReleaseInstance();
        GameTree::ReleaseInstance();
        ResourceManager::RemoveInstance();
        Renderer::RemoveInstance();
        GameWindow::RemoveInstance();
        DataManager::ReleaseInstance();
        BasicProperties::ReleaseInstance();
        FileArchive::ReleaseInstance();
        if (!m_sPreviousFolder.empty()) {
            EXPECT_EQ(chdir(m_sPreviousFolder.c_str()), 0);
        }
        // Runs after every service is released, so misses recorded while the scene was closing are
        // counted as well.
        gametest::ExpectNoLookupMisses();
    }

    static void Frame() {
        // Handles every pending system event before the single task update, so one call to Frame
        // is exactly one frame.
        while (ZQ2::Platform::DispatchOneSystemEvent()) {
        }
        ZQ2::TaskManager::g_Instance->Update();
    }

    // The last frame drawn against the committed picture of that name.
    static void Compare(const char* file) {
        reference_image::ExpectMatchesReference(reference_image::TestDataPath(file), kWidth, kHeight,
                                                reference_image::ReadBack(kWidth, kHeight));
    }

    std::string m_sPreviousFolder;
    ZQ2::SmartPtr<ZQ2::Application> m_spApplication;
    DelvorPlayer* m_pPlayer = nullptr;
};
