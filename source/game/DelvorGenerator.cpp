/*
 * Runs a food or tool maker that takes items into a queue and handles them one at a time: it plays
 * a work animation, throws the item along an arched path onto its table, then moves on.
 * GenerateItem builds a modifier chain under the level's animation container: work frames, then
 * OnPrepareToThrowItem, then the flight, then OnGeneratorFinished, with dust-cloud frames beside
 * the work frames. m_spAnimation holds that chain so ClearGenerateModifier can retire it. On the
 * cookie, DoWinLossAnimation repeats a pause and one win or lose pass until m_spAnimation is
 * cleared.
 */
#include "source/game/DelvorGenerator.h"

#include <cmath>
#include <initializer_list>
#include <string>

#include "engine/io/BasicProperties.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierDelegate.h"
#include "engine/modifier/ModifierFrame.h"
#include "engine/modifier/ModifierLocationPolygonicPath.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/ResourceLookup.h"
#include "source/game/DelvorCharacter.h"
#include "source/game/DelvorItem.h"
#include "source/scenes/DVUpgradeHandler.h"
#include "source/scenes/SceneGame.h"
#include "source/utils/Utils.h"

namespace {

const char* const kSection = "delvor";
constexpr int kImageCount = 5;
// Indexed by SetGeneratorImage; SetGeneratorState passes its state as the index for every state
// but idle, so state values and slot order must agree.
const char* const kCookieImages[kImageCount] = {"COOKIE_DEFAULT", "COOKIE_IDLE", "COOKIE_GENERATE_FOOD", "COOKIE_WIN",
                                                "COOKIE_LOSE"};
// Empty slots leave the toolmaker's current picture up, so it has no idle, win or lose picture of
// its own.
const char* const kToolmakerImages[kImageCount] = {"TOOLMAKER_DEFAULT", "", "TOOLMAKER_GENERATE_TOOLS", "", ""};
constexpr int kUpgradeCookie = 4;
constexpr int kUpgradeToolmaker = 5;
// The longest pause between two end-of-day jumps, exclusive.
constexpr int kWinLossPauseEnd = 1000;
constexpr int kDustLoops = -1;

void PlaySound(const char* name) {
    Utils::PlaySound(name, kSection);
}

// rfind with position 0 only tests for a match at the start, so "ITEM_APPLE_RED" matches
// "ITEM_APPLE" but "GREEN_ITEM_APPLE" does not; an empty list gives false.
bool StartsWithAny(const std::string& name, std::initializer_list<const char*> prefixes) {
    for (const char* prefix : prefixes)
        if (name.rfind(prefix, 0) == 0)
            return true;
    return false;
}

// A work animation that never ended would leave the item off its table
// for the rest of the day.
int AtLeastOne(int value) { return value < 1 ? 1 : value; }

}  // namespace

const ZQ2::RTTI* const DelvorGenerator::rttis[] = {&ClickObject::rtti, nullptr};
const ZQ2::RTTI DelvorGenerator::rtti("DelvorGenerator", DelvorGenerator::rttis);
ZQ2::ObjectInitializer DelvorGenerator::m_ObjectInitializer("DelvorGenerator", &DelvorGenerator::OnData);

DelvorGenerator::DelvorGenerator(float x, float y, ZQ2::Image* image, ZQ2::BaseObject* target,
                                 ZQ2::iGuiMethod::Method callback)
    : ClickObject(x, y, image, target, callback) {}

DelvorGenerator::DelvorGenerator(ZQ2::AbstractProperty* node) : ClickObject(node) {}

// Marks any running work chain obsolete, since its delegates hold this generator.
DelvorGenerator::~DelvorGenerator() { ClearGenerateModifier(); }

ZQ2::BaseObject* DelvorGenerator::OnData(ZQ2::AbstractProperty* node) { return new DelvorGenerator(node); }

bool DelvorGenerator::CanThisGeneratorCreateThisItem(DelvorItem* item) const {
    if (!item)
        return false;
    // Only the cookie and the toolmaker make anything, each from its own item-name prefixes.
    if (IsCookie())
        return StartsWithAny(item->GetName(), {"ITEM_SANDWICH", "ITEM_APPLE", "ITEM_CANTEEN"});
    if (IsToolmaker())
        return StartsWithAny(item->GetName(), {"ITEM_SIFTER", "ITEM_BRUSH", "ITEM_MEDICINE", "ITEM_BOTTLE"});
    return false;
}

