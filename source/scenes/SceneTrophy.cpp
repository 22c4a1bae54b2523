/*
 * Runs the trophy room scene. Activation binds the twelve trophy components and the two labels,
 * then compares the highest trophy the player's artifact total earns with the last one the player
 * has seen revealed. When something is new, DoAnimation builds one modifier chain that fades the
 * new trophies in one after another and ends in OnAnimationFinished, which stores the progress and
 * turns rollover on. Until then OnMouseMoved ignores the pointer, and deactivation or destruction
 * stops the chain through ClearModifiers.
 */
#include "source/scenes/SceneTrophy.h"

#include <algorithm>
#include <string>

#include "engine/framework/MouseMessageData.h"
#include "engine/io/BasicProperties.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierFunction.h"
#include "engine/modifier/ModifierSound.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/Label.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/DelvorTrophy.h"
#include "source/scenes/ModifierFadeTrophy.h"
#include "source/utils/TextFormat.h"

using namespace ZQ2;

// The parent list ends with nullptr; SceneDelvor is the only parent.
const RTTI* const SceneTrophy::rttis[] = {&SceneDelvor::rtti, nullptr};
const RTTI SceneTrophy::rtti("SceneTrophy", SceneTrophy::rttis);

ObjectInitializer SceneTrophy::m_ObjectInitializer("SceneTrophy", &SceneTrophy::OnData);

namespace {

const char* const kSection = "trophy_room";

// Component names TROPHY_1 to TROPHY_12, looked up by InitTrophies.
std::string TrophyName(int n) { return "TROPHY_" + std::to_string(n); }

// Without a current player, no artifacts count as found.
int TotalFound() {
    const DelvorPlayer* player = DelvorPlayer::GetCurrent();
    return player ? player->GetTotalArtifactsFound() : 0;
}

// Without a current player this is 0, so every earned trophy is revealed from the first.
int LastRevealed() {
    const DelvorPlayer* player = DelvorPlayer::GetCurrent();
    return player ? player->GetLastTrophy() : 0;
}

}  // namespace

SceneTrophy::SceneTrophy(AbstractProperty* data) : SceneDelvor(data) {}

// The animation chain is stopped first, then each bound trophy gets Cleanup; slots left null are
// skipped.
SceneTrophy::~SceneTrophy() {
    ClearModifiers();
    for (auto& trophy : m_aspTrophies) {
        if (trophy)
            trophy->Cleanup();
    }
}

BaseObject* SceneTrophy::OnData(AbstractProperty* data) { return new SceneTrophy(data); }

// Numbers outside the eleven counted trophies have no count either.
int SceneTrophy::GetNumArtifactsForTrophy(int n) {
    if (n < 1 || n >= FINAL_TROPHY)
        return WITHOUT_COUNT;
    // The key is the prefix plus the number, so trophy 3 reads TROPHY_NUM_ARTIFACTS_3.
    return BasicProperties::GetInteger("TROPHY_NUM_ARTIFACTS_" + std::to_string(n));
}

// Trophy 12 has no count and always stops the walk.
int SceneTrophy::GetHighestTrophyForNumArtifacts(int count) {
    // Stops at the first trophy not reached, so a later trophy with a smaller need is never
    // counted. Example: needs of 5 and 10 for trophies 1 and 2, count 7: trophy 1 passes, trophy 2
    // needs 10 > 7, result 1.
    for (int n = 1; n <= FINAL_TROPHY; ++n) {
        const int need = GetNumArtifactsForTrophy(n);
        if (need == WITHOUT_COUNT || need > count)
            return n - 1;
    }
    return FINAL_TROPHY - 1;
}

bool SceneTrophy::ShouldSeeEndGameTrophyAnimation() {
    const DelvorPlayer* player = DelvorPlayer::GetCurrent();
    return player && player->HasBeatenGame() && !player->HasSeenFinalTrophy();
}

// Trophy 12 follows from beating the game; the others compare their need with the current total.
bool SceneTrophy::HasAcquiredTrophy(int n) const {
    if (n == FINAL_TROPHY) {
        const DelvorPlayer* player = DelvorPlayer::GetCurrent();
        return player && player->HasBeatenGame();
    }
    return GetNumArtifactsForTrophy(n) <= TotalFound();
}

