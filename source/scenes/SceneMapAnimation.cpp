// The globe map's animations: what the day just played calls for, the
// globe's turn between countries and the steps between them.
#include "source/scenes/SceneMap.h"

#include <algorithm>

#include "engine/io/BasicProperties.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierFrame.h"
#include "engine/modifier/ModifierFunction.h"
#include "engine/modifier/ModifierLocationLine.h"
#include "engine/modifier/ModifierVisible.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/Sprite.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/ModifierFadeCircle.h"
#include "source/scenes/ModifierGlobeRotate.h"

using namespace ZQ2;

// ---- flags and states

void SceneMap::DetermineAnimationFlags() {
    // Compares the previous position with the current one. Example: previous (2, 10) and current
    // (3, 1) set both flags; previous (2, 4) and current (2, 5) set only the day flag; a negative
    // previous day, from the menu, sets neither.
    const int prevCountry = DelvorMain::m_nPrevCountry;
    const int prevDay = DelvorMain::m_nPrevDay;
    m_bDayChanged = prevDay >= 1 && prevDay != DelvorMain::m_nCurDay;
    m_bCountryChanged = prevDay >= 0 && prevCountry >= 1 && prevCountry != DelvorMain::m_nCurCountry;
    const bool changed = m_bDayChanged || m_bCountryChanged;
    const DelvorPlayer* player = Player();
    // Expert counts as newly earned only when the position moved, StartGame found the player not
    // yet expert, and the player is now expert at the day left.
    m_bBecameExpert = changed && !m_bAlreadyExpert && player && player->IsExpertAtLevel(prevCountry, prevDay);
    // A current level whose money total is exactly 0 counts as newly opened; m_bShowNewDay then
    // hides it until the new-day steps show it.
    const bool opened =
        changed && player && player->GetMoneyTotal(DelvorMain::m_nCurCountry, DelvorMain::m_nCurDay) == 0;
    m_bNewDayOpened = opened;
    m_bShowNewDay = !opened;
}

// Precedence runs expert star, then leaving the country, then new day, then circle. OnStateChange
// clears the expert, country and new-day flags as their steps end, so calling this again gives the
// next state.
int SceneMap::DetermineAnimStateFromFlags() const {
    if (m_bBecameExpert)
        return STATE_EXPERT_STAR;
    if (m_bCountryChanged)
        return STATE_LEAVING;
    if (m_bNewDayOpened)
        return STATE_NEW_DAY;
    if (m_bDayChanged)
        return STATE_CIRCLE;
    return STATE_IDLE;
}

