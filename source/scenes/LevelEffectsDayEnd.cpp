// The level's effects at the day's end: the time-up whistle, the
// all-holes banner, the parade of the day's finds, and the win or loss
// banner.
#include "source/scenes/LevelEffects.h"

#include <algorithm>

#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierFrame.h"
#include "engine/modifier/ModifierLocationLine.h"
#include "engine/modifier/ModifierScale.h"
#include "engine/modifier/ModifierVisible.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/Sprite.h"
#include "source/game/DelvorWorker.h"
#include "source/game/Dovidi.h"
#include "source/game/Vuru.h"
#include "source/scenes/ModifierShimmer.h"
#include "source/scenes/SceneGame.h"

namespace {

// Frame times, fade times and delays here are all in milliseconds, as the modifiers take them.
constexpr int kWhistleFrameMs = 70;
constexpr int kBubbleFrameMs = 80;
constexpr int kWhistleFadeMs = 400;
constexpr int kAllHolesEndDelayMs = 500;
// Full alpha for the fades, which run between 0 and this value.
constexpr int kOpaque = 255;
// Where a find waits, below the screen, for its turn in the parade.
constexpr float kBelowScreenY = 900.0f;
// The grid of finds keeps within this on both axes.
constexpr float kParadeLimit = 600.0f;

}  // namespace

// The grid the finds parade into: the first cell and the step to the next.
struct LevelEffects::ParadeGrid {
    float x0;
    float y0;
    float dx;
    float dy;
    // The time each scroll takes to move every shown find up by one row step (dy).
    int scrollMs;
};

// ---- the time-up whistle

void LevelEffects::ShowTimerExpiredGraphic() {
    // Dropping any earlier whistle sprites and ending their chain first keeps a repeated call from
    // stacking a second set on screen.
    HideTimerExpiredGraphics();
    const bool noTasks = m_pScene->IsVuruDoneWithTasks();
    m_spWhistle = NewSprite(4.0f, 30.0f, "WHISTLE_ANIM", SECTION, true);
    m_spSteam = NewSprite(24.0f, 0.0f, "WHISTLE_STEAM_ANIM", SECTION, false);
    m_spBubble = NewSprite(36.0f, 0.0f, "WHISTLE_STEAM_TEXT_BUBBLE", SECTION, false);
    m_spTimeUpText = NewSprite(0.0f, 0.0f, noTasks ? "END_GAME_TEXT_NOTASKS" : "END_GAME_TEXT", SECTION, false);
    for (ZQ2::Sprite* sprite : {m_spWhistle.Get(), m_spSteam.Get(), m_spBubble.Get()})
        ZQ2::GameTree::LinkNodeUnder(m_pScene, sprite);
    // The time-up text hangs under the bubble rather than the scene.
    ZQ2::GameTree::LinkNodeUnder(m_spBubble.Get(), m_spTimeUpText.Get());
    // Without a chain the sprites stay hidden where they were placed and no end callback is
    // queued, so the scene is never told the whistle ended.
    ZQ2::ModifierContainer* chain = m_TimerExpiredChain.Restart(AnimRoot());
    if (!chain)
        return;
    ZQ2::Sprite* whistle = m_spWhistle.Get();
    ZQ2::Sprite* steam = m_spSteam.Get();
    ZQ2::Sprite* bubble = m_spBubble.Get();
    // Then appends after the given step and returns the new step; the next step waits for it. Here
    // the whistle plays frames 0 to 4, the sound plays, then frames 4 to 10 follow.
    ZQ2::Modifier* m = Then(chain, new ZQ2::ModifierFrame(kWhistleFrameMs, 0, 4, 1, ZQ2::FRAME_FORWARD), whistle);
    m = ThenSound(m, "SOUND_WHISTLE");
    m = Then(m, new ZQ2::ModifierFrame(kWhistleFrameMs, 4, 10, 1, ZQ2::FRAME_FORWARD), whistle);
    m = Then(m, new ZQ2::ModifierVisible(true), steam);
    m = Then(m, new ZQ2::ModifierFrame(kWhistleFrameMs, 1, ZQ2::FRAME_FORWARD), steam);
    m = Then(m, new ZQ2::ModifierAlpha(kOpaque, 0, kWhistleFadeMs), whistle);
    // These four all hang off the whistle's fade, so they start together once it ends. The
    // bubble's endless loop is off the main line, so the end callback never waits on it.
    Then(m, new ZQ2::ModifierVisible(false), steam);
    Then(m, new ZQ2::ModifierVisible(true), bubble);
    Then(m, new ZQ2::ModifierVisible(true), m_spTimeUpText.Get());
    Then(m, new ZQ2::ModifierFrame(kBubbleFrameMs, ZQ2::ModifierFrame::LOOP_ENDLESS, ZQ2::FRAME_SWITCH), bubble);
    // With nothing left to finish, the bubble stays a while before the day winds down.
    if (noTasks)
        m = Then(m, new ZQ2::ModifierDelay(ReadInteger("TIME_FINISH_UP_NOTASKS_STALL")));
    // Runs once the fade, or the fade plus the stall, has ended.
    ThenFinish(m, &LevelEffects::OnTimerExpiredEnd);
}

