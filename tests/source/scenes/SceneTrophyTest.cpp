// The trophy room: the thresholds a day's trophy is decided by, the reveal
// of the trophies earned since the last visit (cut short and replayed), the
// final trophy, and the hover sounds and texts.
#include "source/scenes/SceneTrophy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <string>

#include "engine/framework/Message.h"
#include "engine/graphics/Image.h"
#include "engine/graphics/ImageDataOpenGL.h"
#include "engine/io/DataManager.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/sprite/InputHandler.h"
#include "engine/sprite/Label.h"
#include "source/scenes/DelvorTrophy.h"
#include "source/scenes/SceneGame.h"
#include "tests/source/scenes/FrontSceneSupport.h"

using namespace ZQ2;

namespace {

// Must equal TIME_TROPHY_ROOM_DELAY in RoomData, since every RunUntil bound below is a multiple of
// it: 3 * kDelay gives a trophy 300 updates to show earned.
constexpr int kDelay = 100;
// Width of one trophy frame; the trophy picture holds four such frames side by side, and
// MoveOnto's 5-pixel offset lands inside it.
constexpr int kTrophyW = 40;
constexpr int kTrophyH = 50;

// Trophy n of 1 to 11 needs 5 * n artifacts: trophy 3 needs 15 and trophy 11 needs 55. Trophy 12
// gets no threshold and is the final trophy.
std::string RoomData() {
    std::string xml = "<Integer id=\"TIME_TROPHY_ROOM_DELAY\" value=\"100\"/>"
                      "<String id=\"TEXT_TROPHY_ROLLOVER\" value=\"Find %d to earn it\"/>"
                      "<String id=\"TEXT_TROPHY_ROLLOVER_EARNED\" value=\"Earned for %d\"/>"
                      "<String id=\"TEXT_TROPHY_ROLLOVER_LAST\" value=\"Beat the game\"/>"
                      "<String id=\"TEXT_TROPHY_ROLLOVER_LAST_EARNED\" value=\"Game beaten\"/>"
                      "<String id=\"TEXT_TROPHY_COUNT\" value=\"Found: %d\"/>";
    for (int n = 1; n <= 11; ++n)
        xml += "<Integer id=\"TROPHY_NUM_ARTIFACTS_" + std::to_string(n) + "\" value=\"" + std::to_string(5 * n) + "\"/>";
    xml += "<Node id=\"scenes\"><SceneTrophy id=\"SCENE_TROPHY\"><Vector id=\"scenecomponents\">";
    // Trophies stand 60 apart at y = 100, so 40-wide frames leave 20-pixel gaps and a pointer
    // never touches two at once: trophy 1 spans x 60 to 100, trophy 2 spans 120 to 160.
    for (int n = 1; n <= 12; ++n)
        xml += "<DelvorTrophy name=\"TROPHY_" + std::to_string(n) + "\" image=\"TROPHY\" section=\"trophy_room\" x=\"" +
               std::to_string(60 * n) + "\" y=\"100\"/>";
    xml += "<Label name=\"TROPHY12_TEXT\" width=\"100\" height=\"20\"/>"
           "<Label name=\"ROLLOVER_TEXT\" width=\"400\" height=\"20\"/>"
           "<Button name=\"BUTTON_OK\" x=\"300\" y=\"500\" width=\"80\" height=\"30\"/>"
           "</Vector></SceneTrophy><SceneDelvor id=\"SCENE_SELECTION\"/></Node>";
    return xml;
}

// Every trophy picture of the room: four opaque frames side by side.
Image* OpaqueTrophy(const std::string& name, const std::string& section, const std::string*) {
    // Built on the first matching request and shared by every later call, across all tests of the
    // run.
    static SmartPtr<Image> picture;
    // Only the trophy picture of the trophy_room section is supplied; any other lookup gets null.
    if (section != "trophy_room" || name != "TROPHY")
        return nullptr;
    if (!picture) {
        auto* data = new ImageDataOpenGL(4 * kTrophyW, kTrophyH, 4 * kTrophyW, kTrophyH, true);
        auto* pixels = static_cast<std::uint32_t*>(data->GetPixelData());
        // Every pixel of all four frames is set to 0xFFFFFFFF, so each frame is fully opaque.
        std::fill(pixels, pixels + 4 * kTrophyW * kTrophyH, 0xFFFFFFFFu);
        picture = new Image(data, 4, 4);
    }
    return picture.Get();
}

// The modifiers in the tree below m.
int CountBelow(const Modifier* m) {
    int count = 0;
    // Counts each child and everything beneath it, but not m itself: a root whose two children
    // hold one more child between them gives 3.
    for (const Modifier* child = m->GetFirstChild(); child; child = child->GetNextSibling())
        count += 1 + CountBelow(child);
    return count;
}

class TrophyRoom : public ::testing::Test {
protected:
    // m_Front is built from the room data first; the image source is set afterwards and cleared in
    // the destructor, so no later test draws these pictures.
    TrophyRoom() : m_Front(RoomData()) { ResourceLookup::SetImageSource(&OpaqueTrophy); }
    ~TrophyRoom() override { ResourceLookup::SetImageSource(nullptr); }

