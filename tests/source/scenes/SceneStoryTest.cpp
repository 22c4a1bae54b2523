// The vignettes' scene and section names, the profile preparing and
// dropping the story scene of a vignette, the typing of a text and a
// vignette's pages, god rays and way on.
#include "source/scenes/SceneStory.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/sprite/Label.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/ModifierTypeText.h"
#include "source/scenes/StoryPage.h"
#include "tests/engine/sprite/FakeFont.h"
#include "tests/source/GameTestSupport.h"
#include "tests/source/scenes/FrontSceneSupport.h"

using namespace ZQ2;

// A country c's vignettes are ids 2c − 1 and 2c. For example, id 13 is 2·7 − 1, giving STORY7_1,
// and id 14 gives STORY7_10; both use section story_7. Id 0 is the intro and id 15 the finish. An
// out-of-range id leaves the string as it was, so callers must fill it in beforehand.
TEST(StoryNames, ScenesAndSectionsOfTheVignettes) {
    struct Case {
        int id;
        const char* scene;
        const char* section;
    };
    const Case cases[] = {
        {0, "STORY_INTRO", "story_intro"}, {1, "STORY1_1", "story_1"},   {2, "STORY1_10", "story_1"},
        {3, "STORY2_1", "story_2"},        {13, "STORY7_1", "story_7"},  {14, "STORY7_10", "story_7"},
        {15, "STORY_FINISH", "story"},
    };
    for (const Case& c : cases) {
        std::string scene;
        std::string section;
        SceneStory::GetStoryNameFromID(c.id, scene);
        SceneStory::GetVignetteWaitingSection(c.id, section);
        EXPECT_EQ(scene, c.scene) << c.id;
        EXPECT_EQ(section, c.section) << c.id;
    }
    for (const int id : {-1, 16, 99}) {
        std::string scene = "unchanged";
        SceneStory::GetStoryNameFromID(id, scene);
        EXPECT_EQ(scene, "unchanged") << id;
    }
}

TEST(StoryNames, TheProfilePreparesAStorySceneUntilItIsSeen) {
    // An unseen vignette 2 makes the player prepare STORY1_10, create it as a SceneStory and
    // remember its name. Asking for vignette 3 then drops that scene and creates STORY2_1. Once a
    // vignette is marked seen it is only offered again when the last argument is true. RemoveStory
    // drops the scene and clears the remembered name.
    gametest::GameWorld world("<Node id=\"scenes\"><SceneStory id=\"STORY1_10\"/><SceneStory id=\"STORY2_1\"/></Node>");
    SceneManager* scenes = SceneManager::g_Instance;
    SmartPtr<DelvorPlayer> player(new DelvorPlayer("Ann"));
    std::string name;
    EXPECT_TRUE(player->ShouldShowStory(2, name, false));
    EXPECT_EQ(name, "STORY1_10");
    EXPECT_EQ(player->GetStorySceneName(), "STORY1_10");
    ASSERT_NE(scenes->GetScene("STORY1_10"), nullptr);
    EXPECT_TRUE(scenes->GetScene("STORY1_10")->GetRTTI().DerivesFrom(SceneStory::rtti));

    // The next vignette replaces the prepared one.
    EXPECT_TRUE(player->ShouldShowStory(3, name, false));
    EXPECT_EQ(scenes->GetScene("STORY1_10"), nullptr);
    EXPECT_NE(scenes->GetScene("STORY2_1"), nullptr);

    player->SetSeenVignette(3, true);
    EXPECT_FALSE(player->ShouldShowStory(3, name, false));
    EXPECT_TRUE(player->ShouldShowStory(3, name, true));
    player->RemoveStory();
    EXPECT_EQ(scenes->GetScene("STORY2_1"), nullptr);
    EXPECT_EQ(player->GetStorySceneName(), "");
}

// ---- the vignettes' ids from their names

TEST(StoryNames, NamesReadBackAsTheirVignettes) {
    // A trailing letter after the day still reads as that vignette. Non-story names, a bare STORY
    // and a country past 7 give -1.
    const std::pair<const char*, int> cases[] = {
        {"STORY_INTRO", 0}, {"STORY_FINISH", 15}, {"STORY1_1", 1},   {"STORY1_10", 2}, {"STORY4_1", 7},
        {"STORY7_1", 13},   {"STORY7_10", 14},    {"STORY7_1A", 13}, {"LEVEL1_1", -1}, {"STORY", -1},
        {"STORY9_1", -1},   {"", -1},
    };
    for (const auto& [name, id] : cases)
        EXPECT_EQ(SceneStory::GetStoryIDFromName(name), id) << name;
    // Every named vignette reads back as itself.
    for (int id = 0; id <= 15; ++id) {
        std::string name;
        SceneStory::GetStoryNameFromID(id, name);
        EXPECT_EQ(SceneStory::GetStoryIDFromName(name), id) << name;
    }
}

