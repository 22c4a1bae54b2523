/*
 * Scene showing the ancient map pieces earned so far. On activation it silences the music stream
 * and runs a chain of modifiers that fades in the piece for DelvorMain's previous country. The
 * chain calls DoAnimationFinished twice, and m_iPhase tells the calls apart: the first shows the
 * text, the second marks the map revealed. Continue then leads to the map scene, or after the last
 * country's piece to the last story.
 */
#include "source/scenes/SceneAncientMap.h"

#include <string>

#include "engine/io/BasicProperties.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierFunction.h"
#include "engine/modifier/ModifierSound.h"
#include "engine/resource/ResourceManager.h"
#include "engine/scene/SceneManager.h"
#include "engine/sound/SoundManager.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"
#include "source/main/DelvorMain.h"

using namespace ZQ2;

const RTTI* const SceneAncientMap::rttis[] = {&SceneDelvor::rtti, nullptr};
const RTTI SceneAncientMap::rtti("SceneAncientMap", SceneAncientMap::rttis);

// Registers OnData as the factory that builds this scene from its data under the name
// SceneAncientMap.
ObjectInitializer SceneAncientMap::m_ObjectInitializer("SceneAncientMap", &SceneAncientMap::OnData);

namespace {

const char* const kLastStory = "STORY7_1A";
// The country whose piece the scene shows; the map has none for others.
constexpr int kLastCountryWithPiece = SceneAncientMap::PIECE_COUNT;

}  // namespace

SceneAncientMap::SceneAncientMap(AbstractProperty* data) : SceneDelvor(data) {}

SceneAncientMap::~SceneAncientMap() { ClearModifiers(); }

BaseObject* SceneAncientMap::OnData(AbstractProperty* data) { return new SceneAncientMap(data); }

void SceneAncientMap::Initialize() {
    SceneDelvor::Initialize();
    m_spContinue = BindComponent("BUTTON_CONTINUE", this, &SceneAncientMap::OnContinueClick);
    m_spText = DynamicCast<Label>(GetComponent("LABEL_TEXT"));
    m_bRevealed = false;
    InitMapPieces();
}

void SceneAncientMap::InitMapPieces() {
    for (int i = 0; i < PIECE_COUNT; ++i)
        m_aspPieces[i] = DynamicCast<Sprite>(GetComponent("MAP_PIECE_" + std::to_string(i + 1)));
}

Sprite* SceneAncientMap::GetPiece(int n) const {
    // Pieces are numbered from 1, matching the country numbers. Any number out of range gives
    // null.
    return n >= 1 && n <= PIECE_COUNT ? m_aspPieces[n - 1].Get() : nullptr;
}

void SceneAncientMap::OnActivate() {
    DelvorMain::WaitForSection("sceneancientmap");
    SceneDelvor::OnActivate();
    m_bRevealed = false;
    // The music stream is stopped so that the piece's own sound plays alone.
    if (SoundManager* sound = SoundManager::g_Instance) {
        sound->SetStreamVolumeTimed(0.0f, 200);
        sound->StopStream();
    }
    DoAnimation();
}

void SceneAncientMap::OnDeactivate() { SceneDelvor::OnDeactivate(); }

void SceneAncientMap::ShowMap() {
    const int k = DelvorMain::m_nPrevCountry;
    for (int i = 1; i <= PIECE_COUNT; ++i) {
        if (Sprite* piece = GetPiece(i))
            piece->SetVisible(k > i || (k == i && m_bRevealed));
    }
    if (m_spContinue)
        m_spContinue->SetVisible(m_bRevealed);
    if (m_spText) {
        // The text is chosen by the previous country and shows only once the map is revealed.
        m_spText->SetText(BasicProperties::GetString("TEXT_ANCIENT_MAP_" + std::to_string(k)));
        m_spText->SetVisible(m_bRevealed);
    }
}

void SceneAncientMap::DoAnimation() {
    ShowMap();
    ModifierContainer* container = NewContainer(m_spAnimation);
    m_iPhase = 1;
    DelvorMain::WaitForSection("default");
    const int k = DelvorMain::m_nPrevCountry;
    Sprite* piece = GetPiece(k);
    // ShowMap has just hidden this piece, so it is shown here at alpha 0 for the fade to bring in.
    if (piece) {
        piece->SetVisible(true);
        piece->SetAlpha(0);
    }
    const int pause = BasicProperties::GetInteger("TIME_ANCIENT_MAP_DELAY");
    // The chain runs in order: pause, sound, piece fade (or an equal delay), pause, first finish
    // call, word pause, second finish call.
    Modifier* step = container->LinkNode(new ModifierDelay(pause), this);
    step = AnimTree::LinkNodeUnder(step, new ModifierSound("SOUND_VIGNETTE_ANCIENT_MAP_PIECE", "default", true));
    // Without a piece for this country the chain still runs to its end, so
    // that the way on shows.
    const int fadeTime = BasicProperties::GetInteger("TIME_ANCIENT_MAP_FADE_PIECE");
    step = piece ? AnimTree::LinkNodeUnder(step, new ModifierAlpha(0, 255, fadeTime), piece)
                 : AnimTree::LinkNodeUnder(step, new ModifierDelay(fadeTime));
    step = AnimTree::LinkNodeUnder(step, new ModifierDelay(pause));
    step = AnimTree::LinkNodeUnder(step, new ModifierFunction(this, &SceneAncientMap::DoAnimationFinished, std::string()));
    step = AnimTree::LinkNodeUnder(step, new ModifierDelay(BasicProperties::GetInteger("TIME_ANCIENT_MAP_WORD_PAUSE")));
    AnimTree::LinkNodeUnder(step, new ModifierFunction(this, &SceneAncientMap::DoAnimationFinished, std::string()));
}

void SceneAncientMap::OnAnimationFinished() {
    // The first call only shows the text and moves to phase 2.
    if (m_iPhase == 1) {
        if (m_spText)
            m_spText->SetVisible(true);
        m_iPhase = 2;
        return;
    }
    // On the second call ShowMap shows the piece, the continue button and the text.
    m_bRevealed = true;
    ShowMap();
}

void SceneAncientMap::DoAnimationFinished(BaseObject* scene, BaseObject*) {
    // The call reaches the scene through its first argument and does nothing if that is not a
    // SceneAncientMap.
    if (auto* self = DynamicCast<SceneAncientMap>(scene))
        self->OnAnimationFinished();
}

void SceneAncientMap::ClearModifiers() { ClearContainer(m_spAnimation); }

void SceneAncientMap::OnContinueClick(BaseObject*, BaseObject*) {
    SceneManager* scenes = SceneManager::g_Instance;
    if (!scenes)
        return;
    // Any country other than the last one with a piece goes back to the map scene.
    if (DelvorMain::m_nPrevCountry != kLastCountryWithPiece) {
        if (ResourceManager::g_Instance)
            ResourceManager::g_Instance->WaitingFor("scenemap");
        EnterWithTransition("SCENE_MAP");
        return;
    }
    DelvorMain::WaitForSection("story");
    // The story scene is created if it does not exist. If creation fails, the scene stays where it
    // is.
    if (!scenes->GetScene(kLastStory) && !scenes->CreateScene(kLastStory))
        return;
    EnterWithTransition(kLastStory);
}
