#pragma once
// The level's animations: the time-up whistle, the all-holes banner, the
// parade of the day's finds, the win or loss banner, the trophy, the goal
// banner, the flying hourglass, the replay fade, floating score labels, the
// dim background and the wobbling screen. The scene owns one and calls it;
// each chain ends by calling back one of the scene's finish handlers, which
// call back down here to let go of the chain's sprites.
#include <list>
#include <string>
#include <vector>

#include "engine/core/BaseObject.h"
#include "engine/core/SmartPtr.h"
#include "engine/core/UTF8String.h"

namespace ZQ2 {
class Font;
class GameNode;
class Image;
class Label;
class Modifier;
class ModifierContainer;
class Sound;
class Sprite;
}  // namespace ZQ2
class ModifierGodRays;
class SceneGame;

class LevelEffects : public ZQ2::BaseObject {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;

    // The section every picture, font and sound comes from unless named.
    static const char* const SECTION;
    static constexpr float SCREEN_WIDTH = 800.0f;
    static constexpr float SCREEN_HEIGHT = 600.0f;
    static constexpr float SCORE_RISE = 100.0f;

    explicit LevelEffects(SceneGame* scene);
    ~LevelEffects() override;
    LevelEffects(const LevelEffects&) = delete;
    LevelEffects& operator=(const LevelEffects&) = delete;
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    // ---- set-up and tear-down
    // Once the scene's components exist: the hidden background sprite and
    // the "Effect" container under the scene's animation container.
    void Setup();
    // A day starts or starts again: every chain ends and lets go of its
    // sprites, except the replay fade, which runs on through the restart it
    // causes. An hourglass in flight lands at once.
    void EndDayChains();
    // The day is left: the replay fade goes too.
    void EndAllChains();
    // Lets go of every sprite, chain and loop without calling the scene
    // back; the scene calls it before it goes.
    void Clear();
    // How many chains hold sprites or wait for their end now.
    int CountRunningChains() const;

    // ---- the dim background, the screen effect, the replay, the hourglass
    void ShowDimBackground(bool on, ZQ2::GameNode* before);
    void ShowEffect(bool on);
    bool IsEffectOn() const { return m_bEffectOn; }
    // Fades to black, restarts the day, fades back in.
    void DoReplayLevelAnimation();
    void HideReplayFade();
    // The hourglass flies from its button to the clock; its arrival starts the sand.
    void DoHourglassAnimation();
    void EndHourglassAnimation();
    bool IsHourglassFlying() const { return m_HourglassChain.IsRunning(); }
    // Every hole waiting for its survey waves its flag.
    void StartFlagFlapAnimation();

    // ---- the day's end
    void ShowTimerExpiredGraphic();
    void HideTimerExpiredWhistle();
    // The whistle, the text, the steam and the bubble, and their chain.
    void HideTimerExpiredGraphics();
    // Does nothing while a hole is unfinished, unless forced.
    void DoAllHolesFinishedAnimation(bool force);
    void HideAllHolesBanner();
    // The day's finds parade into a grid; the scene's bin artifacts are the parade.
    void DoEndStageAnimation();
    bool HideOffScreenArtifacts(ZQ2::BaseObject* target, ZQ2::BaseObject* sender);
    void EndStageAnimation();
    void DoEndDayWinLossAnimation();
    void HideWinLossBanner();

    // ---- the trophy
    void DoTrophyAnimation();
    bool DoKillGodRays(ZQ2::BaseObject* target, ZQ2::BaseObject* sender);
    void HideTrophy();

    // ---- floating scores and the goal banner
    void DoPassedGoalAnimation();
    bool PassedGoalAnimationFinished(ZQ2::BaseObject* target, ZQ2::BaseObject* sender);
    // Score types 0 to 18; others show nothing.
    void AnimateScore(int amount, int scoreType, bool flag, ZQ2::Sprite* at, int extra);
    // Whether a score of that sprite floats among the cards of the card game.
    bool IsAmongCards(const ZQ2::Sprite* anchor) const;
    // The width a score of that amount takes beside the words of the card
    // game's result box, its gaps and the box's rim included.
    static float RoomBesideWords(int amount);
    // The highest a floating score may reach, over the site or among the cards.
    float ScoreCeiling(bool amongCards) const;
    // The label rises by rise pixels as it fades.
    void DoScoreAnimation(float x, float y, float w, float h, ZQ2::Sprite* anchor, const std::string& font,
                          const std::string& section, const ZQ2::UTF8String& text, float rise = SCORE_RISE);
    // The finished label (the delegate's target) goes.
    bool ScoreAnimationFinished(ZQ2::BaseObject* label, ZQ2::BaseObject* sender);

    // ---- the data the effects read; a missing name is reported once in the
    // log and answered with null or 0, so that a chain goes on without it.
    static ZQ2::Image* FindImage(const std::string& name, const std::string& section);
    static ZQ2::Font* FindFont(const std::string& name, const std::string& section);
    static ZQ2::Sound* FindSound(const std::string& name, const std::string& section);
    static int ReadInteger(const std::string& name);
    static float ReadFloat(const std::string& name);
    static std::string ReadText(const std::string& key);
    static void PlaySound(const std::string& name);