// ---- typing

TEST(TypeText, TypesOneWholeCharacterALetterTime) {
    // Creating the typing modifier clears the text and shows the hidden label. Each 10 ms tick
    // adds one whole character. The text has 7 characters in 10 bytes, and the expected list has 7
    // steps, so the 2- and 3-byte sequences never appear cut in half.
    gametest::GameWorld world("<Integer id=\"TIME_TYPING_RATE_PER_LETTER_VIGNETTE\" value=\"10\"/>"
                              "<Integer id=\"TIME_TYPING_RATE_PER_LETTER\" value=\"30\"/>");
    SmartPtr<Label> label(new Label(nullptr, 0.0f, 0.0f, 200.0f, 20.0f, TEXTWRAP_WORDWRAP));
    label->SetText("Caf\xC3\xA9 \xE2\x82\xAC!");
    label->SetVisible(false);
    SmartPtr<ModifierTypeText> typing(new ModifierTypeText(label.Get(), true));
    EXPECT_EQ(label->GetText(), "");
    EXPECT_TRUE(label->IsVisible());
    std::vector<std::string> shown;
    for (int tick = 0; tick < 20 && !typing->IsDone(); ++tick) {
        typing->Tick(10);
        shown.push_back(label->GetText());
    }
    const std::vector<std::string> expected = {"C", "Ca", "Caf", "Caf\xC3\xA9", "Caf\xC3\xA9 ", "Caf\xC3\xA9 \xE2\x82\xAC",
                                               "Caf\xC3\xA9 \xE2\x82\xAC!"};
    EXPECT_EQ(shown, expected);
    EXPECT_TRUE(typing->IsDone());

    // A long pause still shows one letter a tick; outside vignettes the
    // general letter time counts.
    label->SetText("abc");
    // Outside vignettes the letter time is 30 ms, so a 29 ms tick shows nothing. A 500 ms tick
    // still adds only "a". The following zero-length tick then adds "b", so time left over from
    // the long tick is kept for the next one.
    SmartPtr<ModifierTypeText> slow(new ModifierTypeText(label.Get(), false));
    slow->Tick(29);
    EXPECT_EQ(label->GetText(), "");
    slow->Tick(500);
    EXPECT_EQ(label->GetText(), "a");
    slow->Tick(0);
    EXPECT_EQ(label->GetText(), "ab");
}

// A typing text's lines break from its first letter where the whole text's
// will, and stand where they will: a coming word does not first show at the
// end of a line and then jump to the next, nor a centred line move sideways.
TEST(TypeText, EveryLineBreaksAndStandsAsTheWholeTextsFromTheFirstLetter) {
    // A 75 wide, centred label on the test font, with letters every 10 ms. The full text's three
    // lines, width and height are recorded first. On every tick the shown text must keep the same
    // size and line count, and each line must be the start of its full line at the same position.
    gametest::GameWorld world("<Integer id=\"TIME_TYPING_RATE_PER_LETTER_VIGNETTE\" value=\"10\"/>");
    SmartPtr<SpriteTestSupport::FakeFont> font(new SpriteTestSupport::FakeFont);
    SmartPtr<Label> label(new Label(font.Get(), 0.0f, 0.0f, 75.0f, 20.0f, TEXTWRAP_WORDWRAP));
    label->SetAlignH(ALIGNH_CENTER);
    const std::string whole = "one two three four";
    label->SetText(whole);
    label->Update();
    const ZQVector<FontLine> lines = label->GetDrawSettings().GetLines();
    ASSERT_EQ(lines.size(), 3);  // "one two", "three", "four"
    const float width = label->GetWidth();
    const float height = label->GetHeight();

    SmartPtr<ModifierTypeText> typing(new ModifierTypeText(label.Get(), true));
    for (int tick = 0; tick < 100 && !typing->IsDone(); ++tick) {
        typing->Tick(10);
        label->Update();
        SCOPED_TRACE("\"" + std::string(label->GetText()) + "\"");
        EXPECT_EQ(label->GetWidth(), width);
        EXPECT_EQ(label->GetHeight(), height);
        const ZQVector<FontLine>& shown = label->GetDrawSettings().GetLines();
        ASSERT_EQ(shown.size(), lines.size());
        for (int k = 0; k < shown.size(); ++k) {
            const std::string part = shown[k].GetText();
            EXPECT_EQ(std::string(lines[k].GetText()).compare(0, part.size(), part), 0) << part;
            EXPECT_EQ(shown[k].GetPosition().x, lines[k].GetPosition().x) << part;
            EXPECT_EQ(shown[k].GetPosition().y, lines[k].GetPosition().y) << part;
        }
    }
    EXPECT_TRUE(typing->IsDone());
    EXPECT_EQ(label->GetText(), whole);
    const ZQVector<FontLine>& last = label->GetDrawSettings().GetLines();
    ASSERT_EQ(last.size(), lines.size());
    for (int k = 0; k < last.size(); ++k)
        EXPECT_TRUE(last[k] == lines[k]) << k;
}

