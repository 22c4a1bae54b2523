// The level's effects around money: the labels that float up from where a
// score was earned, and the banner when the funds pass a goal.
#include "source/scenes/LevelEffects.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/graphics/Font.h"
#include "engine/math/Region_t.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierDelegate.h"
#include "engine/modifier/ModifierFrame.h"
#include "engine/modifier/ModifierLocationLine.h"
#include "engine/sprite/Dialog.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"
#include "source/dialogs/DialogMiniGame.h"
#include "source/game/Dovidi.h"
#include "source/game/Vuru.h"
#include "source/scenes/SceneGame.h"

namespace {

constexpr float kScoreCharWidth = 25.0f;
constexpr float kScoreLineHeight = 25.0f;
constexpr int kScoreFlightMs = 1500;
constexpr int kOpaque = 255;
// The status boxes (funds, day, menu) fill the screen's top strip, and a
// dialog's frame its edges: a score read over them is lost.
const char* const kStatusComponents[] = {"FUNDS_EARNED_TEXT", "FUNDS_GOAL_TEXT", "DAY_TEXT", "Menu_Button"};
constexpr float kStatusBoxBorder = 10.0f;
constexpr float kDialogFrame = 24.0f;
// Two scores in the air keep this far apart.
constexpr float kScoreGap = 2.0f;
// A score stays whole for this much of its flight, then fades.
constexpr int kScoreHoldMs = 1000;
// The gilt edge of the card game's result box, which a score stays within,
// and the space that keeps a score in the box apart from the words and the edge.
constexpr float kResultRim = 6.0f;
constexpr float kResultGap = 10.0f;
const char* const kMoneyEarnedFont = "FONT_MONEY_EARNED";

// Wide enough for the most negative int.
std::string MoneyText(int amount) {
    return (amount >= 0 ? "$" : "-$") + std::to_string(std::llabs(static_cast<long long>(amount)));
}

// The penalty or the love match a score's second line names, or null.
const char* SecondLineKey(int scoreType, int amount, bool flag) {
    switch (scoreType) {
        case 0: return flag ? "TEXT_SCORE_PENALTY_PLACE_DIGGER" : nullptr;
        case 2: return amount == 0 ? "TEXT_LOVE_MATCH" : nullptr;
        case 4: return flag ? "TEXT_SCORE_PENALTY_DOVIDI_GIVES_TOOL" : nullptr;
        case 5: return flag ? "TEXT_SCORE_PENALTY_COOKIE_GIVES_FOOD" : nullptr;
        default: return nullptr;
    }
}

// Centred over the figure's head, margin pixels above it.
bool Above(const ZQ2::Sprite* figure, float margin, float& cx, float& y) {
    if (!figure)
        return false;
    cx = figure->GetX() + figure->GetWidth() / 2.0f;
    y = figure->GetY() - figure->GetHeight() - margin;
    return true;
}

}  // namespace

// ---- the goal banner

void LevelEffects::DoPassedGoalAnimation() {
    Drop(m_spPassedGoal);
    ZQ2::ModifierContainer* chain = m_PassedGoalChain.Restart(AnimRoot());
    m_spPassedGoal = NewSprite(455.0f, 545.0f, "BLING_EXPERT_GOAL", SECTION, true);
    LinkAfterOrUnder(FindComponent("FUNDS_EARNED_TEXT"), m_spPassedGoal.Get());
    if (chain) {
        ZQ2::Modifier* m = Then(
            chain, new ZQ2::ModifierFrame(ReadInteger("TIME_PASSED_GOAL_FRAMERATE"), 1, ZQ2::FRAME_FORWARD),
            m_spPassedGoal.Get());
        ThenFinish(m, &LevelEffects::PassedGoalAnimationFinished);
    }
    // The counter that was just passed stands out.
    const bool belowExpert = m_pScene->GetFunds() < m_pScene->GetVariables().iPointsExpert;
    PlaySound(belowExpert ? "SOUND_INGAME_PASS_GOAL" : "SOUND_INGAME_PASS_EXPERT");
    auto* counter = ZQ2::DynamicCast<ZQ2::Label>(FindComponent(belowExpert ? "FUNDS_GOAL_TEXT" : "FUNDS_EARNED_TEXT"));
    ZQ2::Font* font = FindFont("Font_UI_2", SECTION);
    if (counter && font)
        counter->SetFont(font);
}

