// The level's effects: the trophy earned today rises with its glow, its
// artifact count and its title, then fades.
#include "source/scenes/LevelEffects.h"

#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierLocationLine.h"
#include "engine/modifier/ModifierScale.h"
#include "engine/resource/ResourceManager.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"
#include "source/scenes/ModifierGodRays.h"
#include "source/scenes/SceneGame.h"

namespace {

// This section is waited for before the trophy is built, and both its image and its fonts are
// looked up in it.
const char* const kTrophySection = "trophy_ingame";
constexpr int kOpaque = 255;
constexpr float kCentreX = LevelEffects::SCREEN_WIDTH / 2.0f;
constexpr float kTrophyStartY = 200.0f;
constexpr float kLabelHeight = 50.0f;
// The title starts above the screen and drops in.
constexpr float kTitleStartY = -35.0f;
constexpr int kLoadingSleepMs = 10;
// These are slots in m_aspTrophyLabels. NUMBER and TITLE stay empty for a trophy without a count.
enum { LABEL_NUMBER = 0, LABEL_TEXT = 1, LABEL_TITLE = 2 };

// The share is truncated: Part(1000, 0.75) is 750, and Part(999, 0.25) is 249.
int Part(int ms, double share) { return static_cast<int>(ms * share); }

}  // namespace

void LevelEffects::DoTrophyAnimation() {
    // Everything a previous run built is torn down first, so a second call replaces the trophy
    // rather than adding another.
    HideTrophy();
    ZQ2::ResourceManager* resources = ZQ2::ResourceManager::g_Instance;
    if (resources && resources->WaitingFor(kTrophySection))
        resources->WaitForLoadingComplete(kLoadingSleepMs);
    const int trophy = m_pScene->GetTrophyEarned();
    m_spTrophy = NewSprite(kCentreX, kTrophyStartY, "TROPHY_GAME_" + std::to_string(trophy), kTrophySection, true);
    m_spTrophy->SetAnchorPoint(ZQ2::ANCHOR_CENTER);
    m_spTrophy->SetAlpha(0);
    ZQ2::GameTree::LinkNodeUnder(m_pScene, m_spTrophy.Get());
    const int endY = ReadInteger("TROPHY_END_Y");
    const int height = static_cast<int>(m_spTrophy->GetHeight());
    MakeTrophyLabels(SceneGame::GetNumArtifactsForTrophy(trophy), endY, height);
    // Without a container the trophy and labels stay built at alpha 0, no animation runs, and the
    // scene is not told that the animation ended.
    ZQ2::ModifierContainer* chain = m_TrophyChain.Restart(AnimRoot());
    if (!chain)
        return;
    const int up = ReadInteger("TIME_TROPHY_FADE_UP");
    const int down = ReadInteger("TIME_TROPHY_FADE_DOWN");
    ZQ2::Sprite* sprite = m_spTrophy.Get();
    const auto at = [](const char* key) { return static_cast<float>(ReadInteger(key)); };
    // The two legs run one after the other. With up 1000, the trophy moves for 750 ms to the
    // intermediate point and 250 ms to the end, and then the god rays start.
    ZQ2::Modifier* leg = Then(chain,
                              new ZQ2::ModifierLocationLine(at("TROPHY_INITIAL_X"), at("TROPHY_INITIAL_Y"),
                                                            at("TROPHY_INTERMEDIATE_X"), at("TROPHY_INTERMEDIATE_Y"),
                                                            Part(up, 0.75), false),
                              sprite);
    leg = Then(leg,
               new ZQ2::ModifierLocationLine(at("TROPHY_INTERMEDIATE_X"), at("TROPHY_INTERMEDIATE_Y"),
                                             at("TROPHY_END_X"), at("TROPHY_END_Y"), Part(up, 0.25), false),
               sprite);
    // The rays are kept in m_spGodRays because they never end by themselves; DoKillGodRays marks
    // them obsolete.
    m_spGodRays = new ModifierGodRays(ReadInteger("TIME_TROPHIES_ANIM_SHIMMER_FRAME_RATE"), sprite);
    Then(leg, m_spGodRays.Get());
    // The fade in and the growth from quarter size are siblings of the first leg, so they run
    // alongside the move for the whole up time.
    Then(chain, new ZQ2::ModifierAlpha(0, kOpaque, up), sprite);
    Then(chain, new ZQ2::ModifierScale(0.25f, 1.0f, up, false), sprite);
    // The labels wait 75% of up. Their moves and fades, each up ms long, hang under this delay.
    ZQ2::Modifier* labels = Then(chain, new ZQ2::ModifierDelay(Part(up, 0.75)), m_pScene);
    AnimateTrophyLabels(labels, endY, height, up);
    // The hold hangs under the same delay as the label moves, so it counts from the moment they
    // start.
    ZQ2::Modifier* m = Then(labels, new ZQ2::ModifierDelay(ReadInteger("TIME_TROPHY_VISIBLE_DELAY")));
    m = ThenFinish(m, &LevelEffects::DoKillGodRays);
    Then(m, new ZQ2::ModifierAlpha(kOpaque, 0, down), sprite);
    for (const auto& label : m_aspTrophyLabels)
        if (label)
            Then(m, new ZQ2::ModifierAlpha(kOpaque, 0, down), label.Get());
    // The 5 ms beyond down lets the fades (each down ms long) finish before OnTrophyEnd runs.
    m = Then(m, new ZQ2::ModifierDelay(down + 5));
    ThenFinish(m, &LevelEffects::OnTrophyEnd);
}

