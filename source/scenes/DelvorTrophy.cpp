/*
 * A clickable trophy of the trophy room that draws one of four frames. The frame depends on
 * whether the room says its index is earned and whether the current player has got that far, and
 * it lights with a sound under the pointer. Init gives it its room and index, and Cleanup drops
 * the room again. Without a room, rollover stays on and the earned state is read back from the
 * frame already shown. OnMouseMoved tests both the sprite's box and its hit mask before lighting
 * the trophy and asking the room for rollover text.
 */
#include "source/scenes/DelvorTrophy.h"

#include "engine/framework/MouseMessageData.h"
#include "engine/io/PropertyNode.h"
#include "engine/io/PropertyValue.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/SceneTrophy.h"
#include "source/utils/Utils.h"

// Null-terminated list of parent types, naming ClickObject only.
const ZQ2::RTTI* const DelvorTrophy::rttis[] = {&ClickObject::rtti, nullptr};
const ZQ2::RTTI DelvorTrophy::rtti("DelvorTrophy", DelvorTrophy::rttis);

// Data nodes named "DelvorTrophy" are built through OnData.
ZQ2::ObjectInitializer DelvorTrophy::m_ObjectInitializer("DelvorTrophy", &DelvorTrophy::OnData);

DelvorTrophy::DelvorTrophy(float x, float y, ZQ2::Image* image, ZQ2::BaseObject* target,
                           ZQ2::iGuiMethod::Method callback)
    : ClickObject(x, y, image, target, callback) {
    // Trophies built in code use BUILT_THRESHOLD, 32, for their hit mask.
    SetHitMaskThreshold(BUILT_THRESHOLD);
}

// The node's own threshold, when it names one, overrides the default that
// the base has just set.
DelvorTrophy::DelvorTrophy(ZQ2::AbstractProperty* node) : ClickObject(node) {
    // A null node, or one ToNode turns into null, leaves the base's threshold in place.
    ZQ2::PropertyNode* data = node ? node->ToNode() : nullptr;
    if (data && data->HasProperty("hitmaskthreshold"))
        SetHitMaskThreshold(data->GetValue("hitmaskthreshold")->ToInt());
}

DelvorTrophy::~DelvorTrophy() = default;

ZQ2::BaseObject* DelvorTrophy::OnData(ZQ2::AbstractProperty* node) { return new DelvorTrophy(node); }

void* DelvorTrophy::QueryInterface(const ZQ2::RTTI& which) {
    // Matched by the RTTI object's address. Any other interface falls through to Sprite's lookup.
    if (&which == &ZQ2::iInputListener::rtti)
        return static_cast<ZQ2::iInputListener*>(this);
    if (&which == &ZQ2::iGuiMethod::rtti)
        return static_cast<ZQ2::iGuiMethod*>(this);
    if (&which == &ZQ2::iHitMask::rtti)
        return static_cast<ZQ2::iHitMask*>(this);
    return ZQ2::Sprite::QueryInterface(which);
}

void DelvorTrophy::SetTrophyRoom(SceneTrophy* room) { m_pRoom = room; }

void DelvorTrophy::Init(SceneTrophy* room, int index) {
    SetTrophyRoom(room);
    m_iIndex = index;
    // Ends unlit. With rollover on, this also puts up the earned or not-earned frame for the new
    // index.
    SetHighlightState(false);
}

void DelvorTrophy::Cleanup() { m_pRoom = nullptr; }

bool DelvorTrophy::HasRollover() const { return !m_pRoom || m_pRoom->IsRolloverEnabled(); }

// Without a room (the room was left) a trophy keeps the look it was given.
bool DelvorTrophy::IsEarned() const {
    if (!m_pRoom)
        return GetCurrentFrame() >= FRAME_EARNED;
    return m_pRoom->HasAcquiredTrophy(m_iIndex);
}

void DelvorTrophy::ShowUpdatedTrophy() {
    const bool earned = IsEarned();
    const DelvorPlayer* player = DelvorPlayer::GetCurrent();
    // Revealed once the player's last trophy has reached this index. A last trophy of 4 reveals
    // indexes 0 to 4.
    bool revealed = player && player->GetLastTrophy() >= m_iIndex;
    if (m_iIndex == SceneTrophy::FINAL_TROPHY)
        revealed = !SceneTrophy::ShouldSeeEndGameTrophyAnimation();
    SetCurrentFrame(earned && revealed ? FRAME_EARNED : FRAME_NOT_EARNED);
    if (m_iIndex == SceneTrophy::FINAL_TROPHY && m_pRoom)
        m_pRoom->ShowTrophy12Text(earned && revealed);
}

void DelvorTrophy::SetHighlightState(bool on) {
    if (!HasRollover())
        return;
    const bool earned = IsEarned();
    const int frame = GetCurrentFrame();
    const bool lit = frame == FRAME_NOT_EARNED_LIT || frame == FRAME_EARNED_LIT;
    // Sound plays only on the step from unlit to lit, so moves within a lit trophy stay quiet.
    if (on && !lit)
        Utils::PlaySound(earned ? "SOUND_TROPHY_ROLLOVER_EARNED" : "SOUND_TROPHY_ROLLOVER_NOT_EARNED", "trophy_room");
    if (earned)
        SetCurrentFrame(on ? FRAME_EARNED_LIT : FRAME_EARNED);
    else
        SetCurrentFrame(on ? FRAME_NOT_EARNED_LIT : FRAME_NOT_EARNED);
    if (m_iIndex == SceneTrophy::FINAL_TROPHY && m_pRoom)
        m_pRoom->ShowTrophy12Text(earned);
}

bool DelvorTrophy::IsInsideTrophy(float x, float y) { return Sprite::IsInside(x, y) && IsOnMask(x, y); }

bool DelvorTrophy::OnMouseMoved(const ZQ2::MouseMessageData& m) {
    if (!HasRollover())
        return false;
    if (!IsInsideTrophy(m.GetX(), m.GetY())) {
        SetHighlightState(false);
        return false;
    }
    SetHighlightState(true);
    if (m_pRoom)
        m_pRoom->ShowRolloverText(true, m_iIndex);
    // Returns false in every case, lit or not.
    return false;
}