bool LevelEffects::PassedGoalAnimationFinished(ZQ2::BaseObject*, ZQ2::BaseObject*) {
    Drop(m_spPassedGoal);
    m_PassedGoalChain.End();
    return true;
}

// ---- floating scores

bool LevelEffects::FindScorePlace(int scoreType, ZQ2::Sprite* at, int extra, float& cx, float& y) const {
    switch (scoreType) {
        case 0:
        case 1:
        case 17: return Above(at, 15.0f, cx, y);
        case 2: return Above(at, 35.0f, cx, y);
        case 3:
        case 6:
        case 7: return Above(m_pScene->GetVuru(), 15.0f, cx, y);
        case 8:
        case 14:
        case 15: return Above(m_pScene->GetVuvivedod(), 15.0f, cx, y);
        case 4:
        case 5:
        case 9:
        case 10: {
            Dovidi* dovidi = m_pScene->GetDovidi();
            if (!dovidi)
                return false;
            dovidi->GetFreeScoreSpot(cx, y);
            return true;
        }
        case 11:
        case 12:
        case 13: {
            const ZQ2::Point_t<float> lid = m_pScene->GetLidCoordinates(extra);
            cx = lid.x;
            y = lid.y;
            return true;
        }
        case 16:
        case 18:
            cx = SCREEN_WIDTH / 2.0f;
            y = SCREEN_HEIGHT / 2.0f;
            return true;
        default: return false;
    }
}

void LevelEffects::AnimateScore(int amount, int scoreType, bool flag, ZQ2::Sprite* at, int extra) {
    float cx = 0.0f;
    float y = 0.0f;
    if (!FindScorePlace(scoreType, at, extra, cx, y))
        return;
    const bool earned = amount >= 0;
    const std::string money = MoneyText(amount);
    if (!earned)
        PlaySound("SOUND_FUNDING_LOST");
    const char* moneyFont = earned ? kMoneyEarnedFont : "FONT_MONEY_LOST";
    const float w = kScoreCharWidth * static_cast<float>(money.size());
    const char* second = SecondLineKey(scoreType, amount, flag);
    const ZQ2::UTF8String reason = second ? ZQ2::UTF8String(ReadText(second)) : ZQ2::UTF8String();
    const float reasonWidth = kScoreCharWidth * static_cast<float>(reason.Length());
    std::vector<ScoreLine> lines = {DrawnLine(FindFont(moneyFont, SECTION), money, w, 0.0f)};
    if (second)
        lines.push_back(DrawnLine(FindFont("FONT_SCORELABEL", "default"), reason, reasonWidth, kScoreLineHeight));
    float x = 0.0f;
    float rise = 0.0f;
    if (!PlaceInResultBox(lines, at, x, y, rise)) {
        const ScoreRoom room = FindScoreRoom(at);
        // It rises as far as it can without running over the status boxes or
        // out of the card game's dialog.
        y = std::max(y, room.fCeiling);
        // Beside the place, or on its left where the right would leave the
        // screen (or the card game's frame); whole within it either way.
        x = cx + w > room.fRight ? cx - w / 2.0f : cx + w / 2.0f;
        const float half = HalfWidest(lines);
        x = std::max(std::min(x, room.fRight - half), room.fLeft + half);
        y = PlaceApartFromScores(lines, x, y, room, ScoreLayer(at), rise);
    }
    DoScoreAnimation(x, y, w, kScoreLineHeight, at, moneyFont, SECTION, money, rise);
    if (second)
        DoScoreAnimation(x, y + kScoreLineHeight, reasonWidth, kScoreLineHeight, at, "FONT_SCORELABEL", "default",
                         reason, rise);
}