void SceneMap::OnStateChange() {
    // Each DoStateChange step in a chain lands here. The order of those steps must match the order
    // of the states, since each case picks the next one.
    switch (m_iAnimState) {
        case STATE_EXPERT_STAR:
            // Shown at frame 0 so the ModifierFrame chained after this step plays the star from
            // the start.
            if (Sprite* star = GetExpertStar(DelvorMain::m_nPrevDay)) {
                star->SetCurrentFrame(0);
                star->SetVisible(true);
            }
            // From here on, ShowThisDayAsExpert returns true for this day too.
            m_bAlreadyExpert = true;
            m_bBecameExpert = false;
            m_iAnimState = DetermineAnimStateFromFlags();
            break;
        case STATE_LEAVING:
            if (m_spSpot)
                m_spSpot->SetVisible(false);
            ShowBook(false);
            if (m_spCircle)
                m_spCircle->SetVisible(false);
            // A fixed next state: the globe turn sits between this step and the landing step.
            m_iAnimState = STATE_ARRIVING;
            break;
        case STATE_ARRIVING:
            // Clearing the country flag lets the recomputed state move past leaving; ShowMap then
            // draws the arrived country with spot and plane shown.
            m_bCountryChanged = false;
            ShowMap();
            if (m_spSpot)
                m_spSpot->SetVisible(true);
            if (m_spPlane)
                m_spPlane->SetVisible(true);
            m_iAnimState = DetermineAnimStateFromFlags();
            break;
        case STATE_NEW_DAY:
            if (Button* button = GetDayButton(DelvorMain::m_nCurDay)) {
                // One highlight sprite is made once and moved under whichever day button opens
                // next.
                if (!m_spHighlight) {
                    m_spHighlight = new Sprite(0.0f, 0.0f, button->GetImage());
                    GameTree::LinkNodeUnder(button, m_spHighlight.Get());
                } else if (m_spHighlight->GetParent() != button) {
                    GameTree::LinkNodeUnder(button, m_spHighlight.Get());
                }
                m_spHighlight->SetImage(button->GetImage());
                // Frame 2 of the button's own image fades from alpha 0 to 255 over
                // TIME_MAP_NEWDAY_FADE.
                m_spHighlight->SetCurrentFrame(2);
                m_spHighlight->SetAlpha(0);
                m_spHighlight->SetVisible(true);
                m_spHighlight->AddModifier(
                    new ModifierAlpha(0, 255, BasicProperties::GetInteger("TIME_MAP_NEWDAY_FADE")));
            }
            m_iAnimState = STATE_NEW_DAY_SHOWN;
            break;
        case STATE_NEW_DAY_SHOWN:
            // Ends the new day: m_bShowNewDay true lets its button show, the highlight is hidden,
            // and the book and day buttons are redrawn.
            m_bNewDayOpened = false;
            m_bShowNewDay = true;
            if (m_spHighlight)
                m_spHighlight->SetVisible(false);
            ShowBook(true);
            ShowDayButtons();
            m_iAnimState = DetermineAnimStateFromFlags();
            break;
        case STATE_CIRCLE:
            // Puts the circle on the current day, fully opaque at frame 0; this state always ends
            // at idle.
            CircleDay(DelvorMain::m_nCurDay);
            if (m_spCircle) {
                m_spCircle->SetCurrentFrame(0);
                m_spCircle->SetAlpha(255);
            }
            m_iAnimState = STATE_IDLE;
            break;
        default:
            break;
    }
}

void SceneMap::DoStateChange(BaseObject* scene, BaseObject*) {
    if (auto* self = DynamicCast<SceneMap>(scene))
        self->OnStateChange();
}

// ---- the animation of the day just played

void SceneMap::SetupMapAnimation() {
    // A negative previous day means the map was reached from the menu rather than from a played
    // day. In that case no expert star is shown and the position is chosen here.
    const bool fromMenu = DelvorMain::m_nPrevDay < 0;
    if (fromMenu)
        m_bAlreadyExpert = true;
    DetermineAnimationFlags();
    // Drawn once for the position as it stands, before any position change below.
    ShowMap();
    ClearModifiers();
    const bool changed = m_bDayChanged || m_bCountryChanged;
    // Replay is switched off when arriving from the menu or when the position moved. An unchanged
    // position keeps it, and MapScreenReady then restarts the same day.
    if (fromMenu || changed)
        DelvorMain::SetReplayStage(false);
    if (fromMenu) {
        const DelvorPlayer* player = Player();
        // A player who has beaten the game starts at country 1, day 1; otherwise at the last open
        // country and its last open day.
        if (player && player->HasBeatenGame()) {
            DelvorMain::m_nCurCountry = 1;
            DelvorMain::m_nCurDay = 1;
        } else {
            SetCountryToLastPlayableCountry();
            SetDayToLastPlayableDay();
        }
        ShowMap();
        MapScreenReady();
        return;
    }
    if (!changed) {
        MapScreenReady();
        return;
    }
    m_iAnimState = DetermineAnimStateFromFlags();
    ModifierContainer* container = GetNewModifier();
    // The chain starts with a zero delay so every optional step can hang under one parent; step
    // always points at the last link.
    Modifier* step = container->LinkNode(new ModifierDelay(0), this);
    if (m_bBecameExpert) {
        // The state step shows the star, then the star's frames play under it.
        step = AnimTree::LinkNodeUnder(step, new ModifierFunction(this, &SceneMap::DoStateChange, std::string()));
        if (Sprite* star = GetExpertStar(DelvorMain::m_nPrevDay))
            step = AnimTree::LinkNodeUnder(
                step, new ModifierFrame(BasicProperties::GetInteger("TIME_MAP_EXPERT_STAR_FRAMERATE"), 1, FRAME_FORWARD),
                star);
    }
    const bool countryChanged = m_bCountryChanged;
    // The turn goes forward when the current country is higher than the one left.
    if (countryChanged)
        step = RotateGlobe(DelvorMain::m_nCurCountry > DelvorMain::m_nPrevCountry, step);
    if (m_bNewDayOpened)
        step = NewDayAnimation(step);
    // The circle step gets true only when the country stayed the same; DoMapScreenReady follows
    // it.
    step = AnimTree::LinkNodeUnder(step, new ModifierFadeCircle(this, DelvorMain::m_nCurDay, !countryChanged));
    AnimTree::LinkNodeUnder(step, new ModifierFunction(this, &SceneMap::DoMapScreenReady, std::string()));
    // Buttons stay locked until DoMapScreenReady runs at the end of the chain.
    SetAnimating(true);
}

