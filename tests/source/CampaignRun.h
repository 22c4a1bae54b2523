#pragma once
// The whole game played through the real application by the scripted
// player, from the main menu: a new player named at the menu's question,
// Play, the vignettes skipped (or read page by page), the map's Play, every
// day played (a lost day played again, as the map offers it), the ancient
// map's pieces, and the trophy room the last vignette leads to. Every day's
// result is recorded as its end dialog comes. Drawing stays off.
//
// Each attempt at a day starts the random source afresh from the run's seed,
// the day and the attempt, and the shop's choice follows the day: what a day
// brings does not hang on how the days before it went, so that one day's
// results can be compared across runs.
//
// The site's books are kept on every frame of every day played.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "engine/framework/KeyboardMessageData.h"
#include "engine/scene/Scene.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/Sprite.h"
#include "source/main/DelvorMain.h"
#include "source/scenes/SceneAncientMap.h"
#include "source/scenes/SceneGame.h"
#include "source/scenes/SceneMap.h"
#include "source/scenes/SceneSelection.h"
#include "source/scenes/SceneStory.h"
#include "source/scenes/SceneTrophy.h"
#include "tests/source/AppHarness.h"
#include "tests/source/ScriptedPlayer.h"
#include "tests/source/SiteBooks.h"

namespace gametest {

// One day as played: where, which attempt, and how it ended.
struct DayPlay {
    int iCountry = 0;
    int iDay = 0;
    int iAttempt = 0;
    int iFunds = 0;
    int iGoal = 0;
    int iExpert = 0;
    bool bWon = false;
    int iFrames = 0;  // from entering the day's scene to its end dialog
};

class CampaignRun {
public:
    // Frames enough for the loader and the splash; the limit only stops a hang.
    static constexpr int START_FRAMES = 20000;
    // Frames between two clicks on the same front-end scene, while it fades.
    static constexpr int CLICK_PAUSE = 30;

    CampaignRun(AppHarness& game, unsigned seed, std::string playerName = "Ann")
        : m_Game(game), m_iSeed(seed), m_sPlayerName(std::move(playerName)) {}

    // Called with every day's result as its end dialog comes.
    void OnDayEnd(std::function<void(const DayPlay&)> watch) { m_OnDayEnd = std::move(watch); }
    // Called every frame.
    void OnFrame(std::function<void()> watch) { m_OnFrame = std::move(watch); }
    // Called once a frame while the map stands still, waiting for Play.
    void OnMapReady(std::function<void()> watch) { m_OnMapReady = std::move(watch); }

    // Loaded and at the main menu; false when it never came.
    bool ReachMenu() {
        m_Game.SetDrawing(false);
        return m_Game.Started() && m_Game.StepUntilLoaded(START_FRAMES) &&
               m_Game.StepUntilScene("SCENE_SELECTION", START_FRAMES) >= 0;
    }

    // No state of a day, nor any other scene, lasts this long in a game
    // that goes on.
    static constexpr int STALL_FRAMES = 40000;

    // Frames played until done answers true; false when the budget ran out
    // or the game stood still.
    bool PlayUntil(const std::function<bool()>& done, int maxFrames) {
        for (int i = 0; i < maxFrames && ZQ2::Application::g_ApplicationRunning; ++i) {
            m_Game.Step(1);
            Look();
            if (m_OnFrame)
                m_OnFrame();
            if (done())
                return true;
            if (Stalled())
                return false;
        }
        return false;
    }
    bool Stalled() const { return m_iStateFrames > STALL_FRAMES; }
    // The whole game: in the trophy room after the last vignette, with its
    // reveals over.
    bool PlayToTheEnd(int maxFrames) {
        return PlayUntil([&] { return Finished(); }, maxFrames);
    }
    bool Finished() const {
        auto* room = ZQ2::DynamicCast<SceneTrophy>(m_Game.CurrentScene());
        return room && m_bSawFinish && room->IsRolloverEnabled();
    }