DelvorItem* DelvorGenerator::GetQueuedItem(int index) const {
    if (index < 0 || index >= GetNumItemsInQueue())
        return nullptr;
    return m_Queue[index].Get();
}

// ---- images and states

void DelvorGenerator::SetGeneratorImage(int index) {
    // Picks the cookie or toolmaker name table; any other generator changes no picture but still
    // restarts at frame 0.
    const char* const* names = IsCookie() ? kCookieImages : IsToolmaker() ? kToolmakerImages : nullptr;
    // An empty name keeps the picture shown.
    if (names && index >= 0 && index < kImageCount && *names[index])
        SetImage(ZQ2::ResourceLookup::GetImage(names[index], kSection, nullptr));
    SetCurrentFrame(0);
}

void DelvorGenerator::SetGeneratorState(int state) {
    m_iGeneratorState = state;
    if (state == STATE_IDLE)
        SetGeneratorImage(IsCookie() ? IMAGE_IDLE : IMAGE_DEFAULT);
    else
        SetGeneratorImage(state);
    ClearIdleModifier();
    if (state != STATE_IDLE)
        return;
    // A cookie's idle routine starts before the picture is set back to IMAGE_DEFAULT, and that
    // reset happens on either generator.
    if (IsCookie())
        StartIdleRoutine();
    SetGeneratorImage(IMAGE_DEFAULT);
}

void DelvorGenerator::ClearGenerateModifier() {
    if (m_spAnimation)
        m_spAnimation->SetObsolete(true);
    m_spAnimation = nullptr;
}

int DelvorGenerator::GetGeneratorFrameSpeed() const {
    if (IsCookie())
        return ZQ2::BasicProperties::GetInteger("COOKIE_GENERATOR_FRAMESPEED");
    if (IsToolmaker())
        return ZQ2::BasicProperties::GetInteger("TOOLMAKER_GENERATOR_FRAMESPEED");
    return 0;
}

// Base loops from the settings plus the matching upgrade value, so a base of 3 with an upgrade
// value of 2 gives 5. Without an upgrade handler the base stands, and other generators get 0.
int DelvorGenerator::GetGeneratorNumLoops() const {
    if (!IsCookie() && !IsToolmaker())
        return 0;
    const int loops = ZQ2::BasicProperties::GetInteger(IsCookie() ? "COOKIE_GENERATOR_NUMLOOPS"
                                                                  : "TOOLMAKER_GENERATOR_NUMLOOPS");
    DVUpgradeHandler* upgrades = DVUpgradeHandler::g_Instance;
    if (!upgrades)
        return loops;
    return loops + upgrades->GetCurrentUpgradeValue(IsCookie() ? kUpgradeCookie : kUpgradeToolmaker);
}

int DelvorGenerator::GetAdjustedIdleFrameSpeed() const {
    if (IsCookie())
        return ZQ2::BasicProperties::GetInteger("TIME_COOKIE_IDLE_FRAMESPEED");
    return ClickObject::GetAdjustedIdleFrameSpeed();
}

// ---- making and throwing