Modifier* SceneMap::NewDayAnimation(Modifier* parent) {
    // Two state steps around a TIME_MAP_NEWDAY_CIRCLE delay: the first makes and fades the
    // highlight (STATE_NEW_DAY), and the second ends it (STATE_NEW_DAY_SHOWN).
    Modifier* step = AnimTree::LinkNodeUnder(parent, new ModifierFunction(this, &SceneMap::DoStateChange, std::string()));
    step = AnimTree::LinkNodeUnder(step, new ModifierDelay(BasicProperties::GetInteger("TIME_MAP_NEWDAY_CIRCLE")));
    // The highlight is made by the step before; the fade finds it by the scene.
    step = AnimTree::LinkNodeUnder(step, new ModifierFunction(this, &SceneMap::DoStateChange, std::string()));
    return step;
}

void SceneMap::MapScreenReady() {
    // With replay set, the buttons stay locked and the game restarts after a delay.
    if (DelvorMain::ShouldReplayStage()) {
        DoReplayStageAnimation();
        return;
    }
    SetAnimating(false);
    // From now on, ShowThisDayAsExpert returns true for every day.
    m_bAlreadyExpert = true;
}

void SceneMap::DoMapScreenReady(BaseObject* scene, BaseObject*) {
    if (auto* self = DynamicCast<SceneMap>(scene))
        self->MapScreenReady();
}

void SceneMap::DoReplayStageAnimation() {
    // Locks the buttons and stops the sparkles, then waits TIME_MAP_SCENE_REPLAY_STAGE before
    // StartGame.
    SetAnimating(true);
    StartSparkle(false);
    ModifierContainer* container = GetNewModifier();
    Modifier* delay =
        container->LinkNode(new ModifierDelay(BasicProperties::GetInteger("TIME_MAP_SCENE_REPLAY_STAGE")), this);
    AnimTree::LinkNodeUnder(delay, new ModifierFunction(this, &SceneMap::DoStartGame, std::string()));
}

void SceneMap::DoStartGame(BaseObject* scene, BaseObject*) {
    if (auto* self = DynamicCast<SceneMap>(scene))
        self->StartGame();
}

// ---- the globe

Modifier* SceneMap::RotateGlobe(bool forward, Modifier* parent) {
    // Without a parent the turn comes from an arrow click: the map is redrawn, a new chain is
    // started, the state is set to leaving and the flags are recomputed.
    const bool alone = parent == nullptr;
    if (alone) {
        ShowMap();
        parent = GetNewModifier()->LinkNode(new ModifierDelay(0), this);
        m_iAnimState = STATE_LEAVING;
        DetermineAnimationFlags();
    }
    // Only a turn on its own passes real countries, e.g. forward from 3 gives from 3 and to 4; a
    // chained turn passes -1 for both.
    const int from = alone ? DelvorMain::m_nCurCountry : -1;
    const int to = alone ? DelvorMain::m_nCurCountry + (forward ? 1 : -1) : -1;
    Modifier* step = AnimTree::LinkNodeUnder(parent, new ModifierFunction(this, &SceneMap::DoStateChange, std::string()));
    // The plane turns to the way it flies, climbs over the globe while the
    // globe turns beneath it, and lands beside the new site.
    const float size = m_spGlobe ? m_spGlobe->GetWidth() : 0.0f;
    const Point_t<float> parked = PlaneParking(size);
    const Point_t<float> aloft{size * 0.5f, size * 0.12f};
    if (m_spPlane) {
        step = AnimTree::LinkNodeUnder(
            step, new ModifierFunction(this, forward ? &SceneMap::DoPlaneFaceForward : &SceneMap::DoPlaneFaceBack,
                                       std::string()));
        step = AnimTree::LinkNodeUnder(step, new ModifierLocationLine(parked.x, parked.y, aloft.x, aloft.y, PLANE_FLIGHT_MS, true),
                                       m_spPlane.Get());
    }
    // The globe turns between the climb and the landing; the state steps around this group hide
    // the book first and show the new country last.
    step = AnimTree::LinkNodeUnder(step, new ModifierGlobeRotate(this, forward, from, to));
    if (m_spPlane)
        step = AnimTree::LinkNodeUnder(step, new ModifierLocationLine(aloft.x, aloft.y, parked.x, parked.y, PLANE_FLIGHT_MS, true),
                                       m_spPlane.Get());
    step = AnimTree::LinkNodeUnder(step, new ModifierFunction(this, &SceneMap::DoStateChange, std::string()));
    if (!alone)
        return step;
    // A country finished to its last day starts again at day 1.
    const int target = std::clamp(to, 1, COUNTRY_COUNT);
    int day = GetLastPlayableDay(target);
    if (day == DelvorMain::GetMaxDayForCountry(target))
        day = 1;
    step = AnimTree::LinkNodeUnder(step, new ModifierFadeCircle(this, day, true));
    // Ends by unlocking the buttons, which also recomputes the globe arrows.
    return AnimTree::LinkNodeUnder(step, new ModifierFunction(this, &SceneMap::DoEnableButtons, std::string()));
}