    // One day entered from the main menu as the map starts it, played to its
    // end dialog, won or lost, and left by the dialog's Main Menu; false
    // when the day stood still.
    bool PlayOneDay(int country, int day, DayPlay& play) {
        if (!StartDay(country, day))
            return false;
        const size_t before = m_Days.size();
        m_bLeaveDays = false;
        const bool ended = PlayUntil([&] { return m_Days.size() > before; }, STALL_FRAMES * 4);
        m_bLeaveDays = true;
        if (!ended)
            return false;
        play = m_Days.back();
        SceneGame* level = Level();
        auto* end = level ? level->GetDialog("DIALOG_STAGEEND") : nullptr;
        if (!end || m_Game.StepUntil([&] { return end->IsInputListenerActive(); }, 600) < 0 ||
            !ClickOn(end->GetComponent("BUTTON_MAINMENU")))
            return false;
        return m_Game.StepUntilScene("SCENE_SELECTION", 2000) >= 0;
    }

    // The day's scene entered as the map starts it, the run going on from
    // there; false when the day has no scene.
    bool StartDay(int country, int day) {
        const std::string name = "LEVEL" + std::to_string(country) + "_" + std::to_string(day);
        DelvorMain::m_nCurCountry = country;
        DelvorMain::m_nCurDay = day;
        SeedTheDay();
        // A new scene may come at the address of the last one.
        Entered(nullptr);
        if (!ZQ2::SceneManager::g_Instance->CreateScene(name))
            return false;
        DelvorMain::StartScene(name);
        return true;
    }

    // Whether the vignettes are read page by page (else skipped).
    void ReadStories(bool read) { m_bReadStories = read; }

    // From the trophy room back to the main menu by its OK.
    bool LeaveTrophyRoom() {
        auto* room = ZQ2::DynamicCast<SceneTrophy>(m_Game.CurrentScene());
        if (!room || !ClickOn(room->GetComponent("BUTTON_OK")))
            return false;
        return m_Game.StepUntilScene("SCENE_SELECTION", 600) >= 0;
    }

    const std::vector<DayPlay>& Days() const { return m_Days; }

    // Where the run stands, for a message when it stopped.
    std::string Describe() const {
        std::string text = "scene " + m_Game.CurrentSceneName();
        SceneGame* level = Level();
        if (!level)
            return text;
        text += ", day state " + std::to_string(level->GetGameState()) + (level->IsGamePaused() ? " (paused)" : "") +
                ", clock " + std::to_string(level->GetClock() ? level->GetClock()->GetElapsedTime() : -1) +
                " ms, funds " + std::to_string(level->GetFunds());
        for (const auto& dialog : level->GetActiveDialogs())
            text += ", dialog " + (dialog ? dialog->GetName() : std::string("?"));
        int first = 0;
        int second = 0;
        level->GetVuru()->GetVuruRequests(first, second);
        Vuru* vuru = level->GetVuru();
        text += ", Vuru " + std::to_string(vuru->GetVuruState()) + " asking " + std::to_string(first) + "," +
                std::to_string(second) + " at " + (vuru->GetCurrentHole() ? vuru->GetCurrentHole()->GetName() : "-") +
                " for " + (vuru->GetHole() ? vuru->GetHole()->GetName() : "-") + ", Dovidi holds " +
                std::to_string(level->GetDovidi()->GetNumItems()) + ", has " +
                std::to_string(level->GetDovidi()->GetStack().size()) + " to do and does " +
                std::to_string(level->GetDovidi()->GetBossActivity()) + " at " +
                std::to_string(static_cast<int>(level->GetDovidi()->GetX())) + "," +
                std::to_string(static_cast<int>(level->GetDovidi()->GetY())) + ", holes";
        std::vector<DelvorHole*> holes;
        CollectNodes(level, holes);
        for (DelvorHole* hole : holes)
            text += " " + std::to_string(hole->GetHoleState()) + "/" + std::to_string(hole->GetHoleRequestFromState());
        std::vector<DelvorItem*> items;
        CollectNodes(level, items);
        text += ", on the tables";
        for (DelvorItem* item : items)
            if (item->IsVisible() && item->IsOnTable())
                text += " " + item->GetName();
        return text;
    }
    // Frames of the days played whose site's books broke, and the first
    // break with its day.
    int BooksBroken() const { return m_iBooksBroken + (m_pBooks ? m_pBooks->BrokenFrames() : 0); }
    std::string FirstBooksBreak() const {
        if (!m_sFirstBreak.empty() || !m_pBooks || m_pBooks->FirstBreak().empty())
            return m_sFirstBreak;
        return m_sBooksDay + m_pBooks->FirstBreak();
    }