// ---- a vignette's pages, its way on and its god rays

namespace {

// Data for two stories. STORY2_1 has two pages: the first has a typing text and a plain one, and
// the last leads to LEVEL2_1. STORY3_10 has two god-ray sprites and one empty page, and leads to
// SCENE_AFTER. Typing waits 100 ms, letters come every 10 ms, and the rays switch every 200 ms.
const char* const kStories =
    "<Integer id=\"TIME_STORY_DELAY\" value=\"100\"/>"
    "<Integer id=\"TIME_TYPING_RATE_PER_LETTER_VIGNETTE\" value=\"10\"/>"
    "<Integer id=\"TIME_VIGNETTE_GOD_RAYS_FRAMERATE\" value=\"200\"/>"
    "<String id=\"TEXT_ONE\" value=\"Hello\"/>"
    "<String id=\"TEXT_TWO\" value=\"World\"/>"
    "<Node id=\"scenes\">"
    "  <SceneStory id=\"STORY2_1\" next_scene=\"LEVEL2_1\">"
    "    <Vector id=\"scenecomponents\">"
    "      <StoryPage name=\"SCENE_PAGE_1\"><Vector id=\"children\">"
    "        <StoryText name=\"TEXT\" textid=\"TEXT_ONE\" displaytype=\"typing\" width=\"300\" height=\"40\"/>"
    "        <StoryText name=\"STILL\" textid=\"TEXT_TWO\" width=\"300\" height=\"40\"/>"
    "      </Vector></StoryPage>"
    "      <StoryPage name=\"SCENE_PAGE_2\"><Vector id=\"children\">"
    "        <StoryText name=\"TEXT\" textid=\"TEXT_TWO\" displaytype=\"typing\" width=\"300\" height=\"40\"/>"
    "      </Vector></StoryPage>"
    "      <Button name=\"BUTTON_NEXT\" x=\"500\" y=\"500\" width=\"80\" height=\"30\"/>"
    "      <Button name=\"BUTTON_SKIP\" x=\"100\" y=\"500\" width=\"80\" height=\"30\"/>"
    "    </Vector>"
    "  </SceneStory>"
    "  <SceneStory id=\"STORY3_10\" next_scene=\"SCENE_AFTER\">"
    "    <Vector id=\"scenecomponents\">"
    "      <Sprite name=\"GOD_RAYS1\" width=\"10\" height=\"10\"/>"
    "      <Sprite name=\"GOD_RAYS2\" width=\"10\" height=\"10\"/>"
    "      <StoryPage name=\"SCENE_PAGE_1\"/>"
    "      <Button name=\"BUTTON_NEXT\" x=\"500\" y=\"500\" width=\"80\" height=\"30\"/>"
    "    </Vector>"
    "  </SceneStory>"
    "  <SceneDelvor id=\"LEVEL2_1\"/>"
    "  <SceneDelvor id=\"SCENE_AFTER\"/>"
    "</Node>";

StoryPage* Page(SceneStory* story, int n) {
    return DynamicCast<StoryPage>(story->GetComponent("SCENE_PAGE_" + std::to_string(n)));
}

// Looks a child up on the page itself by name, "TEXT" by default.
Label* PageText(SceneStory* story, int page, const char* name = "TEXT") {
    return DynamicCast<Label>(Page(story, page)->GetChild(name, false));
}

}  // namespace