// Beside the globe's centre: 46 pixels right of it and 44 above it.
Point_t<float> SceneMap::PlaneParking(float globeSize) { return {globeSize * 0.5f + 46.0f, globeSize * 0.5f - 44.0f}; }

void SceneMap::FacePlane(bool forward) {
    if (!m_spPlane)
        return;
    // A negative x scale mirrors the plane for a backward turn; the plane is shown here too, since
    // it starts hidden.
    m_spPlane->SetScaleX(forward ? PLANE_SCALE : -PLANE_SCALE);
    m_spPlane->SetVisible(true);
}

void SceneMap::DoPlaneFaceForward(BaseObject* scene, BaseObject*) {
    if (auto* self = DynamicCast<SceneMap>(scene))
        self->FacePlane(true);
}

void SceneMap::DoPlaneFaceBack(BaseObject* scene, BaseObject*) {
    if (auto* self = DynamicCast<SceneMap>(scene))
        self->FacePlane(false);
}

void SceneMap::ShowGlobeFrame(int frame) {
    // Clamped to 0 through the last country's entry, and remembered even without a globe sprite.
    // The GLOBE_SPIN image of that frame replaces the globe's picture only when found.
    m_iGlobeFrame = std::clamp(frame, 0, GLOBE_FRAMES[COUNTRY_COUNT]);
    if (!m_spGlobe)
        return;
    if (Image* image = MapImage(Numbered("GLOBE_SPIN_%02d", m_iGlobeFrame)))
        m_spGlobe->SetImage(image);
}

void SceneMap::DoEnableButtons(BaseObject* scene, BaseObject*) {
    if (auto* self = DynamicCast<SceneMap>(scene))
        self->SetAnimating(false);
}

void SceneMap::OnGlobeForward(BaseObject* scene, BaseObject*) {
    auto* self = DynamicCast<SceneMap>(scene);
    // The same tests as EnableGlobeButtons, so a click that arrives while the arrow should be off
    // does nothing.
    if (!self || self->m_bAnimating || DelvorMain::m_nCurCountry >= COUNTRY_COUNT ||
        !IsLevelOpen(DelvorMain::m_nCurCountry + 1, 1))
        return;
    self->SetAnimating(true);
    // The running map chain is cleared before the turn starts its own.
    self->ClearModifiers();
    self->RotateGlobe(true, nullptr);
}

void SceneMap::OnGlobeBack(BaseObject* scene, BaseObject*) {
    auto* self = DynamicCast<SceneMap>(scene);
    if (!self || self->m_bAnimating || DelvorMain::m_nCurCountry <= 1 || !IsLevelOpen(DelvorMain::m_nCurCountry - 1, 1))
        return;
    self->SetAnimating(true);
    self->ClearModifiers();
    self->RotateGlobe(false, nullptr);
}