bool LevelEffects::OnTimerExpiredEnd(ZQ2::BaseObject*, ZQ2::BaseObject*) {
    m_pScene->DoTimerExpiredFinished();
    return true;
}

void LevelEffects::HideTimerExpiredWhistle() { Drop(m_spWhistle); }

// Called before the whistle, the all-holes banner and the parade, so none of them shares the
// screen with the whistle.
void LevelEffects::HideTimerExpiredGraphics() {
    HideTimerExpiredWhistle();
    Drop(m_spTimeUpText);
    Drop(m_spSteam);
    Drop(m_spBubble);
    // The bubble's endless frames would outlive it otherwise.
    m_TimerExpiredChain.End();
}

// ---- every hole finished

void LevelEffects::DoAllHolesFinishedAnimation(bool force) {
    // With force set, the banner shows even if the scene does not report every hole finished.
    if (!force && !m_pScene->AreAllHolesFinished())
        return;
    HideTimerExpiredGraphics();
    HideAllHolesBanner();
    m_spAllHolesText = NewSprite(static_cast<float>(ReadInteger("FINISH_HOLES_TEXT_X")),
                                 static_cast<float>(ReadInteger("FINISH_HOLES_TEXT_Y")), "FINISH_HOLE_TEXT", SECTION,
                                 true);
    // Text and shimmer start fully transparent, and the chain fades them in.
    m_spAllHolesText->SetAlpha(0);
    LinkAfterOrUnder(m_pScene, m_spAllHolesText.Get());
    m_spAllHolesShimmer = NewSprite(static_cast<float>(ReadInteger("FINISH_HOLES_SHIMMER_OFFSET_X")),
                                    static_cast<float>(ReadInteger("FINISH_HOLES_SHIMMER_OFFSET_Y")),
                                    "FINISH_HOLE_SHIMMER_1", SECTION, true);
    m_spAllHolesShimmer->SetAlpha(0);
    ZQ2::GameTree::LinkNodeBefore(m_spAllHolesText.Get(), m_spAllHolesShimmer.Get());
    if (ZQ2::ModifierContainer* chain = m_AllHolesChain.Restart(AnimRoot())) {
        ZQ2::Sprite* text = m_spAllHolesText.Get();
        ZQ2::Sprite* shimmer = m_spAllHolesShimmer.Get();
        const int fade = ReadInteger("TIME_ALL_HOLES_ANIM_FADE");
        const int hold = ReadInteger("TIME_ALL_HOLES_ANIM_VISIBLE_DELAY");
        // Text and shimmer fade in side by side, and the shimmer animates alongside. Each then
        // holds and fades out on its own branch. Only the shimmer's branch adds the closing delay
        // and the end callback. With a fade of 300 and a hold of 1000, the callback fires
        // 300+1000+300+500 = 2100 ms after the start.
        ZQ2::Modifier* textIn = Then(chain, new ZQ2::ModifierAlpha(0, kOpaque, fade), text);
        ZQ2::Modifier* shimmerIn = Then(chain, new ZQ2::ModifierAlpha(0, kOpaque, fade), shimmer);
        Then(chain, new ModifierShimmer(ReadInteger("TIME_ALL_HOLES_ANIM_SHIMMER_FRAME_RATE"), shimmer), shimmer);
        ZQ2::Modifier* m = Then(textIn, new ZQ2::ModifierDelay(hold));
        Then(m, new ZQ2::ModifierAlpha(kOpaque, 0, fade), text);
        m = Then(shimmerIn, new ZQ2::ModifierDelay(hold));
        Then(m, new ZQ2::ModifierAlpha(kOpaque, 0, fade), shimmer);
        m = Then(m, new ZQ2::ModifierDelay(kAllHolesEndDelayMs));
        ThenFinish(m, &LevelEffects::OnAllHolesEnd);
    }
    // The points, the state change and the sound happen even when the chain could not restart.
    m_pScene->AddPointsByType(16, false, nullptr, -1);
    m_pScene->SetGameState(SceneGame::STATE_HOLES_FINISHED);
    PlaySound("SOUND_HOLES_ALL_FINISHED");
}