void DelvorGenerator::GenerateItem(DelvorItem* item) {
    // A given item is appended to the queue. A null item means carry on with the queue head, which
    // is already queued and is not added again.
    const bool given = item != nullptr;
    if (!given) {
        if (m_Queue.empty())
            return;
        item = m_Queue[0].Get();
    }
    if (!CanThisGeneratorCreateThisItem(item))
        return;
    // While busy, a given item only waits in the queue; OnGeneratorFinished starts it later.
    if (m_iGeneratorState == STATE_GENERATING) {
        if (given)
            m_Queue.push_back(ZQ2::SmartPtr<DelvorItem>(item));
        return;
    }
    SetGeneratorState(STATE_GENERATING);
    if (given)
        m_Queue.push_back(ZQ2::SmartPtr<DelvorItem>(item));
    PlaySound(IsCookie() ? "SOUND_COOKIE_MAKES_FOOD" : "SOUND_TOOLMAKER_MAKE_TOOL");
    SceneGame* level = Level();
    if (!level || !level->GetAnimContainer())
        return;
    // One container per job, kept in m_spAnimation so ClearGenerateModifier can mark it obsolete.
    auto* container = new ZQ2::ModifierContainer(std::string(), true);
    ZQ2::AnimTree::LinkNodeUnder(level->GetAnimContainer(), container);
    m_spAnimation = container;
    // Each step is linked under the one before it: work frames, then the throw set-up, then the
    // flight, then the finish handler.
    ZQ2::Modifier* work = ZQ2::AnimTree::LinkNodeUnder(
        container,
        new ZQ2::ModifierFrame(AtLeastOne(GetGeneratorFrameSpeed()), AtLeastOne(GetGeneratorNumLoops()),
                               ZQ2::FRAME_FORWARD),
        this);
    // The dust frames hang directly under the container, beside the work frames rather than after
    // them.
    StartDustCloud(container);
    ZQ2::Modifier* prepare = ZQ2::AnimTree::LinkNodeUnder(
        work, new ZQ2::ModifierDelegate<DelvorGenerator>(this, &DelvorGenerator::OnPrepareToThrowItem));
    // Must run before the flight is built, since the flight reads m_spPath.
    GeneratePolyPath(item);
    ZQ2::Modifier* flight = ZQ2::AnimTree::LinkNodeUnder(
        prepare,
        new ZQ2::ModifierLocationPolygonicPath(m_spPath.Get(),
                                               ZQ2::BasicProperties::GetInteger("TIME_ITEM_GENERATOR_FLIGHT"), false,
                                               false, 0),
        item);
    ZQ2::AnimTree::LinkNodeUnder(flight,
                                 new ZQ2::ModifierDelegate<DelvorGenerator>(this, &DelvorGenerator::OnGeneratorFinished));
}

void DelvorGenerator::StartDustCloud(ZQ2::Modifier* container) {
    SceneGame* level = Level();
    ZQ2::Sprite* cloud = level ? level->GetCloud(GetCloudIndex()) : nullptr;
    if (!cloud)
        return;
    ZQ2::GameNode* parent = GetParent();
    const float parentX = parent ? parent->GetScreenX() : 0.0f;
    const float parentY = parent ? parent->GetScreenY() : 0.0f;
    cloud->SetX(GetX() + parentX);
    cloud->SetY(GetY() + parentY - GetHeight());
    cloud->SetCurrentFrame(0);
    cloud->SetVisible(true);
    // The cloud is relinked just after the matching table node in the game tree.
    if (ZQ2::GameNode* table = level->GetChild(IsCookie() ? "TABLE_COOKIE" : "TABLE_DOVIDI", true))
        ZQ2::GameTree::LinkNodeAfter(table, cloud);
    const int speed = ZQ2::BasicProperties::GetInteger(IsCookie() ? "COOKIE_DUST_FRAMESPEED" : "TOOLMAKER_DUST_FRAMESPEED");
    ZQ2::AnimTree::LinkNodeUnder(container, new ZQ2::ModifierFrame(speed, kDustLoops, ZQ2::FRAME_FORWARD), cloud);
}

void DelvorGenerator::HideDustCloud() {
    SceneGame* level = Level();
    if (ZQ2::Sprite* cloud = level ? level->GetCloud(GetCloudIndex()) : nullptr)
        cloud->SetVisible(false);
}

// Builds an open four-point path from the throw start to the item's current spot, with the two
// middle points raised by THROW_ARC_HEIGHT at 40% and 60% of the horizontal distance. For a
// toolmaker starting at x 100 with the item at x 250, d is 150 and the raised points sit at x 160
// and 190. The cookie measures its start from TABLE_COOKIE and steps to the left instead.
void DelvorGenerator::GeneratePolyPath(DelvorItem* item) {
    m_spPath = nullptr;
    float startX = GetX() + 0.5f * GetWidth();
    float startY = GetY() - GetHeight();
    if (IsCookie()) {
        SceneGame* level = Level();
        ZQ2::GameNode* table = level ? level->GetChild("TABLE_COOKIE", true) : nullptr;
        const float tableX = table ? table->GetX() : 0.0f;
        const float tableY = table ? table->GetY() : 0.0f;
        startX = GetX() - tableX + 0.25f * GetWidth();
        startY = GetY() - tableY - 0.75f * GetHeight();
    }
    const float itemX = item ? item->GetX() : startX;
    const float itemY = item ? item->GetY() : startY;
    const auto d = static_cast<float>(static_cast<int>(std::fabs(itemX - startX)));
    // The cook throws to the left, the toolmaker to the right.
    const float side = IsCookie() ? -1.0f : 1.0f;
    m_spPath = new ZQ2::PolygonF();
    m_spPath->SetClosed(false);
    m_spPath->Add(ZQ2::PolygonPointF(startX, startY));
    m_spPath->Add(ZQ2::PolygonPointF(startX + side * 0.4f * d, startY - THROW_ARC_HEIGHT));
    m_spPath->Add(ZQ2::PolygonPointF(startX + side * 0.6f * d, startY - THROW_ARC_HEIGHT));
    m_spPath->Add(ZQ2::PolygonPointF(itemX, itemY));
}