// A trophy with a count shows the count, a line under it and a title over
// it; the last trophy has no count and shows one line.
void LevelEffects::MakeTrophyLabels(int count, int endY, int height) {
    const bool counted = count != SceneGame::TROPHY_WITHOUT_COUNT;
    const int half = height / 2;
    // This is the text's place when there is no count. Example: endY 300 and height 100 give half
    // 50 and textY 315.
    float textY = static_cast<float>(endY + half - 35);
    if (counted) {
        // With the same numbers, the number goes to 365 and the text to 395. The title starts
        // above the screen at -35.
        m_aspTrophyLabels[LABEL_NUMBER] = NewTrophyLabel(
            "FONT_TROPHY_NUM", static_cast<float>(half + endY - 35 + 50), 150.0f, std::to_string(count));
        textY = static_cast<float>(endY + half) + kLabelHeight - 5.0f;
        m_aspTrophyLabels[LABEL_TITLE] =
            NewTrophyLabel("FONT_TROPHY_TEXT", kTitleStartY, 150.0f, ReadText("TEXT_TROPHY_EARNED"));
    }
    m_aspTrophyLabels[LABEL_TEXT] = NewTrophyLabel(
        "FONT_TROPHY_TEXT", textY, 200.0f, ReadText(counted ? "TEXT_TROPHY_ARTIFACTS" : "TEXT_TROPHY_WON"));
}

ZQ2::SmartPtr<ZQ2::Label> LevelEffects::NewTrophyLabel(const char* font, float y, float width,
                                                       const std::string& text) {
    // Each label has a fixed height of 50 and is centred on the screen. It is visible but at alpha
    // 0, and is placed right after the trophy in the scene tree.
    ZQ2::SmartPtr<ZQ2::Label> label =
        new ZQ2::Label(FindFont(font, kTrophySection), kCentreX, y, width, kLabelHeight, ZQ2::TEXTWRAP_AUTOWIDTH);
    label->SetAnchorPoint(ZQ2::ANCHOR_TOP);
    label->SetVisible(true);
    label->SetAlpha(0);
    label->SetText(text);
    ZQ2::GameTree::LinkNodeAfter(m_spTrophy.Get(), label.Get());
    return label;
}

void LevelEffects::AnimateTrophyLabels(ZQ2::Modifier* after, int endY, int height, int fadeUp) {
    struct Move {
        ZQ2::Label* label;
        float fromY;
        float toY;
    };
    ZQ2::Label* number = m_aspTrophyLabels[LABEL_NUMBER].Get();
    ZQ2::Label* text = m_aspTrophyLabels[LABEL_TEXT].Get();
    ZQ2::Label* title = m_aspTrophyLabels[LABEL_TITLE].Get();
    // With endY 300 and height 100, the number rises from 365 to 315 and the text from 435 to 345.
    // The title drops from -35 to 215, which is 35 above the trophy's top.
    const Move moves[] = {
        {number, number ? number->GetY() : 0.0f, number ? number->GetY() - 50.0f : 0.0f},
        {text, text ? text->GetY() + 40.0f : 0.0f, text ? text->GetY() - 50.0f : 0.0f},
        {title, kTitleStartY, static_cast<float>(endY - height / 2 - 35)},
    };
    for (const Move& move : moves) {
        if (!move.label)
            continue;
        // Each label's move and fade run side by side under the same node, for fadeUp ms.
        Then(after, new ZQ2::ModifierLocationLine(kCentreX, move.fromY, kCentreX, move.toY, fadeUp, false),
             move.label);
        Then(after, new ZQ2::ModifierAlpha(0, kOpaque, fadeUp), move.label);
    }
}

bool LevelEffects::DoKillGodRays(ZQ2::BaseObject*, ZQ2::BaseObject*) {
    // A second call does nothing. Nulling the member releases this object's reference to the rays.
    if (m_spGodRays) {
        m_spGodRays->SetObsolete(true);
        m_spGodRays = nullptr;
    }
    return true;
}

bool LevelEffects::OnTrophyEnd(ZQ2::BaseObject*, ZQ2::BaseObject*) {
    m_pScene->DoTrophyAnimationFinished();
    return true;
}

void LevelEffects::HideTrophy() {
    // The rays go before the sprites they are linked near, and the chain is ended last.
    DoKillGodRays(nullptr, nullptr);
    for (auto& label : m_aspTrophyLabels)
        Drop(label);
    Drop(m_spTrophy);
    m_TrophyChain.End();
}