bool LevelEffects::OnAllHolesEnd(ZQ2::BaseObject*, ZQ2::BaseObject*) {
    m_pScene->DoHolesFinishedAnimationFinished();
    return true;
}

void LevelEffects::HideAllHolesBanner() {
    Drop(m_spAllHolesText);
    Drop(m_spAllHolesShimmer);
    m_AllHolesChain.End();
}

// ---- the parade of the day's finds

void LevelEffects::DoEndStageAnimation() {
    HideTimerExpiredGraphics();
    const ParadeGrid grid{static_cast<float>(ReadInteger("ANIMATION_END_INITIAL_X")),
                          static_cast<float>(ReadInteger("ANIMATION_END_INITIAL_Y")),
                          static_cast<float>(ReadInteger("ANIMATION_END_DELTA_X")),
                          static_cast<float>(ReadInteger("ANIMATION_END_DELTA_Y")),
                          ReadInteger("TIME_ANIMATION_END_SCROLL")};
    const int time = ReadInteger("ANIMATION_END_TIME");
    const int delay = ReadInteger("ANIMATION_END_DELAY");
    ZQ2::ModifierContainer* chain = m_EndStageChain.Restart(AnimRoot());
    if (!chain)
        return;
    // With no finds the chain finishes at once, so the scene still hears that the parade ended.
    const auto& finds = m_pScene->GetBinArtifacts();
    if (finds.empty()) {
        ThenFinish(chain, &LevelEffects::OnEndStageEnd);
        return;
    }
    ShowDimBackground(true, nullptr);
    const float scale = ReadFloat("HOLE_ARTIFACT_SCALE");
    // The cell where the next find will land.
    float cx = grid.x0;
    float cy = grid.y0;
    int firstVisible = 0;
    ZQ2::Modifier* m = chain;
    for (int i = 0; i < finds.size(); ++i) {
        // A find whose row would reach past the limit first scrolls the finds already shown up one
        // row, and the cursor moves up with them. With y0 100 and dy 200, the first find meant for
        // the row at 500 triggers a scroll and lands at 300 instead.
        if (cy + grid.dy > kParadeLimit) {
            m = ScrollParade(grid, m, firstVisible, i);
            cy -= grid.dy;
        }
        ZQ2::Sprite* find = finds[i].Get();
        find->SetVisible(true);
        // It waits below the screen until its turn, but its move starts from the Y it had before.
        const float fromY = find->GetY();
        find->SetY(kBelowScreenY);
        // Over the dim background.
        ZQ2::GameTree::LinkNodeUnder(m_pScene, find);
        m = ThenSound(m, "SOUND_LEVEL_DONE_SHOW_ARTIFACTS");
        // The move and the scale start together and both take time. Only the scale carries the
        // chain on, so the next find starts when this one has arrived.
        Then(m, new ZQ2::ModifierLocationLine(find->GetX(), fromY, cx, cy, time, false), find);
        m = Then(m, new ZQ2::ModifierScale(scale, 1.0f, time, false), find);
        cx += grid.dx;
        // Once the cursor passes the limit it wraps to the next row.
        if (cx > kParadeLimit) {
            cx = grid.x0;
            cy += grid.dy;
        }
    }
    m = Then(m, new ZQ2::ModifierDelay(delay));
    ZQ2::Modifier* lastFade = m;
    // Every find fades at once after the delay, and each fade has the same length. The end
    // callback hangs off the last fade, so it fires when they are all gone.
    for (const auto& find : finds)
        lastFade = Then(m, new ZQ2::ModifierAlpha(kOpaque, 0, time), find.Get());
    ThenFinish(lastFade, &LevelEffects::OnEndStageEnd);
}