    // A visit as the main menu makes it: the room is built anew each time.
    SceneTrophy* Visit() {
        // Removing a room left from an earlier visit makes Enter build a new one, which reads the
        // player's last trophy again and sets up its reveal again.
        if (SceneManager::g_Instance->GetScene("SCENE_TROPHY"))
            SceneManager::g_Instance->RemoveScene("SCENE_TROPHY");
        return m_Front.Enter<SceneTrophy>("SCENE_TROPHY");
    }
    // Back to the menu, as the OK button does.
    void Leave() { m_Front.Enter<SceneDelvor>("SCENE_SELECTION"); }
    // The count the trophy thresholds are judged against.
    void Found(int artifacts) { m_Front.Player()->SetArtifactsFound(1, 1, artifacts); }
    void MoveTo(float x, float y) {
        InputHandler* input = InputHandler::g_Instance;
        // The move is queued and then OnUpdate(0) delivers it, so hover frames, texts and sounds
        // change before MoveTo returns.
        input->ProcessMessage(Message(MESSAGE_MOUSE_MOVED, new MouseMessageData(x, y, 0, false)));
        input->OnUpdate(0);
    }
    void MoveOnto(SceneTrophy* room, int n) {
        DelvorTrophy* trophy = room->GetTrophy(n);
        MoveTo(trophy->GetScreenX() + 5.0f, trophy->GetScreenY() + 5.0f);
    }
    static int Frame(SceneTrophy* room, int n) { return room->GetTrophy(n)->GetCurrentFrame(); }
    static std::string Rollover(SceneTrophy* room) {
        auto* label = DynamicCast<Label>(room->GetComponent("ROLLOVER_TEXT"));
        // A hidden label reads as "", so tests expect "" when no trophy is hovered.
        return label->IsVisible() ? std::string(label->GetText()) : std::string();
    }
    static int HoverSounds() {
        // Counts every requested sound whose name holds ROLLOVER; tests clear the log first so
        // only their own hovers count.
        return static_cast<int>(std::count_if(gametest::SoundLog::asked.begin(), gametest::SoundLog::asked.end(),
                                              [](const std::string& s) { return s.find("ROLLOVER") != std::string::npos; }));
    }

    gametest::FrontWorld m_Front;
};

}  // namespace

TEST_F(TrophyRoom, ThresholdsNameTheHighestTrophyOfACount) {
    EXPECT_EQ(SceneTrophy::GetNumArtifactsForTrophy(12), SceneTrophy::WITHOUT_COUNT);
    EXPECT_EQ(SceneTrophy::GetNumArtifactsForTrophy(0), SceneTrophy::WITHOUT_COUNT);
    EXPECT_EQ(SceneTrophy::GetNumArtifactsForTrophy(3), 15);
    // 14 is at least 10 but below 15, so the highest trophy is 2. 100000 stays at 11 because no
    // threshold lies above 55.
    const std::pair<int, int> cases[] = {{0, 0}, {4, 0}, {5, 1}, {14, 2}, {15, 3}, {54, 10}, {55, 11}, {100000, 11}};
    for (const auto& [count, trophy] : cases) {
        EXPECT_EQ(SceneTrophy::GetHighestTrophyForNumArtifacts(count), trophy) << count;
        // The level scene decides a day's trophy by the same thresholds.
        EXPECT_EQ(SceneGame::GetHighestTrophyForNumArtifacts(count), trophy) << count;
    }
}