DelvorTrophy* SceneTrophy::GetTrophy(int n) const {
    // Maps 1-based numbers onto the 0-based array; 0, negatives and numbers above 12 give null.
    return n >= 1 && n <= TROPHY_COUNT ? m_aspTrophies[n - 1].Get() : nullptr;
}

void SceneTrophy::Initialize() {
    SceneDelvor::Initialize();
    // The rollover stays off until OnActivate decides whether a reveal must run first.
    m_spOK = BindComponent("BUTTON_OK", this, &SceneTrophy::OnOKClick);
    m_bRolloverEnabled = false;
}

void SceneTrophy::OnActivate() {
    // The trophy_room resources are waited for before the base activation and the lookups below.
    DelvorMain::WaitForSection(kSection);
    SceneDelvor::OnActivate();
    // Reset on every visit, since a previous visit leaves it on.
    m_bRolloverEnabled = false;
    InitTrophies();
    UpdateTrophies();
    const int highest = GetHighestTrophyForNumArtifacts(TotalFound());
    const bool endGame = ShouldSeeEndGameTrophyAnimation();
    const int shown = LastRevealed();
    // Example: last revealed 5 and the total earns 5 with no win: rollover at once, no animation.
    // Last revealed 3 and the total earns 5: DoAnimation(4, 5, false).
    if (highest <= shown && !endGame) {
        m_bRolloverEnabled = true;
        return;
    }
    DoAnimation(shown + 1, highest, endGame);
}

void SceneTrophy::OnDeactivate() {
    SceneDelvor::OnDeactivate();
    ClearModifiers();
    // Each trophy's room link is set to null once the chain is stopped.
    for (auto& trophy : m_aspTrophies) {
        if (trophy)
            trophy->SetTrophyRoom(nullptr);
    }
}

void SceneTrophy::InitTrophies() {
    for (int n = 1; n <= TROPHY_COUNT; ++n) {
        // A missing component or one of another type leaves its slot null, which every other loop
        // here checks.
        m_aspTrophies[n - 1] = DynamicCast<DelvorTrophy>(GetComponent(TrophyName(n)));
        if (m_aspTrophies[n - 1])
            m_aspTrophies[n - 1]->Init(this, n);
    }
    // A failed lookup leaves the pointer null, so it is tried again on the next activation.
    if (!m_spTrophy12Text) {
        m_spTrophy12Text = DynamicCast<Label>(GetComponent("TROPHY12_TEXT"));
        ShowTrophy12Text(false);
    }
    if (!m_spRolloverText) {
        m_spRolloverText = DynamicCast<Label>(GetComponent("ROLLOVER_TEXT"));
        ShowRolloverText(false, -1);
    }
}

void SceneTrophy::UpdateTrophies() {
    for (auto& trophy : m_aspTrophies) {
        if (trophy)
            trophy->ShowUpdatedTrophy();
    }
}

void SceneTrophy::ShowTrophy12Text(bool show) {
    if (!m_spTrophy12Text)
        return;
    m_spTrophy12Text->SetVisible(show);
    // A bare number in the corner would not say what it counts.
    if (show)
        m_spTrophy12Text->SetText(TextFormat(BasicProperties::GetString("TEXT_TROPHY_COUNT")).Int(TotalFound()).ToString());
}

void SceneTrophy::ShowRolloverText(bool show, int n) {
    if (!m_spRolloverText)
        return;
    // Out-of-range numbers and show == false both just hide the label.
    if (!show || n < 1 || n > TROPHY_COUNT) {
        m_spRolloverText->SetVisible(false);
        return;
    }
    const bool earned = HasAcquiredTrophy(n);
    std::string text;
    // The last trophy has fixed texts with no count; the others put their needed artifacts into
    // the format.
    if (n == FINAL_TROPHY)
        text = BasicProperties::GetString(earned ? "TEXT_TROPHY_ROLLOVER_LAST_EARNED" : "TEXT_TROPHY_ROLLOVER_LAST");
    else
        text = TextFormat(BasicProperties::GetString(earned ? "TEXT_TROPHY_ROLLOVER_EARNED" : "TEXT_TROPHY_ROLLOVER"))
                   .Int(GetNumArtifactsForTrophy(n))
                   .ToString();
    m_spRolloverText->SetText(text);
    m_spRolloverText->SetVisible(true);
}

