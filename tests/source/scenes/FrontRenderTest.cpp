// The globe map, a vignette page, the ancient map and the trophy room drawn
// from data/ on Mesa through SDL's offscreen driver, each compared with a
// committed reference picture, and their texts checked for contrast with
// what lies behind them. Run with DELVOR_UPDATE_REFERENCE=1 to write the
// references anew.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <set>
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
#include "engine/io/PlayerManager.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyStore.h"
#include "engine/io/PropertyVector.h"
#include "engine/math/Region_t.h"
#include "engine/resource/ResourceManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/InputHandler.h"
#include "engine/sprite/Label.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/DVUpgradeHandler.h"
#include "source/scenes/DelvorTrophy.h"
#include "source/scenes/SceneAncientMap.h"
#include "source/scenes/SceneMap.h"
#include "source/scenes/SceneStory.h"
#include "source/scenes/SceneTrophy.h"
#include "source/scenes/StoryPage.h"
#include "tests/ReferenceImage.h"
#include "tests/source/scenes/DataSceneFixture.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/dialogs/TextContrast.h"

using namespace ZQ2;

namespace {

class FrontRender : public DataSceneFixture {
protected:
    void SetUp() override {
        DataSceneFixture::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // The scenes wait for their sections, as they do in the game.
        ResourceManager::g_Instance->SetReady(true);
    }

    void TearDown() override {
        DelvorMain::m_nPrevCountry = -1;
        DelvorMain::m_nPrevDay = -1;
        DelvorMain::m_nCurCountry = 1;
        DelvorMain::m_nCurDay = 1;
        DataSceneFixture::TearDown();
    }

    template <class T>
    T* Enter(const std::string& name) {
        SceneManager* scenes = SceneManager::g_Instance;
        auto* scene = DynamicCast<T>(scenes->CreateScene(name));
        EXPECT_NE(scene, nullptr) << name;
        scenes->EnterScene(name);
        for (int i = 0; i < 3; ++i)
            Frame();
        return scene;
    }

    static std::vector<uint32_t> Draw() {
        Frame();
        return reference_image::ReadBack(kWidth, kHeight);
    }

    // The label's ink against everything drawn behind it in its box.
    static void ExpectReadable(Label* label) {
        ASSERT_NE(label, nullptr);
        ASSERT_TRUE(label->IsVisible()) << label->GetName();
        const Region_t<float> box = label->CalculateBoundingBox(false, true, nullptr);
        label->SetVisible(false);
        const std::vector<uint32_t> behind = Draw();
        label->SetVisible(true);
        const std::set<uint32_t> backdrop = text_contrast::ColoursIn(behind, kWidth, kHeight, box);
        const std::set<uint32_t> ink = text_contrast::InkColours(label->GetFont());
        ASSERT_FALSE(backdrop.empty()) << label->GetName();
        ASSERT_FALSE(ink.empty()) << label->GetName();
        const text_contrast::Worst worst = text_contrast::WorstContrast(ink, backdrop);
        EXPECT_GE(worst.ratio, 4.5) << label->GetName() << ": " << reference_image::Hex(worst.ink) << " on "
                                    << reference_image::Hex(worst.backdrop);
    }
};

}  // namespace

// Greece won (its second day as an expert), Egypt open up to its second day.
TEST_F(FrontRender, TheGlobeMap) {
    for (int day = 1; day <= 4; ++day)
        m_pPlayer->SetMoneyTotal(1, day, 400);
    m_pPlayer->SetExpertLevel(1, 2, 300);
    m_pPlayer->SetMoneyTotal(2, 1, 500);
    m_pPlayer->SetMoneyTotal(2, 2, 0);
    auto* map = Enter<SceneMap>("SCENE_MAP");
    ASSERT_NE(map, nullptr);
    map->StartSparkle(false);
    EXPECT_EQ(DelvorMain::m_nCurCountry, 2);
    EXPECT_EQ(DelvorMain::m_nCurDay, 2);
    ExpectReadable(DynamicCast<Label>(map->GetComponent("LABEL_COUNTRY")));
    ExpectReadable(DynamicCast<Label>(map->GetComponent("LABEL_DESCRIPTION")));
    Frame();
    Compare("front_map.png");
}

namespace {

// What a node may take: a button its own box, a label (laid out from the
// middle of its top) its whole box, whatever its text now.
Region_t<float> Room(GameNode* node) {
    Region_t<float> box = node->CalculateBoundingBox(false, true, nullptr);
    auto* label = DynamicCast<Label>(node);
    if (!label)
        return box;
    const float middle = (box.minX + box.maxX) / 2.0f;
    const float half = std::max(box.maxX - box.minX, label->GetMaxWidth()) / 2.0f;
    box.minX = middle - half;
    box.maxX = middle + half;
    box.maxY = std::max(box.maxY, box.minY + label->GetMaxHeight());
    return box;
}

}  // namespace

