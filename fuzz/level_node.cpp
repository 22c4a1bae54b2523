// Builds level scenes from arbitrary scene nodes (their `variables` and
// components), enters each one and runs a few frames of its day, a hundred
// and fifty of its running state for the villain, then its card game (whose
// tries, preview time and cards of each picture come from the variables) with
// clicks and board numbers drawn from the input.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "engine/core/Random.h"
#include "engine/framework/MouseMessageData.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageDataOpenGL.h"
#include "engine/core/SmartPtr.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyValue.h"
#include "engine/io/PropertyVector.h"
#include "engine/scene/SceneManager.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/ResourceLookup.h"
#include "engine/sprite/TaskPurge.h"
#include "engine/sprite/TaskTickUpdate.h"
#include "fuzz/DropFileKeys.h"
#include "source/game/Vuvivedod.h"
#include "source/dialogs/DialogMiniGame.h"
#include "source/main/DelvorMain.h"
#include "source/scenes/SceneGame.h"

namespace {

void Check(bool condition) {
    if (!condition)
        std::abort();
}

// The trees, the scene manager and the frame tasks, made for one input and
// gone with it: every input starts from the same state, so that a finding
// reproduces alone. A scene left current would otherwise be the level that
// the next input's holes read while they are built.
struct World {
    World() {
        ZQ2::GameTree::CreateInstance();
        ZQ2::AnimTree::CreateInstance();
        ZQ2::SceneManager::CreateInstance();
        spTick = new ZQ2::TaskTickUpdate(ZQ2::GameTree::g_Instance, ZQ2::AnimTree::g_Instance);
        spPurge = new ZQ2::TaskPurge(ZQ2::GameTree::g_Instance, ZQ2::AnimTree::g_Instance);
    }
    ~World() {
        spTick = nullptr;
        spPurge = nullptr;
        ZQ2::SceneManager::ReleaseInstance();
        ZQ2::AnimTree::ReleaseInstance();
        ZQ2::GameTree::ReleaseInstance();
    }
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    void Frame(int ms) {
        ZQ2::SceneManager::g_Instance->OnUpdate(ms);
        spTick->OnUpdate(ms);
        spPurge->OnUpdate(ms);
    }
    ZQ2::SmartPtr<ZQ2::TaskTickUpdate> spTick;
    ZQ2::SmartPtr<ZQ2::TaskPurge> spPurge;
};

// Where a new game starts; a day that ends moves the previous position and
// names the scene that follows it.
void ResetPlayPosition() {
    DelvorMain::m_nCurCountry = 1;
    DelvorMain::m_nCurDay = 1;
    DelvorMain::m_nPrevCountry = -1;
    DelvorMain::m_nPrevDay = -1;
    DelvorMain::SetReplayStage(false);
    SceneGame::g_strNextScreen.clear();
}

// The card game's pictures at their real sizes, so that clicks find cards:
// a card 68 square, the turning strip seven frames of 80 x 100.
ZQ2::Image* CardPicture(const std::string& name, const std::string&, const std::string*) {
    static ZQ2::SmartPtr<ZQ2::Image> card(new ZQ2::Image(new ZQ2::ImageDataOpenGL(68, 68, 68, 68, true), 1, 1));
    static ZQ2::SmartPtr<ZQ2::Image> strip(new ZQ2::Image(new ZQ2::ImageDataOpenGL(560, 100, 560, 100, true), 7, 7));
    if (name.rfind("MINIGAME_", 0) != 0)
        return nullptr;
    return name.find("_BACK_ANI_") != std::string::npos ? strip.Get() : card.Get();
}

// Board numbers from the input: whatever they are, the check tells, and
// only a board it passes is dealt.
void DealFromInput(const uint8_t* data, size_t size) {
    if (size < 3)
        return;
    DialogMiniGame::BoardShape shape;
    shape.iColumns = static_cast<int8_t>(data[0]);
    shape.iRows = static_cast<int8_t>(data[1]);
    shape.iCardsOfEach = static_cast<int8_t>(data[2]);
    if (!shape.Check().empty())
        return;
    int values[DialogMiniGame::MAX_ROWS * DialogMiniGame::MAX_COLUMNS];
    DialogMiniGame::Deal(shape, data[0] % 9, values);
}

// The level's card game opened over it and clicked where the input says,
// with frames between, then closed.
void PlayCardGame(World& world, SceneGame* level, const uint8_t* data, size_t size) {
    ZQ2::SmartPtr<ZQ2::PropertyNode> node(new ZQ2::PropertyNode("DIALOG_MINIGAME_FUZZ", "DialogMiniGame"));
    node->InsertProperty(new ZQ2::PropertyValue("width", 740, true));
    node->InsertProperty(new ZQ2::PropertyValue("height", 560, true));
    ZQ2::SmartPtr<DialogMiniGame> game(new DialogMiniGame(node.Get()));
    level->ActivateDialog(game.Get());
    for (int frame = 0; frame < 8; ++frame)
        world.Frame(frame == 4 ? 5000 : 16);
    for (size_t i = 0; i + 1 < size && i < 64; i += 2) {
        const ZQ2::MouseMessageData click(data[i] * 3.0f, data[i + 1] * 2.5f, 0, false);
        game->OnMouseMoved(click);
        game->OnMouseLeftUp(click);
        world.Frame(data[i] % 3 == 0 ? 1000 : 16);
    }
    level->DeactivateDialog(game.Get());
    world.Frame(16);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Nothing an earlier input built or chose is left over.
    Check(!ZQ2::GameTree::g_Instance && !ZQ2::AnimTree::g_Instance && !ZQ2::SceneManager::g_Instance);
    ResetPlayPosition();
    World world;
    ZQ2::ResourceLookup::SetImageSource(&CardPicture);
    DealFromInput(data, size);
    const std::string text(reinterpret_cast<const char*>(data), size);
    ZQ2::SmartPtr<ZQ2::PropertyStore> store(new ZQ2::PropertyStore);
    if (!store->ParseFromBuffer(text.c_str()))
        return 0;
    DropFileKeys(store.Get(), 0);
    ZQ2::Random::Instance()->SetSeed(size);
    ZQ2::SceneManager* scenes = ZQ2::SceneManager::g_Instance;
    for (int i = 0; i < store->GetCount() && i < 4; ++i) {
        ZQ2::AbstractProperty* node = store->GetChild(i);
        if (!node || node->GetType() != ZQ2::PROPERTY_NODE)
            continue;
        const std::string name = "LEVEL_FUZZ" + std::to_string(i);
        scenes->AddScene(name, new SceneGame(node));
        scenes->EnterScene(name);
        for (int frame = 0; frame < 8; ++frame)
            world.Frame(frame == 4 ? 5000 : 16);
        if (auto* level = ZQ2::DynamicCast<SceneGame>(scenes->GetCurrentScene())) {
            level->OnStartStageDialogClosed();
            level->AddPointsByType(static_cast<int>(size % 21) - 1, size % 2 == 0);
            // The running day, long enough for the villain's levers to send
            // him on his deeds; the player bonks him whenever he can.
            for (int frame = 0; frame < 150; ++frame) {
                world.Frame(frame % 20 == 7 ? 700 : 16);
                if (Vuvivedod* villain = level->GetVillain(); villain && villain->CanBonkNow() && frame % 3 == 0)
                    villain->DoBonk();
            }
            for (int frame = 0; frame < 8; ++frame)
                world.Frame(frame == 4 ? 60000 : 16);
            PlayCardGame(world, level, data, size);
            level->OnMiniGameClosed();
            world.Frame(16);
        }
    }
    scenes->EnterScene(static_cast<ZQ2::Scene*>(nullptr));
    world.Frame(16);
    for (int i = 0; i < store->GetCount() && i < 4; ++i)
        scenes->RemoveScene(scenes->GetScene("LEVEL_FUZZ" + std::to_string(i)));
    return 0;
}