TEST_F(TrophyRoom, NothingNewMeansNoRevealAndHoverAtOnce) {
    // 12 artifacts earn trophies 1 and 2 (thresholds 5 and 10), and last trophy 2 leaves nothing
    // new to reveal.
    Found(12);
    m_Front.Player()->SetLastTrophy(2);
    SceneTrophy* room = Visit();
    ASSERT_NE(room, nullptr);
    EXPECT_TRUE(room->IsRolloverEnabled());
    EXPECT_EQ(room->GetAnimation(), nullptr);
    EXPECT_EQ(Frame(room, 1), DelvorTrophy::FRAME_EARNED);
    EXPECT_EQ(Frame(room, 2), DelvorTrophy::FRAME_EARNED);
    EXPECT_EQ(Frame(room, 3), DelvorTrophy::FRAME_NOT_EARNED);
    EXPECT_EQ(Frame(room, 12), DelvorTrophy::FRAME_NOT_EARNED);
}

TEST_F(TrophyRoom, TrophiesEarnedSinceTheLastVisitAreRevealedInTurn) {
    // 25 artifacts reach trophy 5; with last trophy 2, trophies 3, 4 and 5 are revealed.
    Found(25);
    m_Front.Player()->SetLastTrophy(2);
    SceneTrophy* room = Visit();
    EXPECT_FALSE(room->IsRolloverEnabled());
    for (int n = 3; n <= 5; ++n)
        EXPECT_EQ(Frame(room, n), DelvorTrophy::FRAME_NOT_EARNED) << n;
    // Each shows earned once its own fade is over, the next still hidden.
    for (int n = 3; n <= 5; ++n) {
        ASSERT_TRUE(m_Front.RunUntil([&] { return Frame(room, n) == DelvorTrophy::FRAME_EARNED; }, 3 * kDelay)) << n;
        if (n < 5) {
            EXPECT_EQ(Frame(room, n + 1), DelvorTrophy::FRAME_NOT_EARNED) << n;
        }
        EXPECT_EQ(m_Front.Player()->GetLastTrophy(), 2) << "advanced only at the end";
    }
    // Hover is turned on only after the whole reveal; only then does the last trophy become 5.
    ASSERT_TRUE(m_Front.RunUntil([&] { return room->IsRolloverEnabled(); }, 2 * kDelay));
    EXPECT_EQ(m_Front.Player()->GetLastTrophy(), 5);
    EXPECT_EQ(Frame(room, 6), DelvorTrophy::FRAME_NOT_EARNED);

    // A second visit reveals nothing.
    Leave();
    room = Visit();
    EXPECT_TRUE(room->IsRolloverEnabled());
    EXPECT_EQ(Frame(room, 5), DelvorTrophy::FRAME_EARNED);
}

TEST_F(TrophyRoom, LeavingDuringTheRevealReplaysItNextTime) {
    Found(25);
    m_Front.Player()->SetLastTrophy(2);
    SceneTrophy* room = Visit();
    ASSERT_TRUE(m_Front.RunUntil([&] { return Frame(room, 3) == DelvorTrophy::FRAME_EARNED; }, 3 * kDelay));
    // Trophy 4's fade runs while its earned picture lies over it.
    ASSERT_TRUE(m_Front.RunUntil([&] { return room->GetTrophy(4)->GetFirstChild() != nullptr; }, 2 * kDelay));
    Leave();
    m_Front.Run(40);
    // The fade that ran is left earned; nothing was recorded.
    EXPECT_EQ(Frame(room, 4), DelvorTrophy::FRAME_EARNED);
    EXPECT_EQ(Frame(room, 5), DelvorTrophy::FRAME_NOT_EARNED);
    EXPECT_EQ(m_Front.Player()->GetLastTrophy(), 2);

    // The last trophy is still 2, so the new room plays the reveal again from trophy 3.
    room = Visit();
    EXPECT_FALSE(room->IsRolloverEnabled());
    EXPECT_EQ(Frame(room, 3), DelvorTrophy::FRAME_NOT_EARNED);
    ASSERT_TRUE(m_Front.RunUntil([&] { return room->IsRolloverEnabled(); }, 10 * kDelay));
    EXPECT_EQ(m_Front.Player()->GetLastTrophy(), 5);
}

