/*
 * Declares the picker's overrides of DelvorWorker and its own stroke hooks. Work(start) goes
 * straight to Pick. The static DoPickHalfFinished and DoPickFinished take the target and sender a
 * function step passes, alongside the members OnPickHalfFinished and OnPickFinished.
 */
#pragma once
// The worker that breaks the rock layers of a hole, one unit of toughness
// a half-stroke. Its look is one of several picker types drawn at random.
#include "source/game/DelvorWorker.h"

class DelvorPicker : public DelvorWorker {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;
    static ZQ2::ObjectInitializer m_ObjectInitializer;

    DelvorPicker(float x, float y, ZQ2::Image* image);
    explicit DelvorPicker(ZQ2::AbstractProperty* node);
    DelvorPicker(const DelvorPicker&) = delete;
    DelvorPicker& operator=(const DelvorPicker&) = delete;
    static ZQ2::BaseObject* OnData(ZQ2::AbstractProperty* node);
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    bool ShouldVuruRespond() const override;
    bool IsAvailable() const override;
    bool HasRollover() const override { return true; }
    int GetAdjustedIdleFrameSpeed() const override;
    void GetShadowImage(std::string& name) override;
    void SetCharacterImage(int code) override;
    // A picker counts as home only while he stands in the waiting area.
    bool IsInHomePosition() const override { return IsStandingInWaitingArea(); }
    int GetUpgradedWalkSpeed() const override { return CurrentUpgradeValue(6); }
    void ClearCurrentRoutine() override;
    void Init(int x, int y, ZQ2::BaseObject* level) override;
    void SetupHungerThirst(int gender, ZQ2::BaseObject* level) override;
    int GetWaitAreaY() const override;
    // 'P' is the letter his waiting-area slot is freed with when he leaves it.
    char GetFreeSpotCharacter() const override { return 'P'; }
    bool WorkerNeededAtHole(DelvorHole* hole) const override;
    // Whether he may work is asked of his current hole, which may be null.
    bool CanWorkOnHole() const override { return WorkerNeededAtHole(GetHole()); }
    int GetGender() const override { return m_iGender; }
    void SetGender(int gender) override { m_iGender = gender; }
    int GetWorkerDizzySpeed() const override;
    void Work(bool start) override { Pick(start); }
    void GetHoldArea(float& x, float& y) const override;
    void SetHoldArea(float x, float y) override;
    void ChangeMood(bool reset, bool) override;

    void Pick(bool start);
    void OnPickHalfFinished();
    void OnPickFinished();
    // Adds the current upgrade value to the base pick frame time.
    int GetUpgradedPickSpeed() const { return m_iPickFrameMs + CurrentUpgradeValue(10); }
    static void DoPickHalfFinished(ZQ2::BaseObject* target, ZQ2::BaseObject* sender);
    static void DoPickFinished(ZQ2::BaseObject* target, ZQ2::BaseObject* sender);

    int GetPickerType() const { return m_iType; }

private:
    // Gender and picker type both start at 1, and the hold area starts at the origin.
    int m_iGender = 1;
    int m_iType = 1;
    float m_fHoldX = 0.0f;
    float m_fHoldY = 0.0f;
    int m_iPickFrameMs = DEFAULT_FRAME_MS;
};
