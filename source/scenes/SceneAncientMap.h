#pragma once
// The ancient map in six pieces: after each of the first six countries it
// shows the pieces found before, fades in that country's piece with a
// sound, shows the country's text, then offers the way on.
#include "engine/core/SmartPtr.h"
#include "source/scenes/SceneDelvor.h"

namespace ZQ2 {
class GameNode;
class Label;
class ModifierContainer;
class Sprite;
}  // namespace ZQ2

class SceneAncientMap : public SceneDelvor {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;
    static ZQ2::ObjectInitializer m_ObjectInitializer;

    static constexpr int PIECE_COUNT = 6;

    explicit SceneAncientMap(ZQ2::AbstractProperty* data);
    ~SceneAncientMap() override;
    SceneAncientMap(const SceneAncientMap&) = delete;
    SceneAncientMap& operator=(const SceneAncientMap&) = delete;
    static ZQ2::BaseObject* OnData(ZQ2::AbstractProperty* data);
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    void OnActivate() override;
    void OnDeactivate() override;
    void Initialize() override;

    static void OnContinueClick(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);
    static void DoAnimationFinished(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);

    void InitMapPieces();
    void ShowMap();
    void DoAnimation();
    void OnAnimationFinished();
    void ClearModifiers();

    bool IsRevealed() const { return m_bRevealed; }
    int GetPhase() const { return m_iPhase; }
    // Piece 1 to 6, or null.
    ZQ2::Sprite* GetPiece(int n) const;
    ZQ2::ModifierContainer* GetAnimation() const { return m_spAnimation.Get(); }

private:
    bool m_bRevealed = false;
    int m_iPhase = 0;
    ZQ2::SmartPtr<ZQ2::GameNode> m_spContinue;
    ZQ2::SmartPtr<ZQ2::Label> m_spText;
    ZQ2::SmartPtr<ZQ2::Sprite> m_aspPieces[PIECE_COUNT];
    ZQ2::SmartPtr<ZQ2::ModifierContainer> m_spAnimation;
};