void LevelEffects::DoScoreAnimation(float x, float y, float w, float h, ZQ2::Sprite* anchor, const std::string& font,
                                    const std::string& section, const ZQ2::UTF8String& text, float rise) {
    ScoreLabel& score = m_ScoreLabels.emplace_back();
    ZQ2::ModifierContainer* chain = score.chain.Restart(AnimRoot());
    if (!chain) {
        m_ScoreLabels.pop_back();
        return;
    }
    score.fStartY = y;
    score.fRise = rise;
    score.spLabel = new ZQ2::Label(FindFont(font, section), x, y, w, h, ZQ2::TEXTWRAP_AUTOWIDTH);
    ZQ2::Label* label = score.spLabel.Get();
    label->SetAnchorPoint(ZQ2::ANCHOR_TOP);
    label->SetAlignH(ZQ2::ALIGNH_CENTER);
    label->SetText(text);
    // Over the cards during the minigame, else over the site.
    if (IsAmongCards(anchor))
        ZQ2::GameTree::LinkNodeAfter(anchor, label);
    else
        LinkAfterOrUnder(FindComponent("ARTIFACT_Z_ORDER_START"), label);
    Then(chain, new ZQ2::ModifierLocationLine(x, y, x, y - rise, kScoreFlightMs, false), label);
    // Whole while it rises, so that it reads over whatever it passes; it
    // fades only at the end of its climb.
    ZQ2::Modifier* hold = Then(chain, new ZQ2::ModifierDelay(kScoreHoldMs), label);
    ZQ2::Modifier* fade = Then(hold, new ZQ2::ModifierAlpha(kOpaque, 0, kScoreFlightMs - kScoreHoldMs), label);
    Then(fade,
         new ZQ2::ModifierDelegate<LevelEffects>(this, &LevelEffects::ScoreAnimationFinished, label, nullptr));
}

bool LevelEffects::IsAmongCards(const ZQ2::Sprite* anchor) const {
    return m_pScene->GetGameState() == SceneGame::STATE_MINIGAME && anchor && anchor->GetParent();
}

float LevelEffects::ScoreCeiling(bool amongCards) const {
    // Among the cards a label is placed in the card game dialog's own frame
    // of reference.
    if (amongCards)
        return kDialogFrame;
    float bottom = 0.0f;
    for (const char* name : kStatusComponents) {
        const auto* box = ZQ2::DynamicCast<ZQ2::Sprite>(FindComponent(name));
        if (!box || !box->IsVisible())
            continue;
        // A label's box is as tall as its text; the status box holds the most it may take.
        const auto* label = ZQ2::DynamicCast<ZQ2::Label>(box);
        const float height = label ? std::max(label->GetHeight(), label->GetMaxHeight()) : box->GetHeight();
        bottom = std::max(bottom, box->GetY() + height + kStatusBoxBorder);
    }
    return bottom;
}

LevelEffects::ScoreLine LevelEffects::DrawnLine(const ZQ2::Font* font, const ZQ2::UTF8String& text,
                                                float layoutWidth, float top) {
    // Without its font a line takes its layout box.
    if (!font)
        return {layoutWidth, top, kScoreLineHeight};
    return {font->GetStringWidth(text, 0.0f, ZQ2::FONTWIDTH_BOX, 0, -1), top, font->GetLineHeight()};
}