// Wherever a sparkle of the map glints, on the globe's ring or the book's
// edge, it keeps clear of the map's words and buttons.
TEST_F(FrontRender, TheMapsSparklesGlintClearOfItsWordsAndButtons) {
    auto* map = Enter<SceneMap>("SCENE_MAP");
    ASSERT_NE(map, nullptr);
    std::vector<Sprite*> sparkles;
    for (const char* name : {"START_SPARKLE01", "START_SPARKLE02", "START_SPARKLE03"}) {
        auto* sparkle = DynamicCast<Sprite>(map->GetComponent(name));
        ASSERT_NE(sparkle, nullptr) << name;
        sparkles.push_back(sparkle);
    }
    std::vector<GameNode*> words;
    for (GameNode* node = sparkles[0]->GetParent()->GetFirstChild(); node; node = node->GetNextSibling()) {
        if (node->IsVisible() && (DynamicCast<Label>(node) || DynamicCast<Button>(node)))
            words.push_back(node);
    }
    ASSERT_GE(words.size(), 4u);
    // The glints fall at random places; enough of them fall at every one.
    std::set<std::pair<float, float>> seen;
    for (int i = 0; i < 400; ++i) {
        map->StartSparkle(true);
        for (Sprite* sparkle : sparkles) {
            if (!seen.insert({sparkle->GetX(), sparkle->GetY()}).second)
                continue;
            const Region_t<float> glint = sparkle->CalculateBoundingBox(false, true, nullptr);
            for (GameNode* word : words) {
                const Region_t<float> box = Room(word);
                const bool apart = glint.maxX <= box.minX || box.maxX <= glint.minX || glint.maxY <= box.minY ||
                                   box.maxY <= glint.minY;
                EXPECT_TRUE(apart) << "a sparkle at " << sparkle->GetX() << ", " << sparkle->GetY() << " over "
                                   << word->GetName();
            }
        }
    }
    EXPECT_GE(seen.size(), 8u);
    map->StartSparkle(false);
}

// The first page of Greece's opening vignette with its text typed out.
TEST_F(FrontRender, AVignettePage) {
    auto* story = Enter<SceneStory>("STORY1_1");
    ASSERT_NE(story, nullptr);
    story->ClearModifiers();
    auto* page = DynamicCast<StoryPage>(story->GetComponent("SCENE_PAGE_1"));
    ASSERT_NE(page, nullptr);
    auto* text = DynamicCast<Label>(page->GetChild("TEXT", false));
    ASSERT_NE(text, nullptr);
    text->SetText(BasicProperties::GetString("TEXT_STORY1_1_1"));
    text->SetVisible(true);
    ExpectReadable(text);
    Frame();
    Compare("front_vignette.png");
}

// After Tahiti: three pieces found before, the fourth just revealed.
TEST_F(FrontRender, TheAncientMap) {
    DelvorMain::m_nPrevCountry = 4;
    auto* map = Enter<SceneAncientMap>("SCENE_ANCIENT_MAP");
    ASSERT_NE(map, nullptr);
    map->ClearModifiers();
    map->GetPiece(4)->SetAlpha(255);
    map->OnAnimationFinished();
    map->OnAnimationFinished();
    ASSERT_TRUE(map->IsRevealed());
    ExpectReadable(DynamicCast<Label>(map->GetComponent("LABEL_TEXT")));
    Frame();
    Compare("front_ancient_map.png");
}

// The whole game played: the count of finds says what it counts, reads
// against the wall and keeps clear of every trophy and of the hover text.
TEST_F(FrontRender, TheCountOfAFinishedGameReadsClearOfTheTrophies) {
    m_pPlayer->SetArtifactsFound(1, 1, 140);
    m_pPlayer->SetMoneyTotal(7, 10, 500);
    m_pPlayer->SetLastTrophy(SceneTrophy::GetHighestTrophyForNumArtifacts(140));
    m_pPlayer->SetSeenFinalTrophy(true);
    auto* room = Enter<SceneTrophy>("SCENE_TROPHY");
    ASSERT_NE(room, nullptr);
    auto* count = DynamicCast<Label>(room->GetComponent("TROPHY12_TEXT"));
    ASSERT_NE(count, nullptr);
    ASSERT_TRUE(count->IsVisible());
    EXPECT_NE(count->GetText().find("140"), std::string::npos);
    EXPECT_GT(count->GetText().size(), std::string("140").size()) << "a bare number";
    ExpectReadable(count);
    const Region_t<float> box = count->CalculateBoundingBox(false, true, nullptr);
    auto apart = [&](const Region_t<float>& other) {
        return box.maxX <= other.minX || other.maxX <= box.minX || box.maxY <= other.minY || other.maxY <= box.minY;
    };
    for (int n = 1; n <= 12; ++n)
        EXPECT_TRUE(apart(room->GetTrophy(n)->CalculateBoundingBox(false, true, nullptr))) << "trophy " << n;
    room->ShowRolloverText(true, 12);
    EXPECT_TRUE(apart(room->GetComponent("ROLLOVER_TEXT")->CalculateBoundingBox(false, true, nullptr)));
}

// Five trophies earned and seen, the pointer on the sixth.
TEST_F(FrontRender, TheTrophyRoom) {
    m_pPlayer->SetArtifactsFound(1, 1, 60);
    m_pPlayer->SetLastTrophy(SceneTrophy::GetHighestTrophyForNumArtifacts(60));
    auto* room = Enter<SceneTrophy>("SCENE_TROPHY");
    ASSERT_NE(room, nullptr);
    ASSERT_TRUE(room->IsRolloverEnabled());
    const int next = SceneTrophy::GetHighestTrophyForNumArtifacts(60) + 1;
    room->GetTrophy(next)->SetHighlightState(true);
    room->ShowRolloverText(true, next);
    ExpectReadable(DynamicCast<Label>(room->GetComponent("ROLLOVER_TEXT")));
    Frame();
    Compare("front_trophy_room.png");
}
