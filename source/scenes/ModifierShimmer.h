#pragma once
// Cycles the six shimmer pictures of the all-holes banner's glow. It runs
// only while the day shows that banner (or the trophy) and stops by itself,
// letting go of its sprite, once the day has moved on.
#include "engine/core/SmartPtr.h"
#include "engine/modifier/Modifier.h"

namespace ZQ2 {
class Sprite;
}  // namespace ZQ2

class ModifierShimmer : public ZQ2::Modifier {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;

    static constexpr int FRAME_COUNT = 6;

    // Holds one reference to the sprite until the shimmer stops.
    ModifierShimmer(int intervalMs, ZQ2::Sprite* sprite);
    ~ModifierShimmer() override;
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    void Tick(int elapsedMs) override;
    // Shows the next picture; false once the day no longer shows the banner.
    bool AdvanceFrame();

    int GetFrame() const { return m_iFrame; }
    ZQ2::Sprite* GetSprite() const { return m_spSprite.Get(); }

private:
    int m_iInterval;
    int m_iFrame = 1;
    int m_iCountdown;
    ZQ2::SmartPtr<ZQ2::Sprite> m_spSprite;
};
