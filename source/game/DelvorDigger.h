/*
 * Declares a hole worker whose work is digging: Work(start) forwards to Dig, which runs in two
 * halves handled by OnDigHalfFinished and OnDigFinished, each paired with a static Do function
 * that takes a target and a sender, as celebration is paired with DoCelebrateFinished. Most
 * overrides answer from the digger's own fields or from upgrade values. The three-argument Init
 * passes the stored colour back in, so a colour set earlier survives re-initialisation.
 */
#pragma once
// The worker that digs the dirt layers of a hole: male or female, of one
// colour (two of a colour at one hole earn a bonus), carries a shovel while
// it waits, digs in two half-strokes and celebrates when its hole asks.
#include "source/game/DelvorWorker.h"

class DelvorDigger : public DelvorWorker {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;
    static ZQ2::ObjectInitializer m_ObjectInitializer;

    DelvorDigger(float x, float y, ZQ2::Image* image, int gender = 1);
    explicit DelvorDigger(ZQ2::AbstractProperty* node);
    ~DelvorDigger() override;
    DelvorDigger(const DelvorDigger&) = delete;
    DelvorDigger& operator=(const DelvorDigger&) = delete;
    static ZQ2::BaseObject* OnData(ZQ2::AbstractProperty* node);
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    bool ShouldVuruRespond() const override;
    bool IsAvailable() const override;
    bool HasRollover() const override { return true; }
    int GetAdjustedIdleFrameSpeed() const override;
    void GetShadowImage(std::string& name) override { name = "SHADOW_DIGGER"; }
    void SetCharacterImage(int code) override;
    // For a digger, home is its waiting area, not its hole.
    bool IsInHomePosition() const override { return IsStandingInWaitingArea(); }
    int GetUpgradedWalkSpeed() const override { return CurrentUpgradeValue(6); }
    void ClearCurrentRoutine() override;
    // Passing m_iColor back in keeps whatever colour the digger already has.
    void Init(int x, int y, ZQ2::BaseObject* level) override { Init(x, y, level, m_iColor); }
    void Init(int x, int y, ZQ2::BaseObject* level, int colour);
    void SetupHungerThirst(int gender, ZQ2::BaseObject* level) override;
    int GetWaitAreaY() const override;
    bool WorkerNeededAtHole(DelvorHole* hole) const override;
    // Checks the hole the digger is assigned to rather than one passed in.
    bool CanWorkOnHole() const override { return WorkerNeededAtHole(GetHole()); }
    void ShowShovel() override;
    bool IsColorMatch() const override;
    int GetGender() const override { return m_iGender; }
    void SetGender(int gender) override { m_iGender = gender; }
    int GetWorkerDizzySpeed() const override;
    void Work(bool start) override { Dig(start); }
    bool Celebrate(ZQ2::Modifier* container) override;
    void OnCelebrateFinished() override;
    void GetHoldArea(float& x, float& y) const override;
    void SetHoldArea(float x, float y) override;
    void ChangeMood(bool reset, bool) override;

    void Dig(bool start);
    void OnDigHalfFinished();
    void OnDigFinished();
    // Frame time plus upgrade 7: a 100 ms dig frame with an upgrade value of 20 gives 120, so a
    // larger upgrade value lengthens each frame.
    int GetUpgradedDigSpeed() const { return m_iDigFrameMs + CurrentUpgradeValue(7); }
    static void DoDigHalfFinished(ZQ2::BaseObject* target, ZQ2::BaseObject* sender);
    static void DoDigFinished(ZQ2::BaseObject* target, ZQ2::BaseObject* sender);
    static void DoCelebrateFinished(ZQ2::BaseObject* target, ZQ2::BaseObject* sender);

    int GetColourType() const { return m_iColor; }
    ZQ2::Sprite* GetShovel() const { return m_pShovel; }
    float GetHungerChance() const { return m_fHungerChance; }

private:
    // Gender and colour both start at 1, which matches the constructor's gender default.
    int m_iGender = 1;
    int m_iColor = 1;
    float m_fHoldX = 0.0f;
    float m_fHoldY = 0.0f;
    // Per-frame time of the dig animation before upgrades are added.
    int m_iDigFrameMs = DEFAULT_FRAME_MS;
    ZQ2::Sprite* m_pShovel = nullptr;        // one reference held
};