// Moves finds firstVisible to upTo-1 up by one row step, all at once after the given step. It
// recomputes their cells from the grid origin, as if firstVisible sat in the first cell. It
// returns the step that the next find must wait on.
ZQ2::Modifier* LevelEffects::ScrollParade(const ParadeGrid& grid, ZQ2::Modifier* after, int& firstVisible, int upTo) {
    const auto& finds = m_pScene->GetBinArtifacts();
    ZQ2::Modifier* lastMove = nullptr;
    float x = grid.x0;
    float y = grid.y0;
    for (int k = firstVisible; k < upTo; ++k) {
        lastMove = Then(after, new ZQ2::ModifierLocationLine(x, y, x, y - grid.dy, grid.scrollMs, false),
                        finds[k].Get());
        x += grid.dx;
        if (x > kParadeLimit) {
            x = grid.x0;
            y += grid.dy;
        }
    }
    // The top row leaves: the first find of the next row is the first shown.
    int row = 1;
    // A row holds 1 + floor((limit - x0) / dx) finds. With x0 100 and dx 100 that is 1 + 5 = 6, at
    // x 100 to 600. A non-positive step or an origin past the limit leaves it at 1, which also
    // avoids dividing by zero.
    if (grid.dx > 0.0f && grid.x0 <= kParadeLimit)
        row += static_cast<int>(std::min((kParadeLimit - grid.x0) / grid.dx, static_cast<float>(upTo)));
    firstVisible = std::min(firstVisible + row, upTo);
    // When no find moved, the hide step hangs straight off the previous step.
    return ThenFinish(lastMove ? lastMove : after, &LevelEffects::HideOffScreenArtifacts);
}

bool LevelEffects::HideOffScreenArtifacts(ZQ2::BaseObject*, ZQ2::BaseObject*) {
    // Any find still shown above the grid's first row is the row that scrolled off, and it is
    // hidden.
    const auto top = static_cast<float>(ReadInteger("ANIMATION_END_INITIAL_Y"));
    for (const auto& find : m_pScene->GetBinArtifacts())
        if (find->IsVisible() && find->GetY() < top)
            find->SetVisible(false);
    return true;
}

bool LevelEffects::OnEndStageEnd(ZQ2::BaseObject*, ZQ2::BaseObject*) {
    m_pScene->DoEndStageAnimationFinished();
    return true;
}

// Ends only the parade's chain and drops no sprites, unlike the Hide methods.
void LevelEffects::EndStageAnimation() { m_EndStageChain.End(); }

// ---- the win or loss banner