    // The level being played, or null.
    SceneGame* Level() const { return ZQ2::DynamicCast<SceneGame>(m_Game.CurrentScene()); }
    ScriptedPlayer* Player() const { return m_pPlayer.get(); }

private:
    void Look() {
        ZQ2::Scene* scene = m_Game.CurrentScene();
        if (scene != m_pScene)
            Entered(scene);
        ++m_iSceneFrames;
        const int state = Level() ? Level()->GetGameState() : -1;
        m_iStateFrames = state == m_iState ? m_iStateFrames + 1 : 0;
        m_iState = state;
        if (!scene)
            return;
        if (auto* level = ZQ2::DynamicCast<SceneGame>(scene)) {
            PlayDay(level);
            return;
        }
        auto* map = ZQ2::DynamicCast<SceneMap>(scene);
        if (map) {
            if (map->IsAnimating())
                return;
            if (m_OnMapReady)
                m_OnMapReady();
        }
        if (m_iSceneFrames < m_iNextClick)
            return;
        // Play starts the day, through its vignette on a country's first.
        if (map)
            SeedTheDay();
        if (ClickOnFrontScene(scene))
            m_iNextClick = m_iSceneFrames + CLICK_PAUSE;
    }

    void SeedTheDay() {
        const int country = DelvorMain::m_nCurCountry;
        const int day = DelvorMain::m_nCurDay;
        const int attempt = PlaysOf(country, day);
        ZQ2::Random::Instance()->SetSeed(m_iSeed * 1000003u + static_cast<unsigned>(country * 1000 + day * 50 + attempt));
    }
    int PlaysOf(int country, int day) const {
        int plays = 0;
        for (const DayPlay& earlier : m_Days)
            plays += earlier.iCountry == country && earlier.iDay == day;
        return plays;
    }

    void Entered(ZQ2::Scene* scene) {
        m_pScene = scene;
        m_iSceneFrames = 0;
        m_iStateFrames = 0;
        m_iNextClick = CLICK_PAUSE;
        m_bDayRecorded = false;
        m_pPlayer.reset();
        CloseBooks();
        if (auto* level = ZQ2::DynamicCast<SceneGame>(scene)) {
            m_pPlayer = std::make_unique<ScriptedPlayer>(m_Game, level, static_cast<int>(m_iSeed) + level->GetDay());
            m_pPlayer->SetLeaveAtEnd(m_bLeaveDays);
            m_pBooks = std::make_unique<SiteBooks>(m_Game, level);
            m_sBooksDay = "day " + std::to_string(level->GetCountry()) + "-" + std::to_string(level->GetDay()) + ", ";
        }
        // A lost day is played again from the map by itself.
        if (ZQ2::DynamicCast<SceneMap>(scene) && DelvorMain::ShouldReplayStage())
            SeedTheDay();
        if (scene && scene->GetName() == "STORY_FINISH")
            m_bSawFinish = true;
    }

    // The books of the day left are added up.
    void CloseBooks() {
        if (!m_pBooks)
            return;
        m_iBooksBroken += m_pBooks->BrokenFrames();
        if (m_sFirstBreak.empty() && !m_pBooks->FirstBreak().empty())
            m_sFirstBreak = m_sBooksDay + m_pBooks->FirstBreak();
        m_pBooks.reset();
    }

