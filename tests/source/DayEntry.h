#pragma once
// The way into a day of the real game for the tests that play it: the game
// started and at the choice of player, then a day entered by a player who
// has seen every tutorial note.
#include <string>

#include "engine/io/PlayerManager.h"
#include "engine/scene/SceneManager.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/SceneGame.h"
#include "tests/source/AppHarness.h"
#include "tests/source/GameTestSupport.h"

namespace gametest {

// Frames enough for the loader and the splash; the limit only stops a hang.
constexpr int kDayEntryFrames = 20000;

// Started, loaded and at the choice of player.
inline bool ReachSelection(AppHarness& game) {
    return game.Started() && game.StepUntilLoaded(kDayEntryFrames) &&
           game.StepUntilScene("SCENE_SELECTION", kDayEntryFrames) >= 0;
}

// The scene of day "scene" entered for a new player "Ann" who knows the game.
inline SceneGame* EnterDayKnowingTheGame(const std::string& scene) {
    SeenEveryTutorial(
        ZQ2::DynamicCast<DelvorPlayer>(ZQ2::PlayerManager::g_Instance->AddPlayer(new DelvorPlayer("Ann"))));
    auto* level = ZQ2::DynamicCast<SceneGame>(ZQ2::SceneManager::g_Instance->CreateScene(scene));
    DelvorMain::StartScene(scene);
    return level;
}

// The scene of day "scene" entered for a new player "Ann" who has never
// played: the first day asks about the lessons.
inline SceneGame* EnterDayAsNewPlayer(const std::string& scene) {
    ZQ2::PlayerManager::g_Instance->AddPlayer(new DelvorPlayer("Ann"));
    auto* level = ZQ2::DynamicCast<SceneGame>(ZQ2::SceneManager::g_Instance->CreateScene(scene));
    DelvorMain::StartScene(scene);
    return level;
}

// The first day, from a game just started; null when the game never got there.
inline SceneGame* EnterFirstDay(AppHarness& game) {
    return ReachSelection(game) ? EnterDayKnowingTheGame("LEVEL1_1") : nullptr;
}

}  // namespace gametest
