#pragma once
// The scene of one story vignette: pages shown one at a time, each typing
// its texts in, optional god rays glowing in turn behind them; at the end
// (or on skip) the vignette counts as seen and the scene named in its data
// follows.
#include <string>

#include "engine/core/SmartPtr.h"
#include "source/scenes/SceneDelvor.h"

namespace ZQ2 {
class GameNode;
class Label;
class ModifierContainer;
}  // namespace ZQ2

class SceneStory : public SceneDelvor {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;
    static ZQ2::ObjectInitializer m_ObjectInitializer;

    static constexpr int INTRO_ID = 0;
    static constexpr int FINISH_ID = 15;

    explicit SceneStory(ZQ2::AbstractProperty* data);
    ~SceneStory() override;
    SceneStory(const SceneStory&) = delete;
    SceneStory& operator=(const SceneStory&) = delete;
    static ZQ2::BaseObject* OnData(ZQ2::AbstractProperty* data);
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    void OnActivate() override;
    void OnDeactivate() override;
    void Initialize() override;

    static void OnContinueClick(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);
    static void OnSkipClick(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);
    static void DoAnimationFinished(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);
    static void DoGodRaysFinished(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);
    static void DoFinishMusic(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);

    // Shows the current page, hides the others, and counts the pages.
    void ShowCurSlide();
    // The next page; false past the last.
    bool AdvanceSlide();
    void GotoNextScene();
    // Records the vignette as seen by the current player.
    void UpdatePlayerInfo();
    // Types the label in after the page delay, ending the typing before.
    void DoAnimation(ZQ2::Label* label);
    void StartGodRays(bool start);
    void OnGodRaysFinished();
    void ClearModifiers();

    // Ids outside 0 to 15 leave name unchanged.
    static void GetStoryNameFromID(int id, std::string& name);
    static void GetVignetteWaitingSection(int id, std::string& section);
    // -1 for a name that is not a vignette's.
    static int GetStoryIDFromName(const std::string& name);

    int GetCurrentPage() const { return m_iCurPage; }
    int GetPageCount() const { return m_iPageCount; }
    int GetGodRayIndex() const { return m_iGodRay; }
    const std::string& GetNextSceneName() const { return m_strNextScene; }
    ZQ2::ModifierContainer* GetTypingModifier() const { return m_spTyping.Get(); }
    ZQ2::ModifierContainer* GetGodRaysModifier() const { return m_spGodRays.Get(); }

private:
    std::string m_strNextScene;
    int m_iCurPage = 1;
    int m_iPageCount = 0;
    int m_iGodRay = 0;
    ZQ2::SmartPtr<ZQ2::GameNode> m_spGodRays1;
    ZQ2::SmartPtr<ZQ2::GameNode> m_spGodRays2;
    ZQ2::SmartPtr<ZQ2::ModifierContainer> m_spTyping;
    ZQ2::SmartPtr<ZQ2::ModifierContainer> m_spGodRays;
    ZQ2::SmartPtr<ZQ2::ModifierContainer> m_spMusic;
};
