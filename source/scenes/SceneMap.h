#pragma once
// The campaign's globe map: a turning globe with the seven dig sites, a book
// with the country's photo, story and day buttons, and an expert star per
// day. The player picks a country and day here, and here the results of the
// day just played are shown: an expert star earned, the flight to the next
// country, a day newly opened, the circle moved to the day to play.
#include <string>

#include "engine/core/SmartPtr.h"
#include "engine/math/Point_t.h"
#include "source/scenes/SceneDelvor.h"

class DelvorPlayer;

namespace ZQ2 {
class Button;
class Image;
class GameNode;
class Label;
class Modifier;
class ModifierContainer;
class Sprite;
}  // namespace ZQ2

class SceneMap : public SceneDelvor {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;
    static ZQ2::ObjectInitializer m_ObjectInitializer;

    static constexpr int COUNTRY_COUNT = 7;
    static constexpr int DAY_COUNT = 10;
    static constexpr int SPARKLE_COUNT = 3;
    static constexpr float PLANE_SCALE = 0.6f;
    // The plane's climb from beside the site over the globe, and its landing.
    static constexpr int PLANE_FLIGHT_MS = 300;
    // The globe frame that faces each country; index 0 is before the first.
    static const int GLOBE_FRAMES[COUNTRY_COUNT + 1];

    enum eAnimState {
        STATE_IDLE = 0,
        STATE_EXPERT_STAR = 1,
        STATE_LEAVING = 2,
        STATE_ARRIVING = 3,
        STATE_NEW_DAY = 4,
        STATE_NEW_DAY_SHOWN = 5,
        STATE_CIRCLE = 6,
    };

    static bool m_bAlreadyExpert;
    static std::string m_strLevel;

    explicit SceneMap(ZQ2::AbstractProperty* data);
    ~SceneMap() override;
    SceneMap(const SceneMap&) = delete;
    SceneMap& operator=(const SceneMap&) = delete;
    static ZQ2::BaseObject* OnData(ZQ2::AbstractProperty* data);
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    void OnActivate() override;
    void OnDeactivate() override;
    void Initialize() override;

    static void OnBackClick(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);
    static void OnPlayClick(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);
    static void OnGlobeForward(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);
    static void OnGlobeBack(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);
    static void OnBookButton(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);
    static void DoStateChange(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);
    static void DoMapScreenReady(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);
    static void DoEnableButtons(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);
    static void DoStingerFinished(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);
    static void DoStartGame(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);
    static void DoSparkleFinished(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);
    static void DoPlaneFaceForward(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);
    static void DoPlaneFaceBack(ZQ2::BaseObject* scene, ZQ2::BaseObject* sender);

    void DetermineAnimationFlags();
    int DetermineAnimStateFromFlags() const;
    void OnStateChange();
    void SetupMapAnimation();
    void MapScreenReady();
    void DoReplayStageAnimation();
    void StartGame();
    void UnloadOtherCountries(int country);
    // Chains the globe's turn one country on or back under parent; without
    // a parent it runs on its own and ends at the new country's day.
    ZQ2::Modifier* RotateGlobe(bool forward, ZQ2::Modifier* parent);
    ZQ2::Modifier* SetupBookAnimation(ZQ2::Modifier* parent, int day);
    static int GetLastPlayableDay(int country);
    static void SetCountryToLastPlayableCountry();
    bool SetDayToLastPlayableDay();
    void EnableGlobeButtons(int country);
    void SetAnimating(bool animating);
    ZQ2::ModifierContainer* GetNewModifier();
    void ClearModifiers();
    bool GetShowNewDayEnabled(int country, int day) const;
    bool ShowThisDayAsExpert(int country, int day) const;
    static int GetCountryToDisplay();
    static int GetDayToDisplay();
    static bool IsLevelOpen(int country, int day);
    // Brings the play position into the campaign: country 1 to 7, day 1 to
    // that country's last.
    static void ClampPlayPosition();