LevelEffects::ScoreRoom LevelEffects::FindScoreRoom(const ZQ2::Sprite* anchor) const {
    if (!IsAmongCards(anchor))
        return {0.0f, SCREEN_WIDTH, ScoreCeiling(false), SCREEN_HEIGHT};
    // Among the cards a label is placed in the card game dialog's own frame
    // of reference, inside its frame.
    const ZQ2::Sprite* dialog = nullptr;
    for (ZQ2::GameNode* node = anchor->GetParent(); node && !dialog; node = node->GetParent())
        dialog = ZQ2::DynamicCast<ZQ2::Dialog>(node);
    const float width = dialog ? dialog->GetWidth() : SCREEN_WIDTH;
    const float height = dialog ? dialog->GetHeight() : SCREEN_HEIGHT;
    // Nor over the game's own words above the card: its heading.
    float ceiling = ScoreCeiling(true);
    for (ZQ2::GameNode* node = anchor->GetParent()->GetFirstChild(); node; node = node->GetNextSibling()) {
        auto* text = ZQ2::DynamicCast<ZQ2::Label>(node);
        if (!text || !text->IsVisible() || IsScoreLabel(text))
            continue;
        const ZQ2::Region_t<float> box = text->CalculateBoundingBox(false, true, anchor->GetParent());
        if (box.maxY <= anchor->GetY())
            ceiling = std::max(ceiling, box.maxY + kScoreGap);
    }
    return {kDialogFrame, width - kDialogFrame, ceiling, height - kDialogFrame};
}

float LevelEffects::RoomBesideWords(int amount) {
    const std::string money = MoneyText(amount);
    const float layout = kScoreCharWidth * static_cast<float>(money.size());
    return DrawnLine(FindFont(kMoneyEarnedFont, SECTION), money, layout, 0.0f).fWidth + 2.0f * kResultGap + kResultRim;
}

float LevelEffects::HalfWidest(const std::vector<ScoreLine>& lines) {
    float half = 0.0f;
    for (const ScoreLine& line : lines)
        half = std::max(half, line.fWidth / 2.0f);
    return half;
}

bool LevelEffects::PlaceInResultBox(const std::vector<ScoreLine>& lines, const ZQ2::Sprite* anchor, float& x,
                                    float& y, float& rise) const {
    if (!IsAmongCards(anchor))
        return false;
    DialogMiniGame* game = nullptr;
    for (ZQ2::GameNode* node = anchor->GetParent(); node && !game; node = node->GetParent())
        game = ZQ2::DynamicCast<DialogMiniGame>(node);
    if (!game || game->GetMessagePanel() != anchor || !anchor->IsVisible() || !game->GetMessageLabel())
        return false;
    // In the frame of the layer the score is drawn in, over the box.
    ZQ2::GameNode* layer = ScoreLayer(anchor);
    const ZQ2::Region_t<float> box = game->GetMessagePanel()->CalculateBoundingBox(false, true, layer);
    const ZQ2::Region_t<float> words = game->GetMessageLabel()->CalculateBoundingBox(false, true, layer);
    const ScoreRoom room = {box.minX + kResultRim, box.maxX - kResultRim, box.minY + kResultRim,
                            box.maxY - kResultRim};
    const float half = HalfWidest(lines);
    // From the box's foot it climbs to its top.
    const float top = room.fFloor - lines.back().fTop - lines.back().fHeight;
    if (top < room.fCeiling)
        return false;
    const float sides[2][2] = {{room.fLeft, words.minX}, {words.maxX, room.fRight}};
    for (const auto& side : sides) {
        if (side[1] - side[0] < 2.0f * (half + kResultGap))
            continue;
        const float centre = (side[0] + side[1]) / 2.0f;
        if (!KeepsApart(ScoresBeside(lines, centre, layer), top, room, rise))
            continue;
        x = centre;
        y = top;
        return true;
    }
    return false;
}

bool LevelEffects::IsScoreLabel(const ZQ2::Label* label) const {
    for (const ScoreLabel& score : m_ScoreLabels)
        if (score.spLabel.Get() == label)
            return true;
    return false;
}

ZQ2::GameNode* LevelEffects::ScoreLayer(const ZQ2::Sprite* anchor) const {
    if (IsAmongCards(anchor))
        return anchor->GetParent();
    ZQ2::GameNode* start = FindComponent("ARTIFACT_Z_ORDER_START");
    return start && start->GetParent() ? start->GetParent() : m_pScene;
}

