#pragma once
// The villain of the site: waits in his tent, comes out in a puff of smoke
// where his next deed is to be done (steal an item or an artifact, hypnotise
// one hole's workers or every worker), snickers and vanishes, until the
// player bonks him. His tuning comes from the level scene's levers. His
// sources: Vuvivedod.cpp (his routine) and VuvivedodDeeds.cpp (his deeds).
#include "engine/core/SmartPtr.h"
#include "source/game/DelvorCharacter.h"

class DelvorHole;
class DelvorItem;

class Vuvivedod : public DelvorCharacter {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;
    static ZQ2::ObjectInitializer m_ObjectInitializer;

    enum eDeed { DEED_STEAL_ITEM = 0, DEED_STEAL_ARTIFACT = 1, DEED_HYPNOTIZE = 2, DEED_MASS_HYPNOSIS = 3, DEED_COUNT = 4 };
    // His routine. -1, 0, 12 and 13 are fixed by the level; the rest are his own.
    enum eVillainState {
        VSTATE_OFF = -1,
        VSTATE_START = 0,
        VSTATE_CHOOSE = 1,
        VSTATE_PRE_DEED = 2,
        VSTATE_DEED = 3,
        VSTATE_SNICKER = 4,
        VSTATE_BETWEEN_DEEDS = 5,
        VSTATE_POOF_AWAY = 6,
        VSTATE_IN_TENT = 7,
        VSTATE_RESTING = 8,
        VSTATE_BONKED = 12,
        VSTATE_STUNNED_POOF = 13,
    };
    // His picture codes.
    enum eImage { IMAGE_DEFAULT = 0, IMAGE_STEAL_ITEM = 1, IMAGE_STEAL_ARTIFACT = 2, IMAGE_HYPNO = 3, IMAGE_STUNNED = 4 };
    // GetLeverValue's numbers.
    enum eLeverValue {
        VALUE_MOVE_WEIGHTS = 0,
        VALUE_WAIT_MIN = 1,
        VALUE_WAIT_RANGE = 2,
        VALUE_WAIT_RANDOM = 3,
        VALUE_PERCENT_MOVE = 4,
        VALUE_MAX_DEEDS_TOTAL = 5,
        VALUE_MAX_DEEDS_TRIP = 6,
        VALUE_HYPNO_FRAMESPEED = 7,
        VALUE_PRE_DEED_DELAY = 8,
        VALUE_PRE_MASS_HYPNO_DELAY = 9,
        VALUE_HYPNO_SPEED = 10,
        VALUE_MASS_HYPNO_SPEED = 11,
        VALUE_BETWEEN_DEEDS = 12,
        VALUE_CLICKS_TO_BONK = 13,
        VALUE_BONK_DELAY = 14,
        VALUE_MAX_BONKS = 15,
    };
    // No wait of his routine is shorter: a chain always lasts beyond one frame.
    static constexpr int MIN_WAIT_MS = 1;

    Vuvivedod(float x, float y, ZQ2::Image* image);
    explicit Vuvivedod(ZQ2::AbstractProperty* node);
    ~Vuvivedod() override;
    Vuvivedod(const Vuvivedod&) = delete;
    Vuvivedod& operator=(const Vuvivedod&) = delete;
    static ZQ2::BaseObject* OnData(ZQ2::AbstractProperty* node);
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    void Init();
    void Tick(int deltaMs) override;
    // beforeLevel: back in the tent and switched off until the day runs.
    void Start(bool beforeLevel);
    // The day stops running: he leaves the site and does no more today.
    void EndDay();
    virtual void Hypnotize();

    void GotoTent();
    bool IsInTent() const;
    void SetHole(DelvorHole* hole);
    DelvorHole* GetTargetHole() const { return m_spHole.Get(); }
    DelvorItem* GetTargetItem() const { return m_spItem.Get(); }
    void CausePanic(bool on);
    void UpdateDeedCount();
    bool ShouldDoAnotherDeedThisTrip() const;
    void SetNumTimesBonked(int n);
    void IncNumTimesBonked();
    bool DoHitsExceedMaxHitsAllowed() const;
    int GetLeverValue(int lever) const;
    bool SetupNextDeed();