    // ---- what is shown now (null when not)
    ZQ2::Sprite* GetBackground() const { return m_spBackground.Get(); }
    ZQ2::ModifierContainer* GetEffectContainer() const { return m_pEffect; }
    ZQ2::Sprite* GetWhistle() const { return m_spWhistle.Get(); }
    ZQ2::Sprite* GetTimeUpBubble() const { return m_spBubble.Get(); }
    ZQ2::Sprite* GetTimeUpText() const { return m_spTimeUpText.Get(); }
    ZQ2::Sprite* GetAllHolesText() const { return m_spAllHolesText.Get(); }
    ZQ2::Sprite* GetAllHolesShimmer() const { return m_spAllHolesShimmer.Get(); }
    ZQ2::Sprite* GetWinLossBanner() const { return m_spWinLoss.Get(); }
    ZQ2::Sprite* GetTrophy() const { return m_spTrophy.Get(); }
    // 0 the number, 1 the text, 2 the title.
    ZQ2::Label* GetTrophyLabel(int i) const;
    ModifierGodRays* GetGodRays() const { return m_spGodRays.Get(); }
    ZQ2::Sprite* GetPassedGoalBanner() const { return m_spPassedGoal.Get(); }
    ZQ2::Sprite* GetHourglass() const { return m_spHourglass.Get(); }
    ZQ2::Sprite* GetReplayFade() const { return m_spReplayFade.Get(); }
    int GetScoreLabelCount() const { return static_cast<int>(m_ScoreLabels.size()); }
    // In the order they were shown; null past the end.
    ZQ2::Label* GetScoreLabel(int i) const;

private:
    // One animation chain: its container under the scene's animation
    // container, held with one reference until the chain is ended.
    class Chain {
    public:
        Chain() = default;
        ~Chain();
        Chain(const Chain&) = delete;
        Chain& operator=(const Chain&) = delete;
        // Ends the running chain and starts an empty one under parent (done
        // when empty); null without a parent.
        ZQ2::ModifierContainer* Restart(ZQ2::Modifier* parent);
        // Everything still running in it stops; nothing is called back.
        void End();
        bool IsRunning() const { return m_spContainer.Get() != nullptr; }

    private:
        ZQ2::SmartPtr<ZQ2::ModifierContainer> m_spContainer;
    };
    struct ScoreLabel {
        ZQ2::SmartPtr<ZQ2::Label> spLabel;
        Chain chain;
        float fStartY = 0.0f;
        float fRise = 0.0f;
    };
    // One line of a floating score as drawn: its text's width, centred on
    // the score's x, and its top and height below the score's top.
    struct ScoreLine {
        float fWidth;
        float fTop;
        float fHeight;
    };
    // A line of a new score beside one in flight: the other's height, its
    // top now and at the end of its climb, and the share of its climb left.
    struct ScoreBeside {
        ScoreLine line;
        float fHeight;
        float fTop;
        float fEnd;
        float fLeft;
    };
    // Where scores may float: left and right edges, ceiling and floor.
    struct ScoreRoom {
        float fLeft;
        float fRight;
        float fCeiling;
        float fFloor;
    };
    using Finish = bool (LevelEffects::*)(ZQ2::BaseObject*, ZQ2::BaseObject*);

    // Every chain of the day but the replay fade; with settle, what a chain
    // owes the day is settled first (see EndDayChains).
    void StopChains(bool settle);

    // ---- shared helpers
    // A sprite of the picture at (x, y), visible or not, not linked yet.
    static ZQ2::SmartPtr<ZQ2::Sprite> NewSprite(float x, float y, const std::string& image, const std::string& section,
                                                bool visible);
    // Hides the node, leaves it to the purge and lets go of it.
    template <class T>
    static void Drop(ZQ2::SmartPtr<T>& node) {
        if (!node)
            return;
        node->SetVisible(false);
        node->SetObsolete(true);
        node = nullptr;
    }
    // m linked under parent with its client; returns m.
    static ZQ2::Modifier* Then(ZQ2::Modifier* parent, ZQ2::Modifier* m, ZQ2::GameNode* client = nullptr);
    ZQ2::Modifier* ThenFinish(ZQ2::Modifier* parent, Finish finish);
    static ZQ2::Modifier* ThenSound(ZQ2::Modifier* parent, const std::string& name);
    // The scene's component, or null, reported once when missing.
    ZQ2::GameNode* FindComponent(const char* name) const;
    ZQ2::Modifier* AnimRoot() const;
    void LinkAfterOrUnder(ZQ2::GameNode* anchor, ZQ2::GameNode* node) const;

    // ---- the screen effect's five loops, each restarting itself
    void AddRotMod();
    void AddScaleXMod();
    void AddScaleYMod();
    void AddSkewXMod();
    void AddSkewYMod();
    void ResetSceneTransform();

