#pragma once
// The hourglass on Vuru's table: it is turned the moment it is pressed, so
// that the clock stops at the click itself and the day cannot run out
// between the press and the release. The release of that press is its own
// as well, also when the last hourglass has left the table, so that it
// never falls through to the site below.
#include "engine/sprite/Button.h"

class HourglassButton : public ZQ2::Button {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;
    static ZQ2::ObjectInitializer m_ObjectInitializer;

    explicit HourglassButton(ZQ2::AbstractProperty* data);
    static ZQ2::BaseObject* OnData(ZQ2::AbstractProperty* data);
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    bool OnMouseLeftDown(const ZQ2::MouseMessageData& m) override;
    bool OnMouseLeftUp(const ZQ2::MouseMessageData& m) override;
    void ResetInputState() override;

    // Turned by a press whose release has not come yet.
    bool IsHeld() const { return m_bHeld; }

private:
    // The level shows the button as its hourglasses and the held press ask.
    static void RedrawOnLevel();

    bool m_bHeld = false;
};