// Text typing starts after the 100 ms delay, so at 80 ms nothing is shown and at 120 ms part of
// "Hello" is. Continuing on page 1 moves to page 2 without marking vignette 3, which is STORY2_1,
// as seen. Continuing on the last page marks it seen and moves the position from country 1, day 4
// to country 2, day 1 in LEVEL2_1.
TEST(Story, PagesTypeTheirTextsAndTheLastLeadsIntoItsLevel) {
    gametest::FrontWorld front(kStories);
    auto* story = front.Enter<SceneStory>("STORY2_1");
    ASSERT_NE(story, nullptr);
    EXPECT_EQ(story->GetPageCount(), 2);
    EXPECT_TRUE(Page(story, 1)->IsVisible());
    EXPECT_FALSE(Page(story, 2)->IsVisible());
    EXPECT_EQ(story->GetGodRaysModifier(), nullptr) << "no rays, no ray animation";
    // The typing text waits for the page delay; the plain one shows at once.
    EXPECT_EQ(PageText(story, 1)->GetText(), "");
    EXPECT_EQ(PageText(story, 1, "STILL")->GetText(), "World");
    front.Run(80);
    EXPECT_EQ(PageText(story, 1)->GetText(), "");
    front.Run(40);
    EXPECT_TRUE(PageText(story, 1)->IsVisible());
    EXPECT_GT(PageText(story, 1)->GetText().size(), 0u);
    EXPECT_LT(PageText(story, 1)->GetText().size(), 5u);
    ASSERT_TRUE(front.RunUntil([&] { return PageText(story, 1)->GetText() == "Hello"; }, 500));

    SceneStory::OnContinueClick(story, nullptr);
    EXPECT_EQ(story->GetCurrentPage(), 2);
    EXPECT_FALSE(Page(story, 1)->IsVisible());
    EXPECT_TRUE(Page(story, 2)->IsVisible());
    EXPECT_FALSE(front.Player()->HasSeenVignette(3));

    DelvorMain::m_nCurCountry = 1;
    DelvorMain::m_nCurDay = 4;
    SceneStory::OnContinueClick(story, nullptr);
    EXPECT_TRUE(front.Player()->HasSeenVignette(3));
    EXPECT_EQ(DelvorMain::m_nCurCountry, 2);
    EXPECT_EQ(DelvorMain::m_nCurDay, 1);
    EXPECT_EQ(DelvorMain::m_strCurScene, "LEVEL2_1");
}

// After 130 ms only part of the text has been typed. The zero-length frame lets the move to the
// level finish. Entering again must type the whole of "Hello" from the beginning, not carry on
// from the part already shown.
TEST(Story, AStoryShownAgainTypesItsWholeTextAgain) {
    gametest::FrontWorld front(kStories);
    auto* story = front.Enter<SceneStory>("STORY2_1");
    front.Run(130);
    ASSERT_LT(PageText(story, 1)->GetText().size(), 5u);
    SceneStory::OnSkipClick(story, nullptr);
    front.World().Frame(0);
    ASSERT_EQ(DelvorMain::m_strCurScene, "LEVEL2_1");
    story = front.Enter<SceneStory>("STORY2_1");
    ASSERT_TRUE(front.RunUntil([&] { return PageText(story, 1)->GetText() == "Hello"; }, 500));
}

// Skipping marks vignette 3 as seen. STORY3_10 is vignette 6 (2·3), and with a single page the
// first continue both marks it seen and moves to SCENE_AFTER.
TEST(Story, SkippingCountsAsSeenAndAOnePageStoryGoesOnAtTheFirstNext) {
    gametest::FrontWorld front(kStories);
    auto* story = front.Enter<SceneStory>("STORY2_1");
    SceneStory::OnSkipClick(story, nullptr);
    EXPECT_TRUE(front.Player()->HasSeenVignette(3));
    EXPECT_EQ(DelvorMain::m_strCurScene, "LEVEL2_1");

    auto* closing = front.Enter<SceneStory>("STORY3_10");
    ASSERT_NE(closing, nullptr);
    EXPECT_EQ(closing->GetPageCount(), 1);
    SceneStory::OnContinueClick(closing, nullptr);
    EXPECT_TRUE(front.Player()->HasSeenVignette(6));
    EXPECT_EQ(DelvorMain::m_strCurScene, "SCENE_AFTER");
}

// Ray 0 starts at alpha 0 and ray 1 at 255. At 100 ms the first is rising and the second fading.
// At 220 ms, past the 200 ms switch, it is ray 1's turn. At 440 ms it is back to ray 0.
// Deactivation must clear the ray modifier.
TEST(Story, GodRaysGlowInTurnUntilTheStoryIsLeft) {
    gametest::FrontWorld front(kStories);
    auto* story = front.Enter<SceneStory>("STORY3_10");
    auto* first = DynamicCast<Sprite>(story->GetComponent("GOD_RAYS1"));
    auto* second = DynamicCast<Sprite>(story->GetComponent("GOD_RAYS2"));
    ASSERT_NE(story->GetGodRaysModifier(), nullptr);
    EXPECT_EQ(story->GetGodRayIndex(), 0);
    EXPECT_EQ(first->GetAlpha(), 0);
    EXPECT_EQ(second->GetAlpha(), 255);
    front.Run(100);
    EXPECT_GT(first->GetAlpha(), 0);
    EXPECT_LT(second->GetAlpha(), 255);
    front.Run(120);
    // The other ray's turn: it rises again while the first one fades.
    EXPECT_EQ(story->GetGodRayIndex(), 1);
    EXPECT_GT(first->GetAlpha(), second->GetAlpha());
    front.Run(220);
    EXPECT_EQ(story->GetGodRayIndex(), 0);
    story->OnDeactivate();
    EXPECT_EQ(story->GetGodRaysModifier(), nullptr);
}
