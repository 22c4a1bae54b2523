/*
 * A button that runs its method on the press, not the release, records that press in m_bHeld, and
 * then takes the matching release for itself. Every other click goes to the base Button. The
 * press, the release and ResetInputState each ask the current level, if there is one, to show the
 * hourglass again.
 */
#include "source/game/HourglassButton.h"

#include "engine/framework/MouseMessageData.h"
#include "engine/io/ObjectInitializer.h"
#include "source/scenes/SceneGame.h"

const ZQ2::RTTI* const HourglassButton::rttis[] = {&ZQ2::Button::rtti, nullptr};
const ZQ2::RTTI HourglassButton::rtti("HourglassButton", HourglassButton::rttis);
ZQ2::ObjectInitializer HourglassButton::m_ObjectInitializer("HourglassButton", &HourglassButton::OnData);

HourglassButton::HourglassButton(ZQ2::AbstractProperty* data) : ZQ2::Button(data) {}

ZQ2::BaseObject* HourglassButton::OnData(ZQ2::AbstractProperty* data) { return new HourglassButton(data); }

bool HourglassButton::OnMouseLeftDown(const ZQ2::MouseMessageData& m) {
    // A press while disabled or outside the button is an ordinary button press and sets no hold.
    if (!IsEnabled() || !IsInside(m.GetX(), m.GetY()))
        return ZQ2::Button::OnMouseLeftDown(m);
    // The press plays the click and shows the pressed frame, as on any button.
    ZQ2::Button::OnMouseLeftDown(m);
    m_bHeld = true;
    // The guard is taken only when the reference count is above zero. It keeps the button
    // referenced while its own method runs.
    const ZQ2::SmartPtr<HourglassButton> hold(GetRefCount() > 0 ? this : nullptr);
    TryExecuteMethod(this);
    return true;
}

bool HourglassButton::OnMouseLeftUp(const ZQ2::MouseMessageData& m) {
    if (!m_bHeld)
        return ZQ2::Button::OnMouseLeftUp(m);
    // The hourglass was turned by the press: the release only ends it.
    m_bHeld = false;
    SetState(ZQ2::SPRITESTATE_PRESSED, false);
    SetState(ZQ2::SPRITESTATE_OVER, IsInside(m.GetX(), m.GetY()));
    RedrawOnLevel();
    return true;
}

// An input reset also ends a held press, so a later release goes to the base class.
void HourglassButton::ResetInputState() {
    ZQ2::Button::ResetInputState();
    if (!m_bHeld)
        return;
    m_bHeld = false;
    RedrawOnLevel();
}

void HourglassButton::RedrawOnLevel() {
    if (SceneGame* level = SceneGame::GetCurrentLevel())
        level->ShowHourglass();
}
