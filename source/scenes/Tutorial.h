#pragma once
// The in-level tutorial: one panel of text at a time, with an arrow, over
// the dig site. It keeps the step that decides which single click may reach
// the site while the first day's lessons run, and the short lessons shown
// the first time a situation comes up on a later day.
#include <string>

#include "engine/core/SmartPtr.h"
#include "source/game/ClickObject.h"

namespace ZQ2 {
class Label;
class Sprite;
}  // namespace ZQ2

class Tutorial : public ClickObject {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;

    // Tutorials 0 to 15 teach the first day in order; 16 to 21 each explain
    // one situation of a later moment.
    static constexpr int INTRO_COUNT = 16;
    static constexpr int LAST_INTRO = INTRO_COUNT - 1;
    static constexpr int COUNT = 22;
    static constexpr int LAST_STEP_OF_INTRO = 17;
    // A note takes this long to read for every character of its text.
    static constexpr int READING_CHARS_PER_SECOND = 15;

    enum ePhase { PHASE_HIDDEN = 0, PHASE_FADING_IN = 1, PHASE_SHOWN = 2, PHASE_FADING_OUT = 3 };

    Tutorial();
    ~Tutorial() override;
    Tutorial(const Tutorial&) = delete;
    Tutorial& operator=(const Tutorial&) = delete;
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    // Builds the panel, its label and its arrow, hidden, and links it into
    // the level over the site.
    void Initialize(ZQ2::GameNode* level);

    void SetCurTutorial(int tutorial);
    void SetupTutorial(int tutorial);
    void SetupArrow(int tutorial);
    void ShowTutorial(int tutorial);
    void HideTutorial();
    // The site is done with the note: it goes now when it has been passed
    // or read, else once it has been up long enough to read; whatever
    // follows it waits until then.
    void HideWhenRead();
    // The time the note has been up (shown, the day not paused), and the
    // time its text takes to read.
    int GetShownMs() const { return m_iShownMs; }
    int GetReadingMs() const;
    bool IsRead() const { return m_iShownMs >= GetReadingMs(); }
    void Tick(int deltaMs) override;
    bool ShouldEatClick() const { return m_iPhase == PHASE_FADING_IN || m_iPhase == PHASE_FADING_OUT; }
    bool OnMouseLeftUp(const ZQ2::MouseMessageData& m) override;
    bool ProcessClick();
    // The gate every site click passes while the tutorial runs: true lets
    // the click through (and moves the step on as it asks).
    bool AdvanceStateIfTutorialAllowsClick(ClickObject* object);
    // Whether the current step would let a click on the object through,
    // without moving on: what the site lights up under the pointer.
    bool WouldAllowClick(ClickObject* object) const;
    // What the first day's lessons wait for with their note gone is on its
    // way: Vuru walking to a hole or at work there, Dovidi walking or
    // waiting for an item, a digger eating or digging toward a find. False
    // where a lesson waits only for a click, which its note asks for.
    bool IsAwaitedOnItsWay() const;
    // The first day's lessons hold the site with no note up and nothing on
    // its way: no click is let through, and nothing would bring a note.
    bool IsStalled() const;
    // A stalled lesson shows its note again, from its first step.
    void ShowAgainIfStalled();

    int GetCurTutorial() const { return m_iCurTutorial; }
    int GetPhase() const { return m_iPhase; }
    int GetStepState() const { return m_iStepState; }
    bool IsActive() const { return m_bActive; }
    bool IsArrowShown() const { return m_bArrowShown; }
    bool IsContext() const { return m_iCurTutorial > LAST_INTRO; }
    ZQ2::Label* GetLabel() const { return m_spLabel.Get(); }
    ZQ2::Sprite* GetArrow() const { return m_spArrow.Get(); }

    // The step each tutorial starts at; -1 for a number outside 0 to 21.
    static int GetStartState(int tutorial);
    // The data keys of a tutorial: its position and arrow prefix, its text.
    static std::string GetKeyPrefix(int tutorial);
    static std::string GetTextKey(int tutorial);

    // The end of a fade (the function modifier's callback).
    static void OnAnimationFinished(ZQ2::BaseObject* tutorial, ZQ2::BaseObject* sender);

private:
    void Fade(int from, int to);
    void OnFadeInFinished();
    void OnFadeOutFinished();
    void PlaceArrow(const std::string& direction);
    void BringToFront();
    // The site object a click on obj stands for (a balloon or meter for its
    // hole, Vuru or a digger for the hole they are at).
    static ClickObject* ClickTarget(ClickObject* object);
    bool StepAllows(int step, ClickObject* target) const;
    static bool StepHidesPanel(int step);

    int m_iCurTutorial = -1;
    int m_iPhase = PHASE_HIDDEN;
    int m_iStepState = 0;
    bool m_bActive = false;
    bool m_bArrowShown = false;
    int m_iShownMs = 0;
    // The click the note asks for has been taken.
    bool m_bPassed = false;
    bool m_bHideWhenRead = false;
    ZQ2::SmartPtr<ZQ2::Label> m_spLabel;
    ZQ2::SmartPtr<ZQ2::Sprite> m_spArrow;
};