float LevelEffects::PlaceApartFromScores(const std::vector<ScoreLine>& lines, float x, float wanted,
                                         const ScoreRoom& room, const ZQ2::GameNode* layer, float& rise) const {
    const std::vector<ScoreBeside> besides = ScoresBeside(lines, x, layer);
    // Status boxes or a dialog of an absurd size make a span that no int
    // holds, or none at all; the search never reaches past a screen's height.
    const float span = room.fFloor - room.fCeiling;
    const float reach = std::isfinite(span) && span >= 0.0f ? std::min(span, SCREEN_HEIGHT) : -1.0f;
    // Nearest first, below before above.
    for (int d = 0; static_cast<float>(d) <= reach; ++d) {
        for (const float top : {wanted + static_cast<float>(d), wanted - static_cast<float>(d)}) {
            const float bottom = top + lines.back().fTop + lines.back().fHeight;
            if (top >= room.fCeiling && bottom <= room.fFloor && KeepsApart(besides, top, room, rise))
                return top;
        }
    }
    rise = std::min(SCORE_RISE, wanted - room.fCeiling);
    return wanted;
}

std::vector<LevelEffects::ScoreBeside> LevelEffects::ScoresBeside(const std::vector<ScoreLine>& lines, float x,
                                                                  const ZQ2::GameNode* layer) const {
    std::vector<ScoreBeside> besides;
    for (const ScoreLabel& score : m_ScoreLabels) {
        const ZQ2::Label* label = score.spLabel.Get();
        if (!label || label->GetParent() != layer)
            continue;
        const ScoreLine other = DrawnLine(label->GetFont(), label->GetText(), label->GetMaxWidth(), 0.0f);
        const float top = label->GetY();
        const float end = score.fStartY - score.fRise;
        const float left = score.fRise > 0.0f ? std::clamp((top - end) / score.fRise, 0.0f, 1.0f) : 1.0f;
        for (const ScoreLine& line : lines) {
            const bool apart = x + line.fWidth / 2.0f + kScoreGap <= label->GetX() - other.fWidth / 2.0f ||
                               label->GetX() + other.fWidth / 2.0f + kScoreGap <= x - line.fWidth / 2.0f;
            if (!apart)
                besides.push_back({line, other.fHeight, top, end, left});
        }
    }
    return besides;
}

bool LevelEffects::KeepsApart(const std::vector<ScoreBeside>& besides, float top, const ScoreRoom& room,
                              float& rise) {
    // Under a score it climbs no further than keeps it under it; over one
    // it must keep ahead of it.
    rise = std::min(SCORE_RISE, top - room.fCeiling);
    for (const ScoreBeside& b : besides) {
        const float now = top + b.line.fTop;
        if (now >= b.fTop + b.fHeight + kScoreGap && b.fLeft > 0.0f)
            rise = std::min(rise, (now - (b.fEnd + b.fHeight + kScoreGap)) / b.fLeft);
    }
    for (const ScoreBeside& b : besides) {
        const float now = top + b.line.fTop;
        const float then = now - rise * b.fLeft;
        // Half a pixel for the rounding of the rise just worked out.
        const bool below = now >= b.fTop + b.fHeight + kScoreGap && then >= b.fEnd + b.fHeight + kScoreGap - 0.5f;
        const bool above = now + b.line.fHeight + kScoreGap <= b.fTop && then + b.line.fHeight + kScoreGap <= b.fEnd;
        if (!below && !above)
            return false;
    }
    return true;
}

bool LevelEffects::ScoreAnimationFinished(ZQ2::BaseObject* label, ZQ2::BaseObject*) {
    for (auto it = m_ScoreLabels.begin(); it != m_ScoreLabels.end(); ++it) {
        if (static_cast<ZQ2::BaseObject*>(it->spLabel.Get()) != label)
            continue;
        Drop(it->spLabel);
        it->chain.End();
        m_ScoreLabels.erase(it);
        break;
    }
    return true;
}

void LevelEffects::EndScoreLabels() {
    for (ScoreLabel& score : m_ScoreLabels) {
        Drop(score.spLabel);
        score.chain.End();
    }
    m_ScoreLabels.clear();
}
