#pragma once
// The trophy room: twelve trophies, eleven earned by the artifacts found in
// all and the last by beating the game. The trophies earned since the last
// visit are revealed one by one; then the pointer may light any trophy and
// read how it is earned.
#include "engine/core/SmartPtr.h"
#include "source/scenes/SceneDelvor.h"

namespace ZQ2 {
class GameNode;
class Label;
class ModifierContainer;
class MouseMessageData;
}  // namespace ZQ2

class DelvorTrophy;

class SceneTrophy : public SceneDelvor {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;
    static ZQ2::ObjectInitializer m_ObjectInitializer;

    static constexpr int TROPHY_COUNT = 12;
    static constexpr int FINAL_TROPHY = 12;
    static constexpr int WITHOUT_COUNT = -100;

    explicit SceneTrophy(ZQ2::AbstractProperty* data);
    ~SceneTrophy() override;
    SceneTrophy(const SceneTrophy&) = delete;
    SceneTrophy& operator=(const SceneTrophy&) = delete;
    static ZQ2::BaseObject* OnData(ZQ2::AbstractProperty* data);
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    void OnActivate() override;
    void OnDeactivate() override;
    bool OnMouseMoved(const ZQ2::MouseMessageData& m) override;
    void Initialize() override;

    static void OnOKClick(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);
    static void DoAnimationFinished(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);

    // The artifacts found in all that trophy n needs; WITHOUT_COUNT for the last.
    static int GetNumArtifactsForTrophy(int n);
    // 0 to 11: the highest trophy that count artifacts earn.
    static int GetHighestTrophyForNumArtifacts(int count);
    // The current player beat the game and has not seen the last trophy revealed.
    static bool ShouldSeeEndGameTrophyAnimation();

    bool HasAcquiredTrophy(int n) const;
    void InitTrophies();
    void UpdateTrophies();
    void ShowTrophy12Text(bool show);
    void ShowRolloverText(bool show, int n);
    void DoAnimation(int first, int last, bool endGame);
    void OnAnimationFinished();
    void ClearModifiers();

    bool IsRolloverEnabled() const { return m_bRolloverEnabled; }
    // Trophy 1 to 12, or null.
    DelvorTrophy* GetTrophy(int n) const;
    ZQ2::ModifierContainer* GetAnimation() const { return m_spAnimation.Get(); }

private:
    bool m_bRolloverEnabled = false;
    ZQ2::SmartPtr<ZQ2::GameNode> m_spOK;
    ZQ2::SmartPtr<ZQ2::Label> m_spTrophy12Text;
    ZQ2::SmartPtr<ZQ2::Label> m_spRolloverText;
    ZQ2::SmartPtr<DelvorTrophy> m_aspTrophies[TROPHY_COUNT];
    ZQ2::SmartPtr<ZQ2::ModifierContainer> m_spAnimation;
};