// A last trophy below every trophy's number (a damaged save) reveals from
// the first trophy on: the room builds what a player with none revealed
// sees, not three steps for every number up to the first.
TEST_F(TrophyRoom, ALastTrophyBelowZeroRevealsFromTheFirst) {
    Found(12);
    // Returns the number of modifiers under the reveal, or -1 when there is no reveal; leaving
    // each time lets the next Visit build a new room.
    const auto modifiersOfTheReveal = [this](int lastTrophy) {
        m_Front.Player()->SetLastTrophy(lastTrophy);
        SceneTrophy* room = Visit();
        const int count = room->GetAnimation() ? CountBelow(room->GetAnimation()) : -1;
        Leave();
        return count;
    };
    const int fromNone = modifiersOfTheReveal(0);
    EXPECT_GT(fromNone, 0);
    // A last trophy of -5000 must build exactly as many modifiers as 0 does.
    EXPECT_EQ(modifiersOfTheReveal(-5000), fromNone);
}

TEST_F(TrophyRoom, TheFinalTrophyAndItsCountFadeInOnceAfterTheGameIsBeaten) {
    // 60 artifacts pass 55, so trophy 11 is earned; with last trophy 11, only the final trophy is
    // left to reveal.
    Found(60);
    m_Front.Player()->SetLastTrophy(11);
    m_Front.Player()->SetMoneyTotal(7, 10, 500);
    SceneTrophy* room = Visit();
    auto* count = DynamicCast<Label>(room->GetComponent("TROPHY12_TEXT"));
    EXPECT_FALSE(room->IsRolloverEnabled());
    EXPECT_EQ(Frame(room, 12), DelvorTrophy::FRAME_NOT_EARNED);
    EXPECT_TRUE(count->IsVisible());
    EXPECT_EQ(count->GetText(), "Found: 60");
    // The count starts fully clear and must reach 255 when the reveal ends.
    EXPECT_EQ(count->GetAlpha(), 0);
    ASSERT_TRUE(m_Front.RunUntil([&] { return room->IsRolloverEnabled(); }, 6 * kDelay));
    EXPECT_EQ(Frame(room, 12), DelvorTrophy::FRAME_EARNED);
    EXPECT_EQ(count->GetAlpha(), 255);
    EXPECT_TRUE(m_Front.Player()->HasSeenFinalTrophy());
    // Seeing the final trophy is stored in its own flag; the last trophy stays 11.
    EXPECT_EQ(m_Front.Player()->GetLastTrophy(), 11);

    Leave();
    room = Visit();
    EXPECT_TRUE(room->IsRolloverEnabled());
    EXPECT_EQ(Frame(room, 12), DelvorTrophy::FRAME_EARNED);
}

