#include "source/scenes/LevelEffects.h"

#include "engine/modifier/ModifierContainer.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/ResourceLookup.h"
#include "engine/sprite/Sprite.h"
#include "source/scenes/SceneGame.h"

namespace {

constexpr float kScreenWidth = 800.0f;
constexpr float kScreenHeight = 600.0f;
constexpr int kDimAlpha = 128;

}  // namespace

const ZQ2::RTTI* const LevelEffects::rttis[] = {&ZQ2::BaseObject::rtti, nullptr};
const ZQ2::RTTI LevelEffects::rtti("LevelEffects", LevelEffects::rttis);

LevelEffects::LevelEffects(SceneGame* scene) : m_pScene(scene) {}

LevelEffects::~LevelEffects() { Clear(); }

void LevelEffects::Setup() {
    if (!m_spBackground) {
        m_spBackground = new ZQ2::Sprite(0.0f, 0.0f, ZQ2::ResourceLookup::GetImage("BACKGROUND", "scenegame", nullptr));
        m_spBackground->SetVisible(false);
    }
    if (!m_pEffect && m_pScene && m_pScene->GetAnimContainer()) {
        m_pEffect = new ZQ2::ModifierContainer("Effect", false);
        m_pEffect->AddRef();
        ZQ2::AnimTree::LinkNodeUnder(m_pScene->GetAnimContainer(), m_pEffect);
    }
}

void LevelEffects::Clear() {
    if (m_spBackground) {
        m_spBackground->SetVisible(false);
        m_spBackground->SetObsolete(true);
        m_spBackground = nullptr;
    }
    if (m_pEffect) {
        m_pEffect->SetObsolete(true);
        m_pEffect->Release();
        m_pEffect = nullptr;
    }
}

void LevelEffects::ShowDimBackground(bool on, ZQ2::GameNode* before) {
    ZQ2::Sprite* background = m_spBackground.Get();
    if (!background)
        return;
    if (!on) {
        background->SetVisible(false);
        return;
    }
    background->SetWidth(kScreenWidth);
    background->SetHeight(kScreenHeight);
    background->SetAlpha(kDimAlpha);
    background->SetColor(0);
    background->SetVisible(true);
    // Linking a linked node moves it: it dims whatever is drawn before it.
    if (before)
        ZQ2::GameTree::LinkNodeBefore(before, background);
    else
        ZQ2::GameTree::LinkNodeUnder(m_pScene, background);
}
