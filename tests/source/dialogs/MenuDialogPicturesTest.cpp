// The in-level menu's dialogs built from the game's own data and drawn on
// Mesa through SDL's offscreen driver, each compared with a committed
// reference picture, and the credits' version read against what is drawn
// behind it. DELVOR_UPDATE_REFERENCE=1 writes the references anew.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "engine/app/Application.h"
#include "engine/core/SmartPtr.h"
#include "engine/framework/GameWindow.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/DataManager.h"
#include "engine/io/FileArchive.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyVector.h"
#include "engine/io/ResourceSection.h"
#include "engine/math/Region_t.h"
#include "engine/resource/ResourceManager.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/InputHandler.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"
#include "engine/sprite/TaskPurge.h"
#include "engine/sprite/TaskRender.h"
#include "engine/sprite/TaskTickUpdate.h"
#include "source/scenes/SceneDelvor.h"
#include "tests/ReferenceImage.h"
#include "tests/engine/scene/SceneTestSupport.h"
#include "tests/source/DataManifest.h"
#include "tests/source/dialogs/TextContrast.h"

using namespace ZQ2;

namespace {

// The window, the renderer and every read-back picture share this size.
constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr unsigned kBackdrop = 0x2F6B66;

class MenuDialogPictures : public ::testing::Test {
protected:
    // Resources are read relative to the game data folder, so the working folder moves there. The
    // previous folder is kept for TearDown and stays empty if getcwd failed, in which case it is
    // not restored.
    void SetUp() override {
        char folder[4096] = {};
        m_sPreviousFolder = getcwd(folder, sizeof folder) ? folder : "";
        ASSERT_EQ(chdir(DELVOR_GAME_DATA_DIR), 0) << DELVOR_GAME_DATA_DIR;
        Application::g_ApplicationRunning = true;
        ASSERT_TRUE(GameWindow::CreateInstance("Delvor menus", kWidth, kHeight, false, true, 0, nullptr));
        Renderer::CreateInstance();
        ASSERT_EQ(Renderer::g_Instance->Initialize(kWidth, kHeight), RENDERERROR_NONE);
        FileArchive::CreateInstance("", ARCHIVE_FILE);
        BasicProperties::CreateInstance();
        DataManager::CreateInstance();
        ResourceManager::CreateInstance();
        // The manifest is read first. Then every resource of the default and help sections is
        // loaded up front, and each failure is reported as section/name.
        gametest::ReadManifest();
        for (const char* section : {"default", "help"})
            LoadSection(section);

        GameTree::CreateInstance();
        AnimTree::CreateInstance();
        SceneManager::CreateInstance();
        InputHandler::CreateInstance(GameTree::g_Instance);
        // The three tasks hold the game tree, and TearDown drops them before it releases the
        // trees.
        m_spTick = new TaskTickUpdate(GameTree::g_Instance, AnimTree::g_Instance);
        m_spPurge = new TaskPurge(GameTree::g_Instance, AnimTree::g_Instance);
        m_spRender = new TaskRender(GameTree::g_Instance);
        m_pScene = new SceneDelvor(test::SceneData("SCENE_PICTURES", "SceneDelvor"));
        SceneManager::g_Instance->AddScene("SCENE_PICTURES", m_pScene);
        SceneManager::g_Instance->EnterScene("SCENE_PICTURES");
        SceneManager::g_Instance->OnUpdate(0);
        // A full-window sprite of one solid colour is linked under the scene. Each dialog is then
        // drawn over a known backdrop that does not change between runs.
        auto* backdrop = new Sprite(0.0f, 0.0f, kWidth, kHeight);
        backdrop->SetUseColorToFillPolygon(true);
        backdrop->SetColor(kBackdrop);
        GameTree::LinkNodeUnder(m_pScene, backdrop);
    }

    // Singletons are released roughly in the reverse order of their creation, and the working
    // folder is restored last.
    void TearDown() override {
        m_spTick = nullptr;
        m_spPurge = nullptr;
        m_spRender = nullptr;
        InputHandler::ReleaseInstance();
        SceneManager::ReleaseInstance();
        AnimTree::ReleaseInstance();
        GameTree::ReleaseInstance();
        ResourceManager::RemoveInstance();
        DataManager::ReleaseInstance();
        BasicProperties::ReleaseInstance();
        FileArchive::ReleaseInstance();
        Renderer::RemoveInstance();
        GameWindow::RemoveInstance();
        if (!m_sPreviousFolder.empty()) {
            EXPECT_EQ(chdir(m_sPreviousFolder.c_str()), 0);
        }
    }