void LevelEffects::DoEndDayWinLossAnimation() {
    const bool won = m_pScene->ExceededGoal();
    PlaySound(won ? "SOUND_LEVEL_TEAM_WINS" : "SOUND_LEVEL_TEAM_LOSES");
    // Drops any earlier banner and its chain, so a repeat does not stack banners.
    HideWinLossBanner();
    ZQ2::ModifierContainer* chain = m_WinLossChain.Restart(AnimRoot());
    // Workers and figures get the chain even when it is null. The Vuru, the Dovidi and the COOKIE
    // child each animate only if they cast to ClickObject.
    for (const auto& worker : m_pScene->GetWorkers())
        worker->DoWinLossAnimation(chain, won);
    for (ZQ2::GameNode* node : {static_cast<ZQ2::GameNode*>(m_pScene->GetVuru()),
                                static_cast<ZQ2::GameNode*>(m_pScene->GetDovidi()), m_pScene->GetChild("COOKIE", true)})
        if (auto* figure = ZQ2::DynamicCast<ClickObject>(node))
            figure->DoWinLossAnimation(chain, won);
    // The expert banner shows only on a win that also exceeded the expert mark.
    const char* banner = won ? (m_pScene->ExceededExpert() ? "BLING_WON_EXPERT" : "BLING_WON_GAME") : "BLING_LOST_GAME";
    m_spWinLoss = NewSprite(SCREEN_WIDTH / 2.0f, SCREEN_HEIGHT / 2.0f, banner, SECTION, true);
    m_spWinLoss->SetAnchorPoint(ZQ2::ANCHOR_CENTER);
    ZQ2::GameTree::LinkNodeUnder(m_pScene, m_spWinLoss.Get());
    // Without a chain the banner stays shown and neither callback fires.
    if (!chain)
        return;
    ZQ2::Sprite* sprite = m_spWinLoss.Get();
    // On a win the banner plays its frames forward, then pauses. The half and end callbacks then
    // fire back to back.
    if (won) {
        ZQ2::Modifier* m = Then(
            chain, new ZQ2::ModifierFrame(ReadInteger("TIME_WIN_ANIMATION_FRAMERATE"), 1, ZQ2::FRAME_FORWARD), sprite);
        m = Then(m, new ZQ2::ModifierDelay(ReadInteger("TIME_WIN_ANIMATION_PAUSE")));
        m = ThenFinish(m, &LevelEffects::OnWinLossHalf);
        ThenFinish(m, &LevelEffects::OnWinLossEnd);
        return;
    }
    // On a loss half the time fades the banner in and half holds it, using integer halves: 2000
    // gives 1000 and 1000, and 1501 gives 750. The half callback fires, then it fades out over the
    // end pause before the end callback.
    const int half = ReadInteger("TIME_LOSE_ANIMATION") / 2;
    // It starts transparent so the fade-in does not open on a full-alpha frame.
    sprite->SetAlpha(0);
    ZQ2::Modifier* m = Then(chain, new ZQ2::ModifierAlpha(0, kOpaque, half), sprite);
    m = Then(m, new ZQ2::ModifierDelay(half));
    m = ThenFinish(m, &LevelEffects::OnWinLossHalf);
    m = Then(m, new ZQ2::ModifierAlpha(kOpaque, 0, ReadInteger("TIME_WINLOSE_ANIMATION_PAUSE_AT_END")), sprite);
    ThenFinish(m, &LevelEffects::OnWinLossEnd);
}

bool LevelEffects::OnWinLossHalf(ZQ2::BaseObject*, ZQ2::BaseObject*) {
    m_pScene->DoEndDayWinLossAnimationHalfFinished();
    return true;
}

bool LevelEffects::OnWinLossEnd(ZQ2::BaseObject*, ZQ2::BaseObject*) {
    m_pScene->DoEndDayWinLossAnimationFinished();
    return true;
}

void LevelEffects::HideWinLossBanner() {
    Drop(m_spWinLoss);
    m_WinLossChain.End();
}
