#pragma once
// The glow behind the trophy: two ray pictures drawn just before the trophy
// that cross-fade into each other, one full fade per interval, for as long
// as the modifier lives. It never ends by itself; destroying it takes the
// glows away.
#include "engine/core/SmartPtr.h"
#include "engine/modifier/Modifier.h"

namespace ZQ2 {
class Sprite;
}  // namespace ZQ2

class ModifierGodRays : public ZQ2::Modifier {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;

    static constexpr int GLOW_COUNT = 2;

    // The glows are linked before sprite, on the first tick.
    ModifierGodRays(int intervalMs, ZQ2::Sprite* sprite);
    ~ModifierGodRays() override;
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    void Tick(int elapsedMs) override;
    // The glow at the index fully shown, the other hidden.
    void StartGodRays();

    // Null until the first tick.
    ZQ2::Sprite* GetGlow(int k) const { return k >= 0 && k < GLOW_COUNT ? m_aspGlows[k].Get() : nullptr; }
    int GetIndex() const { return m_iIndex; }

private:
    void BuildGlows();
    void SetAlphas(int shown);

    int m_iInterval;
    int m_iCountdown;
    int m_iIndex = 0;
    ZQ2::SmartPtr<ZQ2::Sprite> m_aspGlows[GLOW_COUNT];
    // Held, so that a trophy let go before the first tick cannot dangle here.
    ZQ2::SmartPtr<ZQ2::Sprite> m_spBefore;
};
