// The first day of the real game with both holes at a find and Vuru waiting
// at the right one for the tool she asked for: that tool, the right hole and
// the left hole are clicked, in each order at moments drawn from a seed, and
// the left hole at set moments of the tool's work at the right hole. Then
// time runs out and the scripted player brings Vuru every tool she asks for.
// Every such day ends; Vuru never waits for tools no delivery could bring;
// and a left hole the player gave her is a hole she comes to.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/io/PlayerManager.h"
#include "engine/sprite/GameNode.h"
#include "source/game/DelvorClock.h"
#include "source/game/DelvorHole.h"
#include "source/game/Vuru.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/SceneGame.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/AppHarness.h"
#include "tests/source/DayEntry.h"
#include "tests/source/GameTestSupport.h"
#include "tests/source/ScriptedPlayer.h"
#include "tests/source/SiteSetup.h"

using gametest::AppHarness;

namespace {

constexpr int MS = AppHarness::FRAME_MS;
// The longest pause drawn before a click: longer than the carrier's errand
// and the tool's work together, so that a click may come before, during or
// after either.
constexpr int MAX_PAUSE_MS = 8000;
// After the last click the site goes on this long before time runs out.
constexpr int SETTLE_MS = 4000;
// A click timed from the tool's handover waits for it this long at most.
constexpr int MAX_WAIT_MS = 20000;
// After the whistle the day ends well within this.
constexpr int WIND_DOWN_MS = 120000;

// The carrier's tool that answers the request code.
ClickObject* Tool(SceneGame* level, int code) {
    const char* name = code == Vuru::REQUEST_SIFTER  ? "ITEM_SIFTER"
                       : code == Vuru::REQUEST_BRUSH ? "ITEM_BRUSH"
                                                     : "ITEM_BOTTLE";
    ZQ2::GameNode* table = level->GetChild("TABLE_DOVIDI", true);
    return table ? ZQ2::DynamicCast<ClickObject>(table->GetChild(name, true)) : nullptr;
}

// What one day of clicks came to.
struct Outcome {
    bool leftForVuru = false;      // the left hole's click went to Vuru
    bool leftWhileWorked = false;  // ... while the right hole was worked with her tool
    bool cameToLeft = false;       // she stood at the left hole
    int vainFrame = -1;            // the first frame she waited for tools no delivery could bring
    bool ended = false;            // the day moved on past its winding down
    int state = 0;                 // the day's state when judged
};

// A click of the player's: on the tool ('T'), the right hole ('R') or the
// left hole ('L'), so many frames after the first click or after the tool
// was handed over at the right hole.
struct Click {
    enum Anchor { FROM_START, FROM_HANDOVER };
    char target;
    int frame;
    Anchor anchor = FROM_START;
};

// The site of one day: its two holes at a find, Vuru and the tool she asked
// for first.
struct Site {
    SceneGame* level = nullptr;
    DelvorHole* left = nullptr;
    DelvorHole* right = nullptr;
    Vuru* vuru = nullptr;
    ClickObject* tool = nullptr;
};

class ToolWorkDay : public ::testing::Test {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
    }

    // The day begun with both holes at a find and Vuru waiting at the right
    // one; the clicks made; the site left to go on a while; then time's up
    // and the scripted player brings her tools until the day moves on.
    Outcome Play(unsigned seed, const std::vector<Click>& script) {
        Outcome out;
        savefolder::Fresh();
        AppHarness game(seed);
        Site site;
        if (!Begin(game, site))
            return out;
        m_iFrame = 0;
        m_iHandover = -1;
        if (!MakeClicks(game, site, script, out))
            return out;
        WindDown(game, site, out);
        return out;
    }

    // The day ended, Vuru never waited in vain, and a left hole given to her
    // is one she came to.
    static void ExpectSound(const Outcome& out) {
        EXPECT_TRUE(out.ended) << "the day stands in state " << out.state;
        EXPECT_EQ(out.vainFrame, -1) << "Vuru waited for tools no delivery could bring";
        if (out.leftForVuru) {
            EXPECT_TRUE(out.cameToLeft) << "the left hole was given to Vuru"
                                        << (out.leftWhileWorked ? " while her tool was worked" : "");
        }
    }

private:
    bool Begin(AppHarness& game, Site& site) {
        site.level = gametest::EnterFirstDay(game);
        SceneGame* level = site.level;
        const auto opened = [&] { return level->GetGameState() == SceneGame::STATE_START_DIALOG; };
        if (!level || game.StepUntil(opened, 3000) < 0) {
            ADD_FAILURE() << "the day never opened";
            return false;
        }
        level->OnStartStageDialogClosed();
        game.SetDrawing(false);
        game.Step(2);
        site.left = level->GetHole(3, false);
        site.right = level->GetHole(4, false);
        site.vuru = level->GetVuru();
        if (!site.left || !site.right || !(site.left->GetX() < site.right->GetX())) {
            ADD_FAILURE() << "the day's third and fourth holes are not its left and right holes";
            return false;
        }
        gametest::DigToFirstFind(site.left);
        gametest::DigToFirstFind(site.right);
        EXPECT_TRUE(level->GetClickHandler().ProcessClick(site.right));
        EXPECT_GE(game.StepUntil([&] {
            return site.vuru->GetHole() == site.right && site.vuru->GetVuruState() == Vuru::VURU_WAITING_FOR_TOOLS &&
                   site.vuru->GetState() != DelvorCharacter::STATE_WALKING;
        }, 3000), 0);
        site.tool = Tool(level, site.vuru->GetRequest(0));
        EXPECT_NE(site.tool, nullptr);
        return site.tool != nullptr;
    }

