#pragma once
// Reveals a trophy: a copy of its earned frame laid over it fades in; when
// the modifier ends, or is cut short once started, the trophy itself shows
// earned and the copy goes.
#include "engine/core/SmartPtr.h"
#include "engine/modifier/Modifier.h"

namespace ZQ2 {
class GameNode;
class Sprite;
}  // namespace ZQ2

class ModifierFadeTrophy : public ZQ2::Modifier {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;

    ModifierFadeTrophy(int milliseconds, ZQ2::GameNode* trophy);
    ~ModifierFadeTrophy() override;
    ModifierFadeTrophy(const ModifierFadeTrophy&) = delete;
    ModifierFadeTrophy& operator=(const ModifierFadeTrophy&) = delete;
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    void Tick(int elapsedMs) override;

    ZQ2::Sprite* GetOverlay() const { return m_spOverlay.Get(); }

private:
    void LayOverlay();

    // Until the fade starts; then the overlay stands for it.
    ZQ2::SmartPtr<ZQ2::Sprite> m_spTrophy;
    ZQ2::SmartPtr<ZQ2::Sprite> m_spOverlay;
    int m_iRemaining;
    int m_iTotal;
};
