#pragma once
// The villain's snicker: his shoulders shake through the snicker frames of
// his standing picture a few times, and a head over him laughs along. It
// only groups the two frame animations, so its own tick does nothing.
#include "engine/modifier/ModifierContainer.h"

namespace ZQ2 {
class Sprite;
}  // namespace ZQ2

class ModifierSnicker : public ZQ2::ModifierContainer {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;

    // The frames of the standing picture that shake.
    static constexpr int FIRST_FRAME = 1;
    static constexpr int LAST_FRAME = 3;

    explicit ModifierSnicker(int loops);
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }
    void Tick(int) override {}

    // Links the frame animations under this modifier, which must be in the
    // animation tree already; head may be null. Returns the villain's own
    // animation, after whose end the next step of his chain goes on.
    ZQ2::Modifier* Init(ZQ2::Sprite* villain, ZQ2::Sprite* head);
    int GetFrameSpeed() const { return m_iFrameSpeed; }

private:
    int m_iLoops;
    int m_iFrameSpeed = 1;
};