bool DelvorGenerator::OnPrepareToThrowItem(ZQ2::BaseObject*, ZQ2::BaseObject*) {
    DelvorItem* item = GetQueuedItem(0);
    if (!item)
        return true;
    item->SetVisible(true);
    if (m_spPath && m_spPath->GetCount() > 0)
        item->SetLocation(m_spPath->Get(0).x, m_spPath->Get(0).y);
    item->SetHighlightState(false);
    return true;
}

bool DelvorGenerator::OnGeneratorFinished(ZQ2::BaseObject*, ZQ2::BaseObject*) {
    // The SmartPtr keeps the landed item alive across the erase below.
    ZQ2::SmartPtr<DelvorItem> landed(GetQueuedItem(0));
    if (landed) {
        landed->SetVisible(true);
        landed->SetOnTable(true);
        m_Queue.erase(m_Queue.begin(), m_Queue.begin() + 1);
    }
    SetGeneratorState(STATE_IDLE);
    ClearGenerateModifier();
    // Either chains straight into the next queued item or, when the queue is empty, hides the dust
    // cloud.
    if (AreItemsToBeGenerated())
        GenerateItem(nullptr);
    else
        HideDustCloud();
    // A character waiting on this item is sent on by DoWalkFinished once the item has landed.
    auto* carrier = landed ? ZQ2::DynamicCast<DelvorCharacter>(landed->GetBoss()) : nullptr;
    if (carrier && carrier->IsWaitingForItemGeneration())
        carrier->DoWalkFinished();
    return true;
}

// ---- the end of the day

void DelvorGenerator::DoWinLossAnimation(ZQ2::Modifier* container, bool won) {
    if (!IsCookie())
        return;
    m_spAnimation = nullptr;
    ClearIdleModifier();
    SetGeneratorImage(won ? IMAGE_WIN : IMAGE_LOSE);
    // Each pass waits a pause drawn by DrawIdleDelay between 1 and kWinLossPauseEnd, then plays
    // the frames once and restarts through DoRestartWinLossAnimation.
    const int pause = DrawIdleDelay(1, kWinLossPauseEnd);
    SceneGame* level = Level();
    // The caller's container is used for the first pass; restarts pass null and get a fresh
    // container under the level's.
    if (!container) {
        if (!level || !level->GetAnimContainer())
            return;
        container = new ZQ2::ModifierContainer(std::string(), true);
        ZQ2::AnimTree::LinkNodeUnder(level->GetAnimContainer(), container);
    }
    m_spAnimation = ZQ2::AnimTree::LinkNodeUnder(container, new ZQ2::ModifierDelay(pause), this);
    ZQ2::Modifier* frames = ZQ2::AnimTree::LinkNodeUnder(
        m_spAnimation.Get(),
        new ZQ2::ModifierFrame(ZQ2::BasicProperties::GetInteger("COOKIE_WINLOSS_FRAMESPEED"), 1, ZQ2::FRAME_FORWARD),
        this);
    ZQ2::AnimTree::LinkNodeUnder(
        frames, new ZQ2::ModifierDelegate<DelvorGenerator>(this, &DelvorGenerator::DoRestartWinLossAnimation));
}

bool DelvorGenerator::DoRestartWinLossAnimation(ZQ2::BaseObject*, ZQ2::BaseObject*) {
    // A cleared m_spAnimation ends the loop, so calling EndWinLossAnimation from outside stops it
    // when the current pass ends.
    if (!m_spAnimation)
        return true;
    EndWinLossAnimation();
    SceneGame* level = Level();
    // Each pass re-reads ExceededGoal, so the picture follows the current result; a missing level
    // counts as a loss.
    DoWinLossAnimation(nullptr, level && level->ExceededGoal());
    return true;
}

void DelvorGenerator::EndWinLossAnimation() {
    SetGeneratorImage(IMAGE_DEFAULT);
    m_spAnimation = nullptr;
}