    static void LoadSection(const char* name) {
        ResourceSection* section = ResourceManager::g_Instance->GetSection(name);
        ASSERT_NE(section, nullptr) << name;
        for (const auto& entry : section->GetResources()) {
            EXPECT_TRUE(entry.second->EnsureLoaded()) << name << "/" << entry.first;
        }
    }

    // Frames of 50 ms through the show animations, then one drawn frame.
    std::vector<uint32_t> Draw() {
        // Forty 50 ms steps give two seconds of scene, tick and purge updates, enough for the show
        // animations. Only then is one frame rendered and read back.
        for (int i = 0; i < 40; ++i) {
            SceneManager::g_Instance->OnUpdate(50);
            m_spTick->OnUpdate(50);
            m_spPurge->OnUpdate(50);
        }
        m_spRender->OnUpdate(0);
        return reference_image::ReadBack(kWidth, kHeight);
    }

    std::string m_sPreviousFolder;
    SmartPtr<TaskTickUpdate> m_spTick;
    SmartPtr<TaskPurge> m_spPurge;
    SmartPtr<TaskRender> m_spRender;
    // The scene manager holds the scene, so it is never deleted here.
    SceneDelvor* m_pScene = nullptr;  // held by the scene manager
};

}  // namespace

TEST_F(MenuDialogPictures, EachDialogMatchesItsReference) {
    const std::vector<std::pair<const char*, const char*>> dialogs = {
        {"DIALOG_MENU", "menu_dialog.png"},         {"DIALOG_PAUSE", "pause_dialog.png"},
        {"DIALOG_SETTINGS", "settings_dialog.png"}, {"DIALOG_HELP", "help_dialog.png"},
        {"DIALOG_CREDITS", "credits_dialog.png"},
    };
    for (const auto& [key, picture] : dialogs) {
        SCOPED_TRACE(key);
        // Each dialog is activated, drawn, compared and deactivated before the next one is built,
        // so each picture holds one dialog alone.
        Dialog* dialog = m_pScene->ConstructDialog(key);
        ASSERT_NE(dialog, nullptr);
        // The version changes with every release; the picture should not.
        if (auto* version = DynamicCast<Label>(dialog->GetComponent("VERSION")))
            version->SetText("1.0");
        m_pScene->ActivateDialog(dialog);
        reference_image::ExpectMatchesReference(reference_image::TestDataPath(picture), kWidth, kHeight, Draw());
        m_pScene->DeactivateDialog(dialog);
    }
}

// The version is the one text of the credits in small letters: each colour
// of its letters' face stands out at least 4.5 to 1 from every colour drawn
// behind its box.
TEST_F(MenuDialogPictures, TheCreditsVersionStandsOutFromWhatIsBehindIt) {
    Dialog* dialog = m_pScene->ConstructDialog("DIALOG_CREDITS");
    ASSERT_NE(dialog, nullptr);
    auto* version = DynamicCast<Label>(dialog->GetComponent("VERSION"));
    ASSERT_NE(version, nullptr);
    // The label is hidden, so the drawn frame shows only what lies behind its box. Its bounding
    // box and font are still read afterwards.
    version->SetVisible(false);
    m_pScene->ActivateDialog(dialog);
    const std::vector<uint32_t> behind = Draw();
    const Region_t<float> box = version->CalculateBoundingBox(false, true, nullptr);
    ASSERT_FALSE(box.IsEmpty());
    // The backdrop set is every colour drawn inside the box, and the ink set is the face colours
    // of the label's font. WorstContrast picks the lowest-contrast pair, which must still reach
    // 4.5.
    const std::set<uint32_t> backdrop = text_contrast::ColoursIn(behind, kWidth, kHeight, box);
    ASSERT_FALSE(backdrop.empty());
    const std::set<uint32_t> ink = text_contrast::InkColours(version->GetFont());
    ASSERT_FALSE(ink.empty());
    const text_contrast::Worst worst = text_contrast::WorstContrast(ink, backdrop);
    EXPECT_GE(worst.ratio, 4.5) << reference_image::Hex(worst.ink) << " on " << reference_image::Hex(worst.backdrop);
    m_pScene->DeactivateDialog(dialog);
}