    // ---- the chains' ends, each calling the scene's finish handler
    bool OnReplayFadedOut(ZQ2::BaseObject*, ZQ2::BaseObject*);
    bool OnReplayFadedIn(ZQ2::BaseObject*, ZQ2::BaseObject*);
    bool OnHourglassArrived(ZQ2::BaseObject*, ZQ2::BaseObject*);
    bool OnTimerExpiredEnd(ZQ2::BaseObject*, ZQ2::BaseObject*);
    bool OnAllHolesEnd(ZQ2::BaseObject*, ZQ2::BaseObject*);
    bool OnEndStageEnd(ZQ2::BaseObject*, ZQ2::BaseObject*);
    bool OnWinLossHalf(ZQ2::BaseObject*, ZQ2::BaseObject*);
    bool OnWinLossEnd(ZQ2::BaseObject*, ZQ2::BaseObject*);
    bool OnTrophyEnd(ZQ2::BaseObject*, ZQ2::BaseObject*);

    // ---- pieces of the longer chains
    struct ParadeGrid;
    // Moves the shown finds one row up; returns the step the parade goes on after.
    ZQ2::Modifier* ScrollParade(const ParadeGrid& grid, ZQ2::Modifier* after, int& firstVisible, int upTo);
    void MakeTrophyLabels(int count, int endY, int height);
    ZQ2::SmartPtr<ZQ2::Label> NewTrophyLabel(const char* font, float y, float width, const std::string& text);
    void AnimateTrophyLabels(ZQ2::Modifier* after, int endY, int height, int fadeUp);
    bool FindScorePlace(int scoreType, ZQ2::Sprite* at, int extra, float& cx, float& y) const;
    // A line of text as its font draws it, top pixels below its score's top.
    static ScoreLine DrawnLine(const ZQ2::Font* font, const ZQ2::UTF8String& text, float layoutWidth, float top);
    // Half the width of the widest of a score's lines.
    static float HalfWidest(const std::vector<ScoreLine>& lines);
    ScoreRoom FindScoreRoom(const ZQ2::Sprite* anchor) const;
    // A score won at the card game's result box, shown, rises inside it
    // beside its words: on their left, else on their right. False when the
    // anchor is no such box or neither side has room.
    bool PlaceInResultBox(const std::vector<ScoreLine>& lines, const ZQ2::Sprite* anchor, float& x, float& y,
                          float& rise) const;
    bool IsScoreLabel(const ZQ2::Label* label) const;
    // The node a score of that anchor is drawn under.
    ZQ2::GameNode* ScoreLayer(const ZQ2::Sprite* anchor) const;
    // The top nearest the wanted one at which a score's lines stay clear of
    // every score in flight in the same layer for as long as both rise, and
    // how far it rises from there.
    float PlaceApartFromScores(const std::vector<ScoreLine>& lines, float x, float wanted, const ScoreRoom& room,
                               const ZQ2::GameNode* layer, float& rise) const;
    // The lines of a new score at x that share columns with scores in flight.
    std::vector<ScoreBeside> ScoresBeside(const std::vector<ScoreLine>& lines, float x,
                                          const ZQ2::GameNode* layer) const;
    // Whether a score from top keeps apart from those beside it while both
    // rise, and how far it may rise.
    static bool KeepsApart(const std::vector<ScoreBeside>& besides, float top, const ScoreRoom& room, float& rise);
    void EndScoreLabels();

    SceneGame* m_pScene;
    ZQ2::SmartPtr<ZQ2::Sprite> m_spBackground;
    ZQ2::ModifierContainer* m_pEffect = nullptr;  // counted
    bool m_bEffectOn = false;

    ZQ2::SmartPtr<ZQ2::Sprite> m_spReplayFade;
    Chain m_ReplayChain;
    ZQ2::SmartPtr<ZQ2::Sprite> m_spHourglass;
    Chain m_HourglassChain;

    ZQ2::SmartPtr<ZQ2::Sprite> m_spWhistle;
    ZQ2::SmartPtr<ZQ2::Sprite> m_spSteam;
    ZQ2::SmartPtr<ZQ2::Sprite> m_spBubble;
    ZQ2::SmartPtr<ZQ2::Sprite> m_spTimeUpText;
    Chain m_TimerExpiredChain;
    ZQ2::SmartPtr<ZQ2::Sprite> m_spAllHolesText;
    ZQ2::SmartPtr<ZQ2::Sprite> m_spAllHolesShimmer;
    Chain m_AllHolesChain;
    Chain m_EndStageChain;
    ZQ2::SmartPtr<ZQ2::Sprite> m_spWinLoss;
    Chain m_WinLossChain;

    ZQ2::SmartPtr<ZQ2::Sprite> m_spTrophy;
    ZQ2::SmartPtr<ZQ2::Label> m_aspTrophyLabels[3];
    ZQ2::SmartPtr<ModifierGodRays> m_spGodRays;
    Chain m_TrophyChain;

    ZQ2::SmartPtr<ZQ2::Sprite> m_spPassedGoal;
    Chain m_PassedGoalChain;
    std::list<ScoreLabel> m_ScoreLabels;
};