    // After every frame: where Vuru stands, whether she waits in vain, and
    // the frame the right hole's tool was handed over in.
    void Watch(const Site& site, Outcome& out) {
        Vuru* vuru = site.vuru;
        const bool standing = vuru->GetState() != DelvorCharacter::STATE_WALKING;
        if (standing && vuru->GetHole() == site.left)
            out.cameToLeft = true;
        if (standing && out.vainFrame < 0 && vuru->IsWaitingInVain())
            out.vainFrame = m_iFrame;
        if (m_iHandover < 0 && site.right->GetHoleState() == DelvorHole::HOLE_WORKING)
            m_iHandover = m_iFrame;
    }

    // The clicks, each as soon as it is due, and the site left to go on a
    // while after the last; false when a click never came due.
    bool MakeClicks(AppHarness& game, const Site& site, const std::vector<Click>& script, Outcome& out) {
        std::vector<bool> done(script.size(), false);
        size_t made = 0;
        int lastClick = 0;
        for (; made < script.size() || m_iFrame <= lastClick + SETTLE_MS / MS; ++m_iFrame) {
            for (size_t i = 0; i < script.size(); ++i) {
                const int due = Due(script[i]);
                if (done[i] || due < 0 || due > m_iFrame)
                    continue;
                done[i] = true;
                Make(site, script[i].target, out);
                ++made;
                lastClick = m_iFrame;
            }
            if (made < script.size() && m_iFrame > MAX_WAIT_MS / MS) {
                ADD_FAILURE() << "the tool was never handed over";
                return false;
            }
            game.Step(1);
            Watch(site, out);
        }
        return true;
    }
    // The frame a click is due in, or -1 while the handover it waits for has
    // not come.
    int Due(const Click& click) const {
        if (click.anchor == Click::FROM_START)
            return click.frame;
        return m_iHandover >= 0 ? m_iHandover + click.frame : -1;
    }
    void Make(const Site& site, char target, Outcome& out) {
        ClickObject* object = target == 'T' ? site.tool : target == 'R' ? site.right : site.left;
        site.level->GetClickHandler().ProcessClick(object);
        if (target != 'L')
            return;
        out.leftForVuru = site.vuru->GetNextDestination() == site.left || site.vuru->IsHoleInStack(site.left);
        out.leftWhileWorked = site.right->GetHoleState() == DelvorHole::HOLE_WORKING;
    }

    // Time runs out; the scripted player brings Vuru what she asks for.
    void WindDown(AppHarness& game, const Site& site, Outcome& out) {
        DelvorClock* clock = site.level->GetClock();
        clock->SubtractTime(clock->GetElapsedTime() - clock->GetTotalTime());
        gametest::ScriptedPlayer player(game, site.level);
        game.StepUntil([&] {
            if (++m_iFrame % gametest::ScriptedPlayer::SITE_EVERY == 0)
                player.PlaySite();
            Watch(site, out);
            return site.level->GetGameState() > SceneGame::STATE_WINDING_DOWN;
        }, WIND_DOWN_MS / MS);
        out.state = site.level->GetGameState();
        out.ended = out.state > SceneGame::STATE_WINDING_DOWN;
    }

    int m_iFrame = 0;
    int m_iHandover = -1;
};

}  // namespace

// The left hole clicked while the tool is brought to the right hole and
// worked there, from the very handover to the work's last moments: early,
// Vuru would reach the left hole before the work ended and be called off
// her notes there into a wait for nothing; later, the work's end would call
// her off her walk and send her home.
TEST_F(ToolWorkDay, SheComesToALeftHoleClickedWhileTheRightHolesToolIsWorkedAndTheDayEnds) {
#ifdef DELVOR_SANITIZED
    const int sinceHandover[] = {0, 100};
#else
    const int sinceHandover[] = {0, 30, 100, 180};
#endif
    for (int since : sinceHandover) {
        SCOPED_TRACE("left hole clicked " + std::to_string(since) + " frames after the handover");
        const Outcome out = Play(7, {{'T', 0}, {'R', 60}, {'L', since, Click::FROM_HANDOVER}});
        ASSERT_TRUE(out.leftWhileWorked);
        EXPECT_TRUE(out.leftForVuru);
        ExpectSound(out);
    }
}

namespace {

// One order of the three clicks, with pauses drawn from the seed.
class ClickOrders : public ToolWorkDay, public ::testing::WithParamInterface<const char*> {};

// Under the sanitizers each order is played with the first seed only.
#ifdef DELVOR_SANITIZED
constexpr unsigned kSeeds[] = {1};
#else
constexpr unsigned kSeeds[] = {1, 2};
#endif

}  // namespace

TEST_P(ClickOrders, EveryDayEndsAndVuruComesToTheLeftHoleSheWasGiven) {
    const std::string order = GetParam();
    for (unsigned seed : kSeeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 draw(seed);
        std::vector<Click> script;
        int frame = 0;
        for (char target : order) {
            frame += static_cast<int>(draw() % (MAX_PAUSE_MS / MS + 1));
            script.push_back({target, frame});
        }
        ExpectSound(Play(seed, script));
    }
}

INSTANTIATE_TEST_SUITE_P(Orders, ClickOrders, ::testing::Values("TRL", "TLR", "RTL", "RLT", "LTR", "LRT"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });
