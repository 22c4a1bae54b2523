#pragma once
// The real game run up to the card minigame after the first day of Greece,
// drawing nothing on the way, and a player's clicks on its cards.
#include <string>

#include "engine/io/PlayerManager.h"
#include "engine/sprite/Sprite.h"
#include "source/dialogs/DialogMiniGame.h"
#include "source/dialogs/DialogStageStart.h"
#include "source/game/DelvorClock.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/SceneGame.h"
#include "tests/source/AppHarness.h"
#include "tests/source/GameTestSupport.h"

namespace gametest {

class CardGameRun {
public:
    // Frames enough for the loader and the splash; the limit only stops a hang.
    static constexpr int START_FRAMES = 20000;
    // The score type of "SCORE_FINISHED_ALL_HOLES".
    static constexpr int ALL_HOLES_SCORE = 16;

    explicit CardGameRun(AppHarness& game) : m_Game(game) {}

    // The first day played to its end (a short one, past its goal when
    // asked) and its card game come in and waiting for the first card; null
    // when it never got there.
    DialogMiniGame* Open(bool pastGoal = false) {
        if (!m_Game.Started() || !m_Game.StepUntilLoaded(START_FRAMES))
            return nullptr;
        if (m_Game.StepUntilScene("SCENE_SELECTION", START_FRAMES) < 0)
            return nullptr;
        gametest::SeenEveryTutorial(
                ZQ2::DynamicCast<DelvorPlayer>(ZQ2::PlayerManager::g_Instance->AddPlayer(new DelvorPlayer("Ann"))));
        // The first day of Greece, which opens without the shop.
        DelvorMain::m_nCurCountry = 1;
        DelvorMain::m_nCurDay = 1;
        m_pLevel = ZQ2::DynamicCast<SceneGame>(ZQ2::SceneManager::g_Instance->CreateScene("LEVEL1_1"));
        DelvorMain::StartScene("LEVEL1_1");
        m_Game.SetDrawing(false);
        if (!m_pLevel || !StepUntilState(SceneGame::STATE_START_DIALOG))
            return nullptr;
        ZQ2::Dialog* start = m_pLevel->GetDialog("DIALOG_STAGESTART");
        if (!start || m_Game.StepUntil([&] { return start->IsInputListenerActive(); }, 600) < 0)
            return nullptr;
        DialogStageStart::OnDialogClose(start, nullptr);
        while (pastGoal && m_pLevel->GetFunds() < m_pLevel->GetVariables().iPointsWin)
            m_pLevel->AddPointsByType(ALL_HOLES_SCORE, false);
        m_pLevel->GetClock()->InitTimer(2);
        if (!StepUntilState(SceneGame::STATE_MINIGAME))
            return nullptr;
        auto* game = ZQ2::DynamicCast<DialogMiniGame>(m_pLevel->GetDialog("DIALOG_MINIGAME_1"));
        if (!game || m_Game.StepUntil([&] { return game->IsWaitingForCard(); }, 2000) < 0)
            return nullptr;
        return game;
    }

    SceneGame* Level() const { return m_pLevel; }

    bool StepUntilState(int state) {
        return m_Game.StepUntil([&] { return m_pLevel->GetGameState() == state; }, 3000) >= 0;
    }

    // A click in the middle of the card's cell, as a player makes it.
    void Click(DialogMiniGame* game, int index) {
        ZQ2::Sprite* back = game->GetCardBack(index % game->GetColumns(), index / game->GetColumns());
        m_Game.Click(back->GetScreenX() + 34.0f, back->GetScreenY() + 34.0f);
    }
    // Two cards on the board of one picture (same) or of two; -1 when none.
    static void FindTwo(DialogMiniGame* game, bool same, int& a, int& b) {
        const int cells = game->GetColumns() * game->GetRows();
        auto value = [&](int i) { return game->GetCardValue(i % game->GetColumns(), i / game->GetColumns()); };
        auto on = [&](int i) { return game->IsCardOnBoard(i % game->GetColumns(), i / game->GetColumns()); };
        for (a = 0; a < cells; ++a)
            for (b = a + 1; b < cells; ++b)
                if (on(a) && on(b) && (value(a) == value(b)) == same)
                    return;
        a = b = -1;
    }
    // Turns two such cards and waits until the game is ready for the next
    // card or over; false when there were none or it never settled.
    bool TurnTwo(DialogMiniGame* game, bool same) {
        int a = 0;
        int b = 0;
        FindTwo(game, same, a, b);
        if (a < 0)
            return false;
        Click(game, a);
        Click(game, b);
        return m_Game.StepUntil(
                   [&] {
                       return game->IsWaitingForCard() || game->GetGameState() != DialogMiniGame::GAME_PLAYING;
                   },
                   600) >= 0;
    }

private:
    AppHarness& m_Game;
    SceneGame* m_pLevel = nullptr;
};

}  // namespace gametest
