#pragma once
// One trophy of the trophy room: four frames (not earned, not earned under
// the pointer, earned, earned under the pointer), lit with a sound when the
// pointer enters it once the room allows it.
#include "source/game/ClickObject.h"

class SceneTrophy;

class DelvorTrophy : public ClickObject {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;
    static ZQ2::ObjectInitializer m_ObjectInitializer;

    static constexpr int FRAME_NOT_EARNED = 0;
    static constexpr int FRAME_NOT_EARNED_LIT = 1;
    static constexpr int FRAME_EARNED = 2;
    static constexpr int FRAME_EARNED_LIT = 3;
    static constexpr int BUILT_THRESHOLD = 32;

    DelvorTrophy(float x, float y, ZQ2::Image* image, ZQ2::BaseObject* target, ZQ2::iGuiMethod::Method callback);
    explicit DelvorTrophy(ZQ2::AbstractProperty* node);
    ~DelvorTrophy() override;
    DelvorTrophy(const DelvorTrophy&) = delete;
    DelvorTrophy& operator=(const DelvorTrophy&) = delete;
    static ZQ2::BaseObject* OnData(ZQ2::AbstractProperty* node);
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    void* QueryInterface(const ZQ2::RTTI& which) override;
    void SetHighlightState(bool on) override;
    // Only while the room lets the pointer light trophies; always without a room.
    bool HasRollover() const override;
    bool OnMouseMoved(const ZQ2::MouseMessageData& m) override;
    bool OnMouseLeftDown(const ZQ2::MouseMessageData&) override { return false; }
    bool OnMouseLeftUp(const ZQ2::MouseMessageData&) override { return false; }

    void SetTrophyRoom(SceneTrophy* room);
    void Init(SceneTrophy* room, int index);
    void Cleanup();
    // Earned and already revealed shows earned; anything else not earned.
    void ShowUpdatedTrophy();
    bool IsInsideTrophy(float x, float y);

    int GetIndex() const { return m_iIndex; }
    SceneTrophy* GetTrophyRoom() const { return m_pRoom; }

private:
    bool IsEarned() const;

    // Not counted: the room holds its trophies, and lets go of them (and
    // they of it) when it is left or destroyed.
    SceneTrophy* m_pRoom = nullptr;
    int m_iIndex = 0;
};