    // Shows the globe, book, days, stars and circle for the displayed level.
    void ShowMap();
    void ShowGlobeFrame(int frame);
    // Moves the circle to the day (current and previous day) and shows it.
    void CircleDay(int day);
    void StartSparkle(bool start);
    void OnSparkleFinished();
    // The plane faces the way the globe turns (mirrored going back).
    void FacePlane(bool forward);
    // Where the plane waits beside the site, in the globe's pixels.
    static ZQ2::Point_t<float> PlaneParking(float globeSize);

    bool IsAnimating() const { return m_bAnimating; }
    int GetAnimState() const { return m_iAnimState; }
    void SetAnimState(int state) { m_iAnimState = state; }
    bool IsCountryChanged() const { return m_bCountryChanged; }
    bool IsDayChanged() const { return m_bDayChanged; }
    bool IsBecameExpert() const { return m_bBecameExpert; }
    bool IsNewDayOpened() const { return m_bNewDayOpened; }
    int GetGlobeFrame() const { return m_iGlobeFrame; }
    ZQ2::Button* GetDayButton(int day) const;
    ZQ2::Sprite* GetExpertStar(int day) const;
    ZQ2::Sprite* GetDayCircle() const { return m_spCircle.Get(); }
    ZQ2::Sprite* GetSpot() const { return m_spSpot.Get(); }
    ZQ2::Sprite* GetPlane() const { return m_spPlane.Get(); }
    ZQ2::ModifierContainer* GetAnimation() const { return m_spAnimation.Get(); }
    const std::string& GetRememberedPlayer() const { return m_strPlayer; }

private:
    static const char* const SECTION;
    static DelvorPlayer* Player();
    // The upper-case resource name of a country ("GREECE").
    static std::string CountryKey(int country);
    static ZQ2::Image* MapImage(const std::string& name);
    static std::string Numbered(const char* format, int n);
    static int DisplayCountry();

    void EnableButton(ZQ2::Button* button, bool enabled);
    void ShowBook(bool show);
    void ShowExpertStars();
    void ShowDayButtons();
    ZQ2::Modifier* NewDayAnimation(ZQ2::Modifier* parent);

    int m_iAnimState = STATE_IDLE;
    bool m_bShowNewDay = true;
    bool m_bCountryChanged = false;
    bool m_bDayChanged = false;
    bool m_bBecameExpert = false;
    bool m_bNewDayOpened = false;
    bool m_bAnimating = false;
    int m_iGlobeFrame = 0;
    std::string m_strPlayer;
    ZQ2::SmartPtr<ZQ2::Button> m_spBack;
    ZQ2::SmartPtr<ZQ2::Button> m_spPlay;
    ZQ2::SmartPtr<ZQ2::Button> m_spForward;
    ZQ2::SmartPtr<ZQ2::Button> m_spBackward;
    ZQ2::SmartPtr<ZQ2::Button> m_aspDays[DAY_COUNT];
    ZQ2::SmartPtr<ZQ2::Sprite> m_aspStars[DAY_COUNT];
    ZQ2::SmartPtr<ZQ2::Sprite> m_spGlobe;
    ZQ2::SmartPtr<ZQ2::Sprite> m_spSpot;
    ZQ2::SmartPtr<ZQ2::Sprite> m_spPlane;
    ZQ2::SmartPtr<ZQ2::Sprite> m_spBook;
    ZQ2::SmartPtr<ZQ2::Label> m_spCountry;
    ZQ2::SmartPtr<ZQ2::Label> m_spDescription;
    ZQ2::SmartPtr<ZQ2::Sprite> m_spCircle;
    ZQ2::SmartPtr<ZQ2::Sprite> m_spHighlight;
    ZQ2::SmartPtr<ZQ2::Sprite> m_aspSparkles[SPARKLE_COUNT];
    ZQ2::SmartPtr<ZQ2::ModifierContainer> m_spAnimation;
    ZQ2::SmartPtr<ZQ2::ModifierContainer> m_spSparkle;
    ZQ2::SmartPtr<ZQ2::ModifierContainer> m_spMusic;
};