void SceneTrophy::DoAnimation(int first, int last, bool endGame) {
    ModifierContainer* container = NewContainer(m_spAnimation);
    const int time = BasicProperties::GetInteger("TIME_TROPHY_ROOM_DELAY");
    // Each revealed trophy adds a sound, a fade of the same time and a half-time pause under the
    // step before: with time 1000 and trophies 4 and 5 the links are delay 1000, sound, fade 1000,
    // delay 500, sound, fade 1000, delay 500, then the finishing call.
    Modifier* step = container->LinkNode(new ModifierDelay(time), this);
    // Only trophies are revealed, however far outside them the numbers lie.
    for (int n = std::max(first, 1); n <= std::min(last, FINAL_TROPHY - 1); ++n) {
        Modifier* sound = AnimTree::LinkNodeUnder(step, new ModifierSound("SOUND_TROPHY_APPEARS", kSection, true));
        Modifier* fade = AnimTree::LinkNodeUnder(sound, new ModifierFadeTrophy(time, GetTrophy(n)), this);
        step = AnimTree::LinkNodeUnder(fade, new ModifierDelay(time / 2));
    }
    // When the loop runs zero times, as with first 4 and last 3, these steps hang straight from
    // the opening delay.
    if (endGame) {
        ShowTrophy12Text(true);
        if (m_spTrophy12Text)
            m_spTrophy12Text->SetAlpha(0);
        Modifier* sound = AnimTree::LinkNodeUnder(step, new ModifierSound("SOUND_TROPHY_APPEARS", kSection, true));
        Modifier* fade =
            AnimTree::LinkNodeUnder(sound, new ModifierFadeTrophy(time, GetTrophy(FINAL_TROPHY)), this);
        if (m_spTrophy12Text)
            AnimTree::LinkNodeUnder(sound, new ModifierAlpha(0, 255, time), m_spTrophy12Text.Get());
        step = AnimTree::LinkNodeUnder(fade, new ModifierDelay(time / 2));
    }
    AnimTree::LinkNodeUnder(step, new ModifierFunction(this, &SceneTrophy::DoAnimationFinished, std::string()));
}

void SceneTrophy::OnAnimationFinished() {
    DelvorPlayer* player = DelvorPlayer::GetCurrent();
    const int highest = GetHighestTrophyForNumArtifacts(TotalFound());
    // The last revealed trophy only ever grows, so trophies already shown are never revealed
    // again.
    if (player && highest > player->GetLastTrophy())
        player->SetLastTrophy(highest);
    if (player && ShouldSeeEndGameTrophyAnimation())
        player->SetSeenFinalTrophy(true);
    m_bRolloverEnabled = true;
}

void SceneTrophy::DoAnimationFinished(BaseObject* scene, BaseObject*) {
    // Static callback for ModifierFunction; an object of another type is ignored.
    if (auto* self = DynamicCast<SceneTrophy>(scene))
        self->OnAnimationFinished();
}

// Shared by the destructor and OnDeactivate.
void SceneTrophy::ClearModifiers() { ClearContainer(m_spAnimation); }

bool SceneTrophy::OnMouseMoved(const MouseMessageData& m) {
    // While the reveal chain runs, the pointer shows nothing.
    if (!m_bRolloverEnabled)
        return false;
    // Trophies are tested from 1 up and the first under the pointer wins; the event is never
    // consumed.
    for (int n = 1; n <= TROPHY_COUNT; ++n) {
        DelvorTrophy* trophy = GetTrophy(n);
        if (trophy && trophy->IsInsideTrophy(m.GetX(), m.GetY())) {
            ShowRolloverText(true, n);
            return false;
        }
    }
    ShowRolloverText(false, -1);
    return false;
}

// Both arguments are ignored; the scene always goes to SCENE_SELECTION.
void SceneTrophy::OnOKClick(BaseObject*, BaseObject*) { EnterWithTransition("SCENE_SELECTION"); }
