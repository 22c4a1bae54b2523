#pragma once
// The level's animations: the time-up whistle, the all-holes banner, the
// parade of the day's finds, the win or loss banner, the trophy, the goal
// banner, the flying hourglass, the replay fade, floating score labels, the
// dim background and the wobbling screen. The scene owns one and calls it;
// each chain ends by calling back one of the scene's finish handlers.
#include <string>

#include "engine/core/BaseObject.h"
#include "engine/core/SmartPtr.h"
#include "engine/core/UTF8String.h"
#include "engine/core/ZQVector.h"

namespace ZQ2 {
class GameNode;
class Label;
class ModifierContainer;
class Sprite;
}  // namespace ZQ2
class SceneGame;

class LevelEffects : public ZQ2::BaseObject {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;

    explicit LevelEffects(SceneGame* scene);
    ~LevelEffects() override;
    LevelEffects(const LevelEffects&) = delete;
    LevelEffects& operator=(const LevelEffects&) = delete;
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    // Once the scene's components exist: the hidden background sprite and
    // the "Effect" container under the scene's animation container.
    void Setup();
    // Lets go of every sprite and chain; the scene calls it before it goes.
    void Clear();

    void ShowDimBackground(bool on, ZQ2::GameNode* before);
    ZQ2::Sprite* GetBackground() const { return m_spBackground.Get(); }
    ZQ2::ModifierContainer* GetEffectContainer() const { return m_pEffect; }

private:
    SceneGame* m_pScene;
    ZQ2::SmartPtr<ZQ2::Sprite> m_spBackground;
    ZQ2::ModifierContainer* m_pEffect = nullptr;
};
