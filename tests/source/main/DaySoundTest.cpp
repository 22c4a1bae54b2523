// Played days heard through the capture sound output at the default
// settings, from the main menu's music to each day's end dialog: the mix
// never reaches full scale, the card game's effects sit near the music's
// level, and the sounds that the card game and the end dialog play while
// the music is faded out are heard.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "aulos/ausnd.h"
#include "engine/io/PlayerManager.h"
#include "engine/resource/ResourceManager.h"
#include "engine/sound/Sound.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/SceneGame.h"
#include "tests/engine/io/SaveFolder.h"
#include "tests/source/AppHarness.h"
#include "tests/source/CampaignRun.h"
#include "tests/source/GameTestSupport.h"

using gametest::AppHarness;
using gametest::CampaignRun;
using gametest::DayPlay;

namespace {

constexpr int kFullScale = 32767;
// Frames of the main menu whose music is the measure of the music's level.
constexpr int kMenuFrames = 300;

// The loudest sample of what was mixed since the last call, and how many
// samples reached full scale; the capture is emptied.
struct Heard {
    int iPeak = 0;
    int iFullScale = 0;
};

Heard TakeCapture() {
    unsigned int frames = 0;
    const int16_t* data = AUSND_Capture_GetData(&frames);
    const size_t values = static_cast<size_t>(frames) * AUSND_Capture_GetChannels();
    Heard heard;
    for (size_t i = 0; i < values; ++i) {
        const int level = std::abs(static_cast<int>(data[i]));
        heard.iPeak = std::max(heard.iPeak, level);
        heard.iFullScale += level >= kFullScale ? 1 : 0;
    }
    AUSND_Capture_Clear();
    return heard;
}

// Whether the sound is playing on a channel of the mix that is neither
// muted nor paused nor turned down, with the effects' master volume up.
bool Audible(const std::string& name, const std::string& section) {
    auto* sound = ZQ2::DynamicCast<ZQ2::Sound>(ZQ2::ResourceManager::g_Instance->GetResource(name, section));
    if (!sound || !sound->GetSample() || AUSND_GetSFXMasterVolume() <= 0)
        return false;
    for (int channel = 0; channel < AUSND_GetMaxChannels(); ++channel) {
        if (AUSND_IsPlaying(channel) && AUSND_GetCurrentSample(channel) == sound->GetSample() &&
            !AUSND_GetMute(channel) && !AUSND_GetPaused(channel) && AUSND_GetVolume(channel) > 0)
            return true;
    }
    return false;
}

class DaySound : public ::testing::Test {
protected:
    void SetUp() override {
        if (savefolder::Fresh().empty())
            GTEST_SKIP() << "the save folder was fixed before this test could redirect it";
        m_pGame = std::make_unique<AppHarness>(7);
        m_pRun = std::make_unique<CampaignRun>(*m_pGame, 7);
    }
    void TearDown() override {
        m_pRun.reset();
        m_pGame.reset();
        gametest::ResetPlayPosition();
    }

    std::unique_ptr<AppHarness> m_pGame;
    std::unique_ptr<CampaignRun> m_pRun;
};

}  // namespace

// The first day with rocks, pickers and the spray bottle, and the last day
// of the campaign, the busiest.
TEST_F(DaySound, APlayedDayNeverClipsAndItsEffectsSitWithTheMusic) {
    ASSERT_TRUE(m_pRun->ReachMenu());
    TakeCapture();
    int music = 0;
    for (int frame = 0; frame < kMenuFrames; ++frame) {
        m_pGame->Step(1);
        music = std::max(music, TakeCapture().iPeak);
    }
    ASSERT_GT(music, 0) << "the menu's music";
    ZQ2::PlayerManager::g_Instance->AddPlayer(new DelvorPlayer("Ann"));
    ZQ2::PlayerManager::g_Instance->ChangePlayer("Ann");
    gametest::SeenEveryTutorial(DelvorPlayer::GetCurrent());

    int fullScale = 0;
    int loudest = 0;
    int cardGame = 0;
    bool pauseAtCards = false;
    bool reveal = false;
    m_pRun->OnFrame([&] {
        const Heard heard = TakeCapture();
        fullScale += heard.iFullScale;
        loudest = std::max(loudest, heard.iPeak);
        SceneGame* level = m_pRun->Level();
        if (!level || level->GetGameState() != SceneGame::STATE_MINIGAME)
            return;
        cardGame = std::max(cardGame, heard.iPeak);
        pauseAtCards = pauseAtCards || Audible("SOUND_UI_PAUSE", "scenegame");
        reveal = reveal || Audible("SOUND_MINIGAME_REVEAL_CARDS", "minigame");
    });
    // The end dialog plays its sounds as it opens, in the frame that records the day.
    std::vector<std::string> endDialog;
    m_pRun->OnDayEnd([&](const DayPlay& play) {
        const std::string day = std::to_string(play.iCountry) + "-" + std::to_string(play.iDay);
        const char* verdict = play.bWon ? "SOUND_LEVEL_DONE_WON" : "SOUND_LEVEL_DONE_LOST";
        if (!Audible("SOUND_UI_PAUSE", "scenegame"))
            endDialog.push_back(day + ": SOUND_UI_PAUSE");
        if (!Audible(verdict, "delvor"))
            endDialog.push_back(day + ": " + verdict);
    });
    for (const auto& [country, day] : {std::pair<int, int>(1, 4), std::pair<int, int>(7, 10)}) {
        SCOPED_TRACE(std::to_string(country) + "-" + std::to_string(day));
        DayPlay play;
        ASSERT_TRUE(m_pRun->PlayOneDay(country, day, play)) << m_pRun->Describe();
        const Heard rest = TakeCapture();  // the frames of leaving the end dialog
        fullScale += rest.iFullScale;
        loudest = std::max(loudest, rest.iPeak);
        EXPECT_TRUE(pauseAtCards) << "SOUND_UI_PAUSE as the card game opens";
        EXPECT_TRUE(reveal) << "SOUND_MINIGAME_REVEAL_CARDS";
        EXPECT_GT(cardGame, 0);
        // The card game's effects play alone, the music faded out: a few dB
        // above the menu's music at most, as two of them start together.
        EXPECT_LE(cardGame, 3 * music) << "card game " << cardGame << ", music " << music;
        pauseAtCards = reveal = false;
        cardGame = 0;
    }
    EXPECT_EQ(fullScale, 0) << "samples at full scale; the loudest moment reached " << loudest;
    EXPECT_TRUE(endDialog.empty()) << endDialog.front() << " unheard at the end dialog";
}
