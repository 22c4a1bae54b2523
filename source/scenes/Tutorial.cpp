#include "source/scenes/Tutorial.h"

#include <algorithm>

#include "engine/graphics/Font.h"
#include "engine/framework/MouseMessageData.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/PlayerManager.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierFunction.h"
#include "engine/core/Platform.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/ResourceLookup.h"
#include "source/game/DVClickHandler.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorMeter.h"
#include "source/game/DelvorWorker.h"
#include "source/game/Dovidi.h"
#include "source/game/Vuru.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/SceneGame.h"
#include "source/utils/Utils.h"

const ZQ2::RTTI* const Tutorial::rttis[] = {&ClickObject::rtti, nullptr};
const ZQ2::RTTI Tutorial::rtti("Tutorial", Tutorial::rttis);

namespace {

const char* const kSection = "delvor";
const char* const kNoArrow = "X";
constexpr int kOpaque = 255;
// The text keeps this far inside the panel's edge.
constexpr float kTextMargin = 18.0f;
// An arrow overlaps the panel's edge by this much, so it grows out of it.
constexpr float kArrowOverlap = 6.0f;

// Indexed by the tutorial's number; no tutorial starts at 12.
constexpr int kStartStates[Tutorial::COUNT] = {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                               13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
// The step of the note on what Dovidi carries unasked, which asks for a
// click on the bin.
constexpr int kStepThrowAway = kStartStates[Tutorial::INTRO_COUNT];

// The tutorial that follows at once when the one before has faded out.
bool LeadsStraightOn(int tutorial) {
    switch (tutorial) {
        case 0: case 1: case 2: case 3: case 5: case 6: case 10: case 12: case 13: case 14: return true;
        default: return false;
    }
}

ZQ2::Image* FindImage(const std::string& name) {
    ZQ2::Image* image = ZQ2::ResourceLookup::GetImage(name, kSection, nullptr);
    if (!image)
        ZQ2::Platform::OutputDebugStringFormat("tutorial: no picture \"%s\" in \"%s\"\n", name.c_str(), kSection);
    return image;
}

ZQ2::Font* FindFont() {
    auto* font = ZQ2::DynamicCast<ZQ2::Font>(ZQ2::ResourceLookup::GetResource("FONT_TUTORIAL", kSection));
    if (!font)
        ZQ2::Platform::OutputDebugStringFormat("tutorial: no font \"FONT_TUTORIAL\" in \"%s\"\n", kSection);
    return font;
}

DelvorHole* AsHole(ClickObject* object) { return ZQ2::DynamicCast<DelvorHole>(object); }

bool HoleShowsArtifact(const DelvorHole* hole) { return hole && hole->IsCurrentHoleLayerAnArtifact(); }

// A figure whose walk was cut short stands in its walking state with no walk left.
bool IsOnAWalk(const DelvorCharacter* figure) {
    return figure && figure->GetState() == DelvorCharacter::STATE_WALKING && figure->GetWalkModifier();
}

bool IsVuruUnderWay(const SceneGame* level) {
    const Vuru* vuru = level->GetVuru();
    return vuru && (IsOnAWalk(vuru) || vuru->IsAtWork());
}

bool IsDovidiUnderWay(const SceneGame* level) {
    const Dovidi* dovidi = level->GetDovidi();
    return dovidi && (IsOnAWalk(dovidi) || dovidi->IsWaitingForItemGeneration());
}

bool IsEatingAtHole(const DelvorWorker* worker) {
    const int activity = worker->GetActivity();
    return activity == DelvorWorker::ACTIVITY_EATING || activity == DelvorWorker::ACTIVITY_DRINKING;
}

// A worker at work where the lessons do not hold the hole back short of its find.
bool IsDiggingTowardFind(const DelvorWorker* worker) {
    const int activity = worker->GetActivity();
    if (activity != DelvorWorker::ACTIVITY_DIGGING && activity != DelvorWorker::ACTIVITY_PICKING)
        return false;
    DelvorMeter* meter = worker->GetHole()->GetMeter();
    return !meter || !meter->TutorialDoPhantomDig();
}

bool IsAWorkerAtHole(const SceneGame* level, bool (*doing)(const DelvorWorker*)) {
    for (const auto& worker : level->GetWorkers()) {
        if (worker && worker->GetHole() && worker->GetState() != DelvorCharacter::STATE_WALKING && doing(worker.Get()))
            return true;
    }
    return false;
}

}  // namespace

Tutorial::Tutorial() : ClickObject(0.0f, 0.0f, nullptr, nullptr, nullptr) { SetVisible(false); }

Tutorial::~Tutorial() = default;

int Tutorial::GetStartState(int tutorial) {
    return tutorial >= 0 && tutorial < COUNT ? kStartStates[tutorial] : -1;
}

std::string Tutorial::GetKeyPrefix(int tutorial) {
    if (tutorial <= LAST_INTRO)
        return "TUTORIAL_INTRO_" + std::to_string(tutorial + 1);
    return "TUTORIAL_CONTEXT_" + std::to_string(tutorial - LAST_INTRO);
}

std::string Tutorial::GetTextKey(int tutorial) {
    if (tutorial <= LAST_INTRO)
        return "TEXT_TUTORIAL_INTRO_" + std::to_string(tutorial + 1);
    return "TEXT_TUTORIAL_CONTEXT_" + std::to_string(tutorial - LAST_INTRO);
}

void Tutorial::Initialize(ZQ2::GameNode* level) {
    SetImage(FindImage("TUTORIAL_BACKGROUND"));
    m_spLabel = new ZQ2::Label(FindFont(), kTextMargin, kTextMargin, GetWidth() - 2.0f * kTextMargin,
                               GetHeight() - 2.0f * kTextMargin, ZQ2::TEXTWRAP_WORDWRAP);
    m_spLabel->SetAlignH(ZQ2::ALIGNH_CENTER);
    ZQ2::GameTree::LinkNodeUnder(this, m_spLabel.Get());
    m_spArrow = new ZQ2::Sprite(0.0f, 0.0f, FindImage("TUTORIAL_ARROW_N"));
    m_spArrow->SetVisible(false);
    ZQ2::GameTree::LinkNodeUnder(this, m_spArrow.Get());
    // Beside the menu button at first; each showing brings it to the front.
    ZQ2::GameNode* menu = level ? level->GetChild("Menu_Button", true) : nullptr;
    if (menu && menu->GetParent())
        ZQ2::GameTree::LinkNodeAfter(menu, this);
    else if (level)
        ZQ2::GameTree::LinkNodeUnder(level, this);
}

// Over every figure, item and balloon of the site, whatever was linked
// after it since; the dialogs are drawn over the scene as a whole.
void Tutorial::BringToFront() {
    ZQ2::GameNode* parent = GetParent();
    if (!parent || !GetNextSibling())
        return;
    // A linked node moves: it leaves its place and keeps its reference.
    ZQ2::GameTree::LinkNodeUnder(parent, this);
}

void Tutorial::SetCurTutorial(int tutorial) {
    m_iCurTutorial = tutorial;
    m_iStepState = GetStartState(tutorial);
}

void Tutorial::SetupTutorial(int tutorial) {
    SetCurTutorial(tutorial);
    m_bActive = true;
    m_iShownMs = 0;
    m_bPassed = false;
    m_bHideWhenRead = false;
    if (DelvorPlayer* player = DelvorPlayer::GetCurrent()) {
        if (tutorial > LAST_INTRO) {
            player->SetSeenTutorial(tutorial, true);
        } else if (tutorial == LAST_INTRO) {
            for (int seen = 0; seen <= LAST_INTRO; ++seen)
                player->SetSeenTutorial(seen, true);
            player->SetShownTutorialQuestion(true);
            // The lessons are kept even if the day is never finished.
            ZQ2::PlayerManager::SaveToDisk();
        }
    }
    SetupArrow(tutorial);
    // The note's picture and font may have come in after the panel was built.
    if (!GetImage())
        SetImage(FindImage("TUTORIAL_BACKGROUND"));
    if (!m_spLabel->GetFont())
        m_spLabel->SetFont(FindFont());
    m_spLabel->SetMaxWidth(GetWidth() - 2.0f * kTextMargin);
    m_spLabel->SetMaxHeight(GetHeight() - 2.0f * kTextMargin);
    m_spLabel->SetX(kTextMargin);
    m_spLabel->SetText(ZQ2::BasicProperties::GetString(GetTextKey(tutorial)));
    // Short texts stand in the middle of the note, not at its top.
    m_spLabel->Update();
    m_spLabel->SetY(std::max(kTextMargin, (GetHeight() - m_spLabel->GetHeight()) * 0.5f));
    const std::string prefix = GetKeyPrefix(tutorial);
    SetLocation(static_cast<float>(ZQ2::BasicProperties::GetInteger(prefix + "_X")),
                static_cast<float>(ZQ2::BasicProperties::GetInteger(prefix + "_Y")));
    BringToFront();
    SetVisible(true);
}

void Tutorial::SetupArrow(int tutorial) {
    std::string direction = ZQ2::BasicProperties::GetString(GetKeyPrefix(tutorial) + "_ARROW");
    if (direction.empty())
        direction = "N";
    m_bArrowShown = direction != kNoArrow;
    m_spArrow->SetVisible(m_bArrowShown);
    if (m_bArrowShown)
        PlaceArrow(direction);
}

// The arrow grows out of the panel's edge on the side its word names and
// points away from the panel.
void Tutorial::PlaceArrow(const std::string& direction) {
    m_spArrow->SetImage(FindImage("TUTORIAL_ARROW_" + direction));
    const float w = GetWidth();
    const float h = GetHeight();
    const float aw = m_spArrow->GetWidth();
    const float ah = m_spArrow->GetHeight();
    float x = (w - aw) * 0.5f;
    float y = (h - ah) * 0.5f;
    if (direction.find('N') != std::string::npos)
        y = kArrowOverlap - ah;
    if (direction.find('S') != std::string::npos)
        y = h - kArrowOverlap;
    if (direction.find('W') != std::string::npos)
        x = kArrowOverlap - aw;
    if (direction.find('E') != std::string::npos)
        x = w - kArrowOverlap;
    m_spArrow->SetLocation(x, y);
}

void Tutorial::ShowTutorial(int tutorial) {
    if (GetStartState(tutorial) < 0)
        return;
    SetupTutorial(tutorial);
    Utils::PlaySound("SOUND_TUTORIAL_POPUP", kSection);
    m_iPhase = PHASE_FADING_IN;
    Fade(0, kOpaque);
}

void Tutorial::HideTutorial() {
    m_bHideWhenRead = false;
    if (m_iPhase == PHASE_HIDDEN || m_iPhase == PHASE_FADING_OUT)
        return;
    Utils::PlaySound("SOUND_TUTORIAL_CLOSE", kSection);
    m_iPhase = PHASE_FADING_OUT;
    Fade(kOpaque, 0);
}

void Tutorial::HideWhenRead() {
    const bool up = m_iPhase == PHASE_FADING_IN || m_iPhase == PHASE_SHOWN;
    if (up && !m_bPassed && !IsRead()) {
        m_bHideWhenRead = true;
        return;
    }
    HideTutorial();
}

int Tutorial::GetReadingMs() const {
    const int characters = m_spLabel ? m_spLabel->GetText().Length() : 0;
    return characters * 1000 / READING_CHARS_PER_SECOND;
}

// The reading time runs while the note is up, not under the menu.
void Tutorial::Tick(int deltaMs) {
    SceneGame* level = SceneGame::GetCurrentLevel();
    if (m_iPhase != PHASE_SHOWN || (level && level->IsGamePaused()))
        return;
    m_iShownMs += deltaMs;
    if (m_bHideWhenRead && IsRead())
        HideTutorial();
}

// The panel, its text and its arrow fade together; the panel's own chain
// reports the end.
void Tutorial::Fade(int from, int to) {
    RemoveAllModifiers();
    m_spLabel->RemoveAllModifiers();
    m_spArrow->RemoveAllModifiers();
    const int ms = ZQ2::BasicProperties::GetInteger("TUTORIAL_TIME_FADE");
    for (ZQ2::Sprite* part : {static_cast<ZQ2::Sprite*>(m_spLabel.Get()), m_spArrow.Get()}) {
        part->SetAlpha(from);
        part->AddModifier(new ZQ2::ModifierAlpha(from, to, ms));
    }
    SetAlpha(from);
    AddModifier(Utils::Blocking(new ZQ2::ModifierAlpha(from, to, ms)));
    AddModifier(new ZQ2::ModifierFunction(this, &Tutorial::OnAnimationFinished, std::string()));
}

void Tutorial::OnAnimationFinished(ZQ2::BaseObject* tutorial, ZQ2::BaseObject*) {
    auto* self = ZQ2::DynamicCast<Tutorial>(tutorial);
    if (!self)
        return;
    if (self->m_iPhase == PHASE_FADING_IN)
        self->OnFadeInFinished();
    else if (self->m_iPhase == PHASE_FADING_OUT)
        self->OnFadeOutFinished();
}

void Tutorial::OnFadeInFinished() {
    m_iPhase = PHASE_SHOWN;
    // The site stands still while a lesson of a later day is read.
    SceneGame* level = SceneGame::GetCurrentLevel();
    if (IsContext() && level)
        level->HoldSite(true);
}

void Tutorial::OnFadeOutFinished() {
    m_iPhase = PHASE_HIDDEN;
    SetVisible(false);
    const int finished = m_iCurTutorial;
    if (IsContext()) {
        m_bActive = false;
        return;
    }
    SceneGame* level = SceneGame::GetCurrentLevel();
    if (LeadsStraightOn(finished)) {
        ShowTutorial(finished + 1);
    } else if (finished == 8 && level && level->TutorialIsHoleWithArtifact()) {
        ShowTutorial(9);
    }
}

bool Tutorial::OnMouseLeftUp(const ZQ2::MouseMessageData& m) {
    SceneGame* level = SceneGame::GetCurrentLevel();
    if (!level || !IsVisible() || !Sprite::IsInside(m.GetX(), m.GetY()))
        return false;
    if (level->IsGamePaused())
        return false;
    // A worker let go over the note goes back to his place.
    if (level->GetWorkerToDrag()) {
        level->SetWorkerToDrag(nullptr);
        return true;
    }
    if (ShouldEatClick())
        return true;
    return ProcessClick();
}

bool Tutorial::ProcessClick() {
    if (m_iPhase == PHASE_SHOWN && AdvanceStateIfTutorialAllowsClick(nullptr)) {
        HideTutorial();
        return true;
    }
    return m_bActive;
}

// The router's own reading: a click the lesson takes is the order the site carries out.
ClickObject* Tutorial::ClickTarget(ClickObject* object) {
    ClickObject* hole = DVClickHandler::OrderedHole(object);
    return hole ? hole : object;
}

// The steps that end with the click they ask for; from 17 on a click
// anywhere closes the panel.
bool Tutorial::StepHidesPanel(int step) {
    return step == 7 || step == 8 || step == 10 || step == 12 || step == 13 || step >= 16;
}

bool Tutorial::StepAllows(int step, ClickObject* target) const {
    SceneGame* level = SceneGame::GetCurrentLevel();
    DelvorWorker* dragged = level ? level->GetWorkerToDrag() : nullptr;
    DelvorHole* hole = AsHole(target);
    switch (step) {
        // The notes that are only read: a click on the note, nothing on the site.
        case 1: case 2: case 3: case 9: case 14: case 15: return target == nullptr;
        case 17: return true;
        case 4: return hole && dragged && hole->CanAddWorker(dragged);
        // Steps 5 and 10 send Vuru, who goes only where the hole calls her:
        // not while workers still stand at it, nor where she is or is going.
        case 5: return hole && !dragged && hole->GetHoleState() == DelvorHole::HOLE_SURVEY && hole->ShouldVuruRespond();
        case 6: return hole && dragged && hole->GetNumWorkers() == 0 && hole->CanAddWorker(dragged);
        case 7: {
            Dovidi* dovidi = level ? level->GetDovidi() : nullptr;
            return target && target->IsItem() && target->GetName().find("ITEM_APPLE") != std::string::npos && dovidi &&
                   dovidi->GetNumItems() == 0;
        }
        case 8: {
            if (!hole || hole->GetNumWorkers() != 1)
                return false;
            for (int slot = 0; slot < DelvorHole::SLOT_COUNT; ++slot) {
                DelvorWorker* worker = hole->GetWorkerAtHoleLocation(slot);
                if (worker && worker->GetSubRequest() == DelvorWorker::SUB_APPLE)
                    return true;
            }
            return false;
        }
        case 10: return !dragged && HoleShowsArtifact(hole) && hole->ShouldVuruRespond();
        case 11: case 12: {
            if (!target || !target->IsItem())
                return false;
            const std::string& name = target->GetName();
            if (name != "ITEM_SIFTER" && name != "ITEM_BRUSH")
                return false;
            // Each tool once: the one already carried is not asked for again.
            std::string chosen;
            if (level)
                level->TutorialGetItemChosen(chosen);
            return chosen != name;
        }
        case 13: return !dragged && HoleShowsArtifact(hole) && level && level->IsVuruAtHole(hole);
        case 16: return hole && dragged && hole->GetNumWorkers() == 1 && hole->CanAddWorker(dragged);
        // Dovidi carries what nobody asked for: the bin takes it, or the note is clicked.
        case kStepThrowAway: return target == nullptr || target->IsBin();
        // A lesson of a later moment holds the site until its note is clicked.
        default: return step >= 18 && step <= 23 && target == nullptr;
    }
}

bool Tutorial::IsAwaitedOnItsWay() const {
    const SceneGame* level = SceneGame::GetCurrentLevel();
    if (!level)
        return false;
    switch (m_iCurTutorial) {
        // The survey, and the walk to the find and the notes there.
        case 4: case 9: return IsVuruUnderWay(level);
        // The meal on its way or eaten.
        case 7: return IsDovidiUnderWay(level) || IsAWorkerAtHole(level, IsEatingAtHole);
        // The fed digger digs on to the find.
        case 8:
            return IsAWorkerAtHole(level, IsDiggingTowardFind) || IsAWorkerAtHole(level, IsEatingAtHole) ||
                   IsDovidiUnderWay(level);
        // The tools on their way to Vuru.
        case 11: return IsDovidiUnderWay(level);
        // Every other note leads straight on to the next, or waits with its note up.
        default: return false;
    }
}

bool Tutorial::IsStalled() const {
    return m_bActive && !IsContext() && m_iPhase == PHASE_HIDDEN && !IsAwaitedOnItsWay();
}

void Tutorial::ShowAgainIfStalled() {
    if (IsStalled())
        ShowTutorial(m_iCurTutorial);
}

bool Tutorial::WouldAllowClick(ClickObject* object) const {
    if (!m_bActive || m_iPhase != PHASE_SHOWN || !object)
        return false;
    return StepAllows(m_iStepState, ClickTarget(object));
}

bool Tutorial::AdvanceStateIfTutorialAllowsClick(ClickObject* object) {
    if (!m_bActive)
        return true;
    if (m_iPhase != PHASE_SHOWN)
        return false;
    const int step = m_iStepState;
    if (!StepAllows(step, ClickTarget(object)))
        return false;
    m_bPassed = true;
    if (step == LAST_STEP_OF_INTRO) {
        m_bActive = false;
        HideTutorial();
        return true;
    }
    if (step >= 18) {
        if (SceneGame* level = SceneGame::GetCurrentLevel())
            level->HoldSite(false);
    }
    ++m_iStepState;
    if (StepHidesPanel(step))
        HideTutorial();
    return true;
}