    int GetVillainState() const { return m_iVillainState; }
    int GetDeed() const { return m_iDeed; }
    int GetItemTypeToSteal() const { return m_iItemType; }
    int GetDeedsThisTrip() const { return m_iDeedsTrip; }
    int GetDeedsToday() const { return m_iDeedsToday; }
    int GetBonkHits() const { return m_iBonkHits; }
    int GetNumTimesBonked() const { return m_iTimesBonked; }
    bool IsActiveToday() const { return m_bActiveToday; }
    ZQ2::Sprite* GetHypnoSpiral() const { return m_spSpiral.Get(); }
    ZQ2::Sprite* GetHypnoHead() const { return m_spHead.Get(); }

    bool CanBonkNow() const override;
    void DoBonk() override;
    bool HasRolloverHighlight() const override { return true; }
    void RelocateShadow(float, float) override {}
    bool CanCharacterWalk() const override { return false; }
    void SetCharacterImage(int code) override;
    void ResetImage() override { SetCharacterImage(IMAGE_DEFAULT); }
    void GetActionDirection(int& dx, int& dy) override;
    void ClearCurrentRoutine() override;

    // The steps of his chains; each asks for the next state, which his own
    // tick enters, so that no chain restarts itself within one frame.
    bool DoVuvivedodAnimation(ZQ2::BaseObject* target, ZQ2::BaseObject* sender);
    bool DoAnimationFinished(ZQ2::BaseObject* target, ZQ2::BaseObject* sender);
    bool DoDeedDone(ZQ2::BaseObject* target, ZQ2::BaseObject* sender);

private:
    struct StateEntry {
        int iState;
        void (Vuvivedod::*pEnter)();
    };
    static const StateEntry kStates[];

    void SetVillainState(int state);
    void OnStateChange();
    void RequestState(int state) { m_iRequestedState = state; }
    void OnVuvivedodAnimation();

    // The enter actions of his states, in the order of the routine.
    void EnterOff();
    void EnterStart();
    void EnterChoose();
    void EnterPreDeed();
    void EnterDeed();
    void EnterSnicker();
    void EnterBetweenDeeds();
    void EnterPoofAway();
    void EnterInTent();
    void EnterResting();
    void EnterBonked();
    void EnterStunnedPoof();

    bool CanTakeATrip() const;
    bool IsTargetStillThere() const;
    void StealItems();
    void StealArtifact();
    void MassHypnotize();
    void DoPoof(int afterState);
    void DoDelay(int ms, int nextState);
    ZQ2::ModifierContainer* NewRoutine();
    void ShowSpiral(bool on);
    void ShowHead(const char* image, bool on);
    void Place(float x, float y);
    void ReleaseTargets();
    void Withdraw();

    int m_iVillainState = VSTATE_OFF;
    int m_iRequestedState = -100;
    int m_iDeed = -1;
    int m_iItemType = 0;
    int m_iDeedsTrip = 0;
    int m_iDeedsToday = 0;
    int m_iBonkHits = 0;
    int m_iTimesBonked = 0;
    bool m_bActiveToday = false;
    bool m_bMadeTrip = false;
    // The step of the poof chain now running: 0 cloud up, 1 swap, 2 cloud gone.
    int m_iPoofStep = 0;
    bool m_bPoofIn = true;
    int m_iAfterPoof = VSTATE_OFF;
    ZQ2::Point_t<float> m_TentPos;
    ZQ2::SmartPtr<DelvorHole> m_spHole;
    ZQ2::SmartPtr<DelvorItem> m_spItem;
    ZQ2::SmartPtr<ZQ2::Sprite> m_spSpiral;
    ZQ2::SmartPtr<ZQ2::Sprite> m_spHead;
    ZQ2::ModifierContainer* m_pRoutine = nullptr;  // counted
};