TEST_F(TrophyRoom, HoverLightsATrophyWithOneSoundAndNamesHowItIsEarned) {
    // 7 artifacts earn trophy 1 (threshold 5) but not trophy 2 (threshold 10); last trophy 1
    // leaves no reveal, so hover works at once.
    Found(7);
    m_Front.Player()->SetLastTrophy(1);
    SceneTrophy* room = Visit();
    ASSERT_TRUE(room->IsRolloverEnabled());
    gametest::SoundLog::asked.clear();

    MoveOnto(room, 1);
    EXPECT_EQ(Frame(room, 1), DelvorTrophy::FRAME_EARNED_LIT);
    EXPECT_EQ(Rollover(room), "Earned for 5");
    // Still inside trophy 1's 40 by 50 frame; moving within it must not ask for the sound again.
    MoveTo(room->GetTrophy(1)->GetScreenX() + 9.0f, room->GetTrophy(1)->GetScreenY() + 9.0f);
    EXPECT_EQ(HoverSounds(), 1) << "one sound an entry, not a movement";
    EXPECT_EQ(gametest::SoundLog::asked.back(), "trophy_room/SOUND_TROPHY_ROLLOVER_EARNED");

    MoveOnto(room, 2);
    EXPECT_EQ(Frame(room, 1), DelvorTrophy::FRAME_EARNED);
    EXPECT_EQ(Frame(room, 2), DelvorTrophy::FRAME_NOT_EARNED_LIT);
    // 10 is trophy 2's threshold of 5 * 2, put into the text's %d.
    EXPECT_EQ(Rollover(room), "Find 10 to earn it");
    EXPECT_EQ(HoverSounds(), 2);
    EXPECT_EQ(gametest::SoundLog::asked.back(), "trophy_room/SOUND_TROPHY_ROLLOVER_NOT_EARNED");

    MoveOnto(room, 12);
    EXPECT_EQ(Rollover(room), "Beat the game");
    // (5, 5) lies left of trophy 1 at x = 60, so no trophy is hovered and the text is hidden.
    MoveTo(5.0f, 5.0f);
    EXPECT_EQ(Rollover(room), "");
    EXPECT_EQ(Frame(room, 12), DelvorTrophy::FRAME_NOT_EARNED);
    // Entering trophies 1, 2 and 12 gives three sounds in all.
    EXPECT_EQ(HoverSounds(), 3);
}

TEST_F(TrophyRoom, NoHoverWhileRevealing) {
    Found(7);
    SceneTrophy* room = Visit();
    ASSERT_FALSE(room->IsRolloverEnabled());
    gametest::SoundLog::asked.clear();
    MoveOnto(room, 2);
    EXPECT_EQ(Frame(room, 2), DelvorTrophy::FRAME_NOT_EARNED);
    EXPECT_EQ(Rollover(room), "");
    EXPECT_EQ(HoverSounds(), 0);
    // The OK button still leaves the room while the reveal runs.
    SceneTrophy::OnOKClick(room, nullptr);
    EXPECT_EQ(DelvorMain::m_strCurScene, "SCENE_SELECTION");
}

// The room and its trophies point at each other; removed, none stays alive,
// whether it was left during its reveal or while it still runs.
TEST_F(TrophyRoom, ARemovedRoomLeavesNothingBehind) {
    Found(25);
    // Selection is entered before the baseline is taken, so its nodes are already counted in
    // before.
    Leave();
    m_Front.Run(40);
    const size_t before = GameNode::CountLiveNodes();
    Visit();
    // 150 updates stops the room part way through its reveal.
    m_Front.Run(3 * kDelay / 2);
    Leave();
    SceneManager::g_Instance->RemoveScene("SCENE_TROPHY");
    m_Front.Run(40);
    EXPECT_EQ(GameNode::CountLiveNodes(), before) << "left during its reveal";
    Visit();
    m_Front.Run(kDelay);
    Leave();
    SceneManager::g_Instance->RemoveScene("SCENE_TROPHY");
    m_Front.Run(40);
    EXPECT_EQ(GameNode::CountLiveNodes(), before);
}

TEST_F(TrophyRoom, ARoomLetGoWithoutBeingLeftLeavesNothingBehind) {
    const size_t before = GameNode::CountLiveNodes();
    {
        // Built outside the scene manager and held only by this pointer, so the room must be freed
        // when the block ends even though its trophies point back at it.
        SmartPtr<SceneTrophy> room(DynamicCast<SceneTrophy>(DataManager::g_Instance->ConstructScene("SCENE_TROPHY")));
        ASSERT_NE(room, nullptr);
        room->InitScene();
        room->InitTrophies();
        // Shows that the back pointer from trophy to room exists before the room is let go.
        ASSERT_EQ(room->GetTrophy(12)->GetTrophyRoom(), room.Get());
    }
    EXPECT_EQ(GameNode::CountLiveNodes(), before);
}