    void PlayDay(SceneGame* level) {
        m_pBooks->Check();
        if (level->GetGameState() == SceneGame::STATE_END_DIALOG && !m_bDayRecorded) {
            m_bDayRecorded = true;
            RecordDay(level);
        }
        m_pPlayer->Act();
    }

    void RecordDay(SceneGame* level) {
        DayPlay play;
        play.iCountry = level->GetCountry();
        play.iDay = level->GetDay();
        play.iFunds = level->GetFunds();
        play.iGoal = level->GetVariables().iPointsWin;
        play.iExpert = level->GetVariables().iPointsExpert;
        play.bWon = level->ExceededGoal();
        play.iFrames = m_iSceneFrames;
        play.iAttempt = PlaysOf(play.iCountry, play.iDay);
        m_Days.push_back(play);
        if (m_OnDayEnd)
            m_OnDayEnd(play);
    }

    // One click on what the front-end scene waits for; false when it waits
    // for nothing yet.
    bool ClickOnFrontScene(ZQ2::Scene* scene) {
        if (auto* menu = ZQ2::DynamicCast<SceneSelection>(scene)) {
            if (ZQ2::Dialog* question = menu->GetDialog("DIALOG_NEWPLAYER"))
                return NameANewPlayer(question);
            return !menu->GetActiveDialogs().empty() ? false : ClickOn(scene->GetComponent("BUTTON_PLAY"));
        }
        if (ZQ2::DynamicCast<SceneStory>(scene)) {
            ZQ2::GameNode* skip = scene->GetComponent("BUTTON_SKIP");
            if (skip && !m_bReadStories)
                return ClickOn(skip);
            return ClickOn(scene->GetComponent("BUTTON_NEXT"));
        }
        if (ZQ2::DynamicCast<SceneMap>(scene))
            return ClickOn(scene->GetComponent("BUTTON_PLAY"));
        if (auto* ancient = ZQ2::DynamicCast<SceneAncientMap>(scene))
            return ancient->IsRevealed() && ClickOn(scene->GetComponent("BUTTON_CONTINUE"));
        return false;
    }

    // The menu's question for a new player's name, typed and confirmed.
    bool NameANewPlayer(ZQ2::Dialog* question) {
        if (!question->IsInputListenerActive())
            return false;
        if (!m_bNameTyped) {
            for (char c : m_sPlayerName)
                m_Game.Post(ZQ2::MESSAGE_KEY_TYPED,
                            new ZQ2::KeyboardMessageData(static_cast<unsigned char>(c), ZQ2::SYSKEY_NONE));
            m_bNameTyped = true;
            return true;
        }
        return ClickOn(question->GetComponent("BUTTON_OK"));
    }

    bool ClickOn(ZQ2::GameNode* node) {
        auto* sprite = ZQ2::DynamicCast<ZQ2::Sprite>(node);
        if (!sprite || !sprite->IsVisible())
            return false;
        m_Game.ClickMiddle(*sprite);
        return true;
    }

    AppHarness& m_Game;
    unsigned m_iSeed;
    std::string m_sPlayerName;
    std::function<void(const DayPlay&)> m_OnDayEnd;
    std::function<void()> m_OnMapReady;
    std::function<void()> m_OnFrame;
    ZQ2::Scene* m_pScene = nullptr;
    int m_iSceneFrames = 0;
    int m_iState = -1;
    int m_iStateFrames = 0;
    int m_iNextClick = 0;
    bool m_bDayRecorded = false;
    bool m_bNameTyped = false;
    bool m_bSawFinish = false;
    bool m_bLeaveDays = true;
    bool m_bReadStories = false;
    std::unique_ptr<ScriptedPlayer> m_pPlayer;
    std::unique_ptr<SiteBooks> m_pBooks;
    std::string m_sBooksDay;
    int m_iBooksBroken = 0;
    std::string m_sFirstBreak;
    std::vector<DayPlay> m_Days;
};

}  // namespace gametest
