// The level scene: its services to the site: directing the characters,
// holes, the hourglass and the site's set-up and clean-up.
#include "source/scenes/SceneGame.h"

#include "engine/core/Random.h"
#include "engine/io/BasicProperties.h"
#include "engine/sound/SoundManager.h"
#include "engine/sprite/Button.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/ResourceLookup.h"
#include "engine/sprite/GameTree.h"
#include "source/game/DelvorClock.h"
#include "source/game/DelvorItem.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorWorker.h"
#include "source/game/HourglassButton.h"
#include "source/game/Dovidi.h"
#include "source/game/Vuru.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/DVUpgradeHandler.h"
#include "source/scenes/LevelEffects.h"
#include "source/utils/Utils.h"

// ---- the site's characters

void SceneGame::SetCharacters(Vuru* vuru, Dovidi* dovidi, ClickObject* villain) {
    // The three are kept for the queries below; a null villain makes HasMedicine false, so the
    // medicine is hidden from the Dovidi table.
    m_spVuru = vuru;
    m_spDovidi = dovidi;
    m_spVuvivedod = villain;
}

void SceneGame::SetVuvivedodChanceDeedWeight(int kind, int weight) {
    // Only kinds 0 to 3 exist: any other kind is ignored here and reads back as 0 from the getter;
    // kinds 2 and 3 also decide HasMedicine.
    if (kind >= 0 && kind < 4)
        m_Vars.aiDeedWeights[kind] = weight;
}

int SceneGame::GetVuvivedodChanceDeedWeight(int kind) const {
    return kind >= 0 && kind < 4 ? m_Vars.aiDeedWeights[kind] : 0;
}

void SceneGame::PlaySound(const char* name) {
    // Every sound the level plays by name is looked up in the "delvor" section.
    Utils::PlaySound(name, "delvor");
}
// ---- directing the characters

int SceneGame::GetDestType(ClickObject* target, ClickObject* character) const {
    // The result picks which of the target's action spots GetActionDest returns: a target that is
    // no hole, a null character, or a worker at a hole whose GetFreeDigSpot is below 0 all get
    // spot 0.
    auto* hole = ZQ2::DynamicCast<DelvorHole>(target);
    if (!hole || !character)
        return 0;
    // Vuru is tested before DelvorBoss, so she gets spot 5 even if she is a boss too.
    if (ZQ2::DynamicCast<Vuru>(character))
        return 5;
    if (ZQ2::DynamicCast<DelvorBoss>(character))
        return 2;
    // A worker walks to the dig spot he is given there, the first free one,
    // as a dropped worker is placed on it.
    if (ZQ2::DynamicCast<DelvorWorker>(character))
        return std::max(hole->GetFreeDigSpot(), 0);
    return 0;
}

void SceneGame::DoAction(ClickObject* target, ClickObject* character) {
    auto* figure = ZQ2::DynamicCast<DelvorCharacter>(character);
    if (!figure || !target)
        return;
    // The figure walks from its foot point to the target's action spot, on a route the path finder
    // builds with the figure's own action direction; Walk gets that route together with the
    // target.
    const ZQ2::Point_t<float> spot = target->GetActionDest(GetDestType(target, character));
    int dx = 0;
    int dy = 0;
    figure->GetActionDirection(dx, dy);
    // FindPath fills the route through this pointer; it starts null.
    DVNode* route = nullptr;
    m_PathFinder.FindPath(figure->GetFootPoint(), spot, dx, dy, &route);
    figure->Walk(route, target);
}

bool SceneGame::IsVuruAtHole(ClickObject* hole) const {
    return hole && m_spVuru && m_spVuru->GetCurrentHole() == hole;
}

bool SceneGame::IsVuruGoingToHole(ClickObject* hole) const {
    if (!hole || !m_spVuru)
        return false;
    // Vuru counts as going to the hole if it is her next destination or anywhere further down her
    // queued stack.
    if (m_spVuru->IsNextDestination(hole))
        return true;
    const auto& stack = m_spVuru->GetStack();
    return std::find(stack.begin(), stack.end(), hole) != stack.end();
}

// A Vuru state of 100 or more is read as curing a digger; without Vuru the answer is false.
bool SceneGame::IsVuruCuringDigger() const { return m_spVuru && m_spVuru->GetVuruState() >= 100; }

bool SceneGame::IsVuruDoneWithTasks() const {
    // With no Vuru the day need not wait for her; otherwise she must not be walking, and her own
    // state must be 0 or below or she must be waiting in vain.
    return !m_spVuru || (m_spVuru->GetState() != DelvorCharacter::STATE_WALKING &&
                         (m_spVuru->GetVuruState() <= 0 || m_spVuru->IsWaitingInVain()));
}

// ---- holes

DelvorHole* SceneGame::GetHole(int n, bool all) const {
    // Holes are children named HOLE1 to HOLE<MAX_HOLES>, so n = 3 looks for "HOLE3"; any n outside
    // that range gives null.
    if (n < 1 || n > MAX_HOLES)
        return nullptr;
    const std::string name = "HOLE" + std::to_string(n);
    // GetChild is not const, hence the cast.
    auto* hole = ZQ2::DynamicCast<DelvorHole>(const_cast<SceneGame*>(this)->GetChild(name, true));
    // Unless all is set, a hole whose start state is -1 counts as absent, so every loop in this
    // file that passes false skips it.
    if (!hole || (!all && hole->GetStartState() == -1))
        return nullptr;
    return hole;
}

int SceneGame::GetNumHoles() const {
    int count = 0;
    // This counts the holes present, not the highest number: with only HOLE1 and HOLE3 the count
    // is 2.
    for (int n = 1; n <= MAX_HOLES; ++n)
        if (GetHole(n, false))
            ++count;
    return count;
}

int SceneGame::GetRandomHole() const {
    const int holes = GetNumHoles();
    // With no active hole the answer is 1; otherwise GetInt is given the range from 1 to the count
    // plus one.
    return holes < 1 ? 1 : ZQ2::Random::Instance()->GetInt(1, holes + 1);
}

bool SceneGame::AreAllHolesFinished() const {
    for (int n = 1; n <= MAX_HOLES; ++n) {
        DelvorHole* hole = GetHole(n, false);
        // Every active hole must be in state 103; with no active hole at all the answer is true.
        if (hole && hole->GetState() != 103)
            return false;
    }
    return true;
}

bool SceneGame::IsHoleThatNeedsWorker(DelvorWorker* worker) const {
    for (int n = 1; n <= MAX_HOLES; ++n) {
        DelvorHole* hole = GetHole(n, false);
        // True as soon as one active hole would accept this worker.
        if (hole && hole->CanAddWorker(worker))
            return true;
    }
    return false;
}

void SceneGame::GetHoleWorkerNeeds(bool& digger, bool& picker) const {
    // Both flags start false and are ORed over every active hole, so each is true when at least
    // one hole has that need.
    digger = false;
    picker = false;
    for (int n = 1; n <= MAX_HOLES; ++n) {
        DelvorHole* hole = GetHole(n, false);
        if (!hole)
            continue;
        digger = digger || hole->NeedDiggerAtHole();
        picker = picker || hole->NeedPickerAtHole();
    }
}

// Takes the current needs as the baseline, so the next ResetWorkerPatienceBasedOnHoleNeeds reacts
// only to needs that appear after this call.
void SceneGame::ResetWorkerPrevNeeds() { GetHoleWorkerNeeds(m_bPrevNeedDigger, m_bPrevNeedPicker); }

void SceneGame::ResetWorkerPatienceBasedOnHoleNeeds() {
    bool digger = false;
    bool picker = false;
    GetHoleWorkerNeeds(digger, picker);
    // Only a need absent before and present now counts: with digger false before and true now, and
    // picker true both times, every worker gets ChangeMood(true, false).
    const bool newDigger = digger && !m_bPrevNeedDigger;
    const bool newPicker = picker && !m_bPrevNeedPicker;
    if (newDigger || newPicker)
        for (const auto& worker : m_Workers)
            worker->ChangeMood(newDigger, newPicker);
    // The current needs become the baseline for the next call, whether or not any worker was told.
    m_bPrevNeedDigger = digger;
    m_bPrevNeedPicker = picker;
}

int SceneGame::GetImpatienceTime() const {
    // A level value other than 0 overrides the global property; 0 falls back to the property.
    if (m_Vars.iTimeUntilImpatient != 0)
        return m_Vars.iTimeUntilImpatient;
    return ZQ2::BasicProperties::GetInteger("TIME_UNTIL_DIGGER_IMPATIENT");
}

// ---- the hourglass and time

void SceneGame::SetHourglass() {
    ZQ2::GameNode* table = GetChild("TABLE_VURU", true);
    // The button is looked for only under TABLE_VURU; without it the pointer is null and
    // ShowHourglass returns at once.
    m_pHourglassButton = table ? ZQ2::DynamicCast<ZQ2::Button>(table->GetChild("BUTTON_HOURGLASS", true)) : nullptr;
    if (!m_pHourglassButton)
        return;
    // Presses go to OnUseHourglass with this scene as the target.
    m_pHourglassButton->SetTargetAndMethod(this, &SceneGame::OnUseHourglass);
    m_pHourglassButton->SetEnabled(IsGameRunning());
}

void SceneGame::ShowHourglass() {
    if (!m_pHourglassButton)
        return;
    DVUpgradeHandler* upgrades = DVUpgradeHandler::g_Instance;
    // Ownership and an hourglass already in use on the clock decide visibility and enabling below.
    const bool owned = upgrades && upgrades->IsHourGlass();
    const bool running = m_pClock && m_pClock->IsHourglassInUse();
    // The last hourglass turned by a press stays until the press is
    // released: the release is the button's, not the site's below.
    auto* held = ZQ2::DynamicCast<HourglassButton>(m_pHourglassButton);
    m_pHourglassButton->SetVisible(owned || (held && held->IsHeld()));
    // Pressing needs an owned hourglass, none in use on the clock, no pause and a running day.
    m_pHourglassButton->SetEnabled(owned && !running && !m_bPaused && m_iGameState == STATE_RUNNING);
    auto* count = ZQ2::DynamicCast<ZQ2::Label>(m_pHourglassButton->GetChild("HOURGLASS_COUNT", true));
    if (!count)
        return;
    // The count shows only above one: with a single hourglass the text reads "1" but stays hidden.
    const int hourglasses = upgrades ? upgrades->GetNumHourGlasses() : 0;
    count->SetText(std::to_string(hourglasses));
    count->SetVisible(hourglasses > 1);
}

void SceneGame::UseHourglass() {
    DVUpgradeHandler* upgrades = DVUpgradeHandler::g_Instance;
    // The same conditions as the button's enabling are checked again here, since this runs from
    // the press itself.
    if (m_iGameState != STATE_RUNNING || m_bPaused || !upgrades || !upgrades->IsHourGlass())
        return;
    // A second turn while the sand runs would throw an hourglass away.
    if (m_pClock && m_pClock->IsHourglassInUse())
        return;
    // TakeHourglass gives null when none can be taken, and then nothing is spent.
    DelvorUpgrade* hourglass = upgrades->TakeHourglass();
    if (!hourglass)
        return;
    // Spent for good once it reaches the clock; a day that ends before
    // that gives it back.
    m_spTurnedHourglass = hourglass;
    SaveCurrentPlayer();
    // The effect goes to the clock at once; the sand is switched on only in
    // DoHourglassAnimationFinished.
    if (m_pClock)
        m_pClock->UseHourglass(hourglass->GetEffect());
    // The clock stands still from now on; the sand starts when the
    // hourglass has flown to it.
    m_spEffects->DoHourglassAnimation();
    // Refreshes the button and the count after the hourglass was taken.
    ShowHourglass();
}

void SceneGame::OnUseHourglass(ZQ2::BaseObject* scene, ZQ2::BaseObject*) {
    // The scene comes as the first object; anything that is not a SceneGame is ignored.
    if (auto* level = ZQ2::DynamicCast<SceneGame>(scene))
        level->UseHourglass();
}

void SceneGame::DoHourglassAnimationFinished(ZQ2::Sprite*) {
    m_spEffects->EndHourglassAnimation();
    // A flight cut short by the day's end has given its hourglass back.
    if (!m_spTurnedHourglass)
        return;
    // Clearing it marks the hourglass spent: from here on GiveBackTurnedHourglass has nothing to
    // return.
    m_spTurnedHourglass = nullptr;
    if (!m_pClock)
        return;
    // Only now is the clock told the hourglass runs, and the sand shown.
    m_pClock->SetHourglassInUse(true);
    m_pClock->SetSandShown(true);
}

void SceneGame::GiveBackTurnedHourglass() {
    if (!m_spTurnedHourglass)
        return;
    // The local holds the pointer for the hand-back after the member is cleared.
    const ZQ2::SmartPtr<DelvorUpgrade> hourglass = m_spTurnedHourglass;
    // The member is cleared before the animation is ended, so a DoHourglassAnimationFinished that
    // follows finds it null and starts no sand.
    m_spTurnedHourglass = nullptr;
    m_spEffects->EndHourglassAnimation();
    if (m_pClock)
        m_pClock->CancelHourglass();
    DVUpgradeHandler* upgrades = DVUpgradeHandler::g_Instance;
    // The player is saved only when the handler takes the hourglass back.
    if (upgrades && upgrades->GiveBackHourglass(hourglass.Get()))
        SaveCurrentPlayer();
    ShowHourglass();
}

void SceneGame::SaveCurrentPlayer() {
    // Written at once, as a purchase is: a crash must bring back no spent
    // hourglass, and lose no hourglass given back.
    if (DelvorPlayer* player = DelvorPlayer::GetCurrent())
        player->SaveData(nullptr);
}

// Without a clock no time has passed: this and the timestamp both give 0.
int SceneGame::GetElapsedTime(int since) const { return m_pClock ? m_pClock->GetElapsedTime(since) : 0; }

// The timestamp is the time elapsed since 0.
int SceneGame::GetCurrentTimestamp() const { return m_pClock ? m_pClock->GetElapsedTime(0) : 0; }

// ---- other queries

ZQ2::Sprite* SceneGame::GetLidSprite(int i) const { return i == 0 || i == 1 ? m_apLids[i] : nullptr; }

ZQ2::Point_t<float> SceneGame::GetLidCoordinates(int i) const {
    // Only lids 0 and 1 exist; any other index gives a default point, as GetLidSprite gives null.
    return i == 0 || i == 1 ? m_aLidCentres[i] : ZQ2::Point_t<float>();
}

// Medicine cures hypnosis, so it is offered only where the villain hypnotises.
bool SceneGame::HasMedicine() const {
    // Needs a villain and a weight of at least 1 for deed kind 2 or 3.
    return m_spVuvivedod && (m_Vars.aiDeedWeights[2] >= 1 || m_Vars.aiDeedWeights[3] >= 1);
}

void SceneGame::ClearPlayerRequests() {
    // Each worker loses its requests, its changed image and every animation modifier.
    for (const auto& worker : m_Workers) {
        worker->ClearRequests();
        worker->ResetImage();
        worker->RemoveAllAnimTreeModifiers();
    }
}

// ---- the site's set-up and clean-up

void SceneGame::SetupCrush() {
    const int males = m_Vars.iDiggersMale;
    const int females = m_Vars.iDiggersFemale;
    // A crush needs the CRUSH_MATCHING property, at least one male and one female and at least
    // four diggers in all, so 1 male and 2 females give none.
    if (!ZQ2::BasicProperties::GetBoolean("CRUSH_MATCHING") || males < 1 || females < 1 || males + females < 4)
        return;
    ZQ2::Random* random = ZQ2::Random::Instance();
    // The male is drawn from the range starting at index 0 and the female from the one starting at
    // index males, so the workers are taken as males first, then females.
    const int male = random->GetInt(0, males);
    const int female = random->GetInt(males, males + females);
    // Each index is checked against the worker count before a flag is set.
    for (int index : {male, female})
        if (index < m_Workers.size())
            m_Workers[index]->SetLoveFlag(true);
}

std::vector<ClickObject*> SceneGame::GetTableItems(const char* table) {
    // Only direct children of the table that are items are returned; a missing table gives an
    // empty list.
    std::vector<ClickObject*> items;
    ZQ2::GameNode* node = GetChild(table, true);
    if (!node)
        return items;
    for (ZQ2::GameNode* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
        auto* item = ZQ2::DynamicCast<ClickObject>(child);
        if (item && item->IsItem())
            items.push_back(item);
    }
    return items;
}

void SceneGame::SetupDovidiTable() {
    for (ClickObject* item : GetTableItems("TABLE_DOVIDI")) {
        // This only hides: the bottle when the level gives no spray bottle, the medicine when
        // HasMedicine is false; nothing here shows them again.
        if (item->GetName() == "ITEM_BOTTLE" && m_Vars.iSprayBottle < 1)
            item->SetVisible(false);
        else if (item->GetName() == "ITEM_MEDICINE" && !HasMedicine())
            item->SetVisible(false);
    }
}

void SceneGame::AddOrRemoveListener(bool on, ZQ2::GameNode* object) {
    // Null objects and objects without the input listener interface are passed over.
    auto* listener = object ? static_cast<ZQ2::iInputListener*>(object->QueryInterface(ZQ2::iInputListener::rtti))
                            : nullptr;
    if (listener)
        listener->SetInputListenerActive(on);
}

void SceneGame::ActivateListeners(bool on) {
    // Dovidi, Vuru, every worker, every active hole and every ClickObject directly on the two
    // tables are switched together.
    AddOrRemoveListener(on, m_spDovidi.Get());
    AddOrRemoveListener(on, m_spVuru.Get());
    for (const auto& worker : m_Workers)
        AddOrRemoveListener(on, worker.Get());
    // Holes whose start state is -1 are not touched.
    for (int n = 1; n <= MAX_HOLES; ++n)
        AddOrRemoveListener(on, GetHole(n, false));
    for (const char* table : {"TABLE_COOKIE", "TABLE_DOVIDI"}) {
        ZQ2::GameNode* node = GetChild(table, true);
        for (ZQ2::GameNode* child = node ? node->GetFirstChild() : nullptr; child; child = child->GetNextSibling())
            if (ZQ2::DynamicCast<ClickObject>(child))
                AddOrRemoveListener(on, child);
    }
}

void SceneGame::StartIdleAnimations() {
    // Only workers whose activity is 0 or 4 start their idle routine; the cookie, Dovidi and Vuru
    // always do when present.
    for (const auto& worker : m_Workers)
        if (worker->GetActivity() == 0 || worker->GetActivity() == 4)
            worker->StartIdleRoutine();
    if (auto* cookie = ZQ2::DynamicCast<ClickObject>(GetChild("COOKIE", true)))
        cookie->StartIdleRoutine();
    if (m_spDovidi)
        m_spDovidi->StartIdleRoutine();
    if (m_spVuru)
        m_spVuru->StartIdleRoutine();
}

void SceneGame::ClearBossAnimations() {
    // Both are cast to DelvorCharacter so one list can hold them; each is left without a routine
    // or modifiers, on image 2.
    for (DelvorCharacter* boss : {static_cast<DelvorCharacter*>(m_spVuru.Get()),
                                  static_cast<DelvorCharacter*>(m_spDovidi.Get())}) {
        if (!boss)
            continue;
        boss->ClearCurrentRoutine();
        boss->RemoveAllAnimTreeModifiers();
        boss->SetCharacterImage(2);
    }
    // The generators' own state arrives with them; their modifiers go now.
    if (ZQ2::GameNode* cookie = GetChild("COOKIE", true))
        cookie->RemoveAllAnimTreeModifiers();
    if (ZQ2::GameNode* table = GetChild("TABLE_DOVIDI", true))
        if (ZQ2::GameNode* toolmaker = table->GetChild("TOOLMAKER", true))
            toolmaker->RemoveAllAnimTreeModifiers();
}

void SceneGame::HideUnusedHoleRequests() {
    for (int n = 1; n <= MAX_HOLES; ++n) {
        DelvorHole* hole = GetHole(n, false);
        // Every active hole sets up its request balloon again, except one in state 102 while Vuru
        // is at it.
        if (hole && !(hole->GetState() == 102 && IsVuruAtHole(hole)))
            hole->SetupRequestBalloon();
    }
}

ZQ2::Sprite* SceneGame::GetCloud(int i) {
    // The names follow the CLOUD_COUNT slots in order.
    static const char* const kClouds[CLOUD_COUNT] = {"COOKIE_DUST_CLOUD", "TOOLMAKER_DUST_CLOUD", "VUVIVEDOD_POOF"};
    if (i < 0 || i >= CLOUD_COUNT)
        return nullptr;
    // Each cloud is built on first use at 0, 0 and kept in its slot; later calls return the same
    // sprite.
    if (!m_aspClouds[i])
        m_aspClouds[i] = new ZQ2::Sprite(0.0f, 0.0f, ZQ2::ResourceLookup::GetImage(kClouds[i], "delvor", nullptr));
    return m_aspClouds[i].Get();
}

void SceneGame::ClearClouds() {
    for (auto& cloud : m_aspClouds) {
        if (!cloud)
            continue;
        cloud->SetVisible(false);
        cloud->SetObsolete(true);
        // Emptying the slot makes the next GetCloud build a fresh sprite.
        cloud = nullptr;
    }
}

void SceneGame::AddArtifactToBin(int n) {
    std::string section;
    // The image's section depends on the level's country.
    DelvorMain::GetCountrySpecificSection(m_iCountry, section);
    // With n = 3 the image asked for is "ARTIFACT_" plus the country's resource name plus "3".
    const std::string image = "ARTIFACT_" + GetCurrentCountryResourceName() + std::to_string(n);
    // The artifact starts hidden at the point the properties ANIMATION_END_DEST_X and
    // ANIMATION_END_DEST_Y give, is linked under the scene and stays in the bin list until
    // ClearBinArtifacts.
    ZQ2::SmartPtr<ZQ2::Sprite> artifact =
        new ZQ2::Sprite(static_cast<float>(ZQ2::BasicProperties::GetInteger("ANIMATION_END_DEST_X")),
                        static_cast<float>(ZQ2::BasicProperties::GetInteger("ANIMATION_END_DEST_Y")),
                        ZQ2::ResourceLookup::GetImage(image, section, nullptr));
    artifact->SetVisible(false);
    ZQ2::GameTree::LinkNodeUnder(this, artifact.Get());
    m_BinArtifacts.push_back(artifact);
    ++m_iArtifactsToday;
}

void SceneGame::ClearBinArtifacts() {
    for (auto& artifact : m_BinArtifacts) {
        artifact->SetVisible(false);
        artifact->SetObsolete(true);
    }
    // Only the list is emptied; m_iArtifactsToday is left as it is.
    m_BinArtifacts.clear();
}

void SceneGame::ClearTableHighlights(ClickObject* item) {
    // Only an item that is on a table and has a parent clears anything.
    if (!item || !item->IsOnTable() || !item->GetParent())
        return;
    for (ZQ2::GameNode* child = item->GetParent()->GetFirstChild(); child; child = child->GetNextSibling()) {
        auto* other = ZQ2::DynamicCast<ClickObject>(child);
        // The item itself keeps its highlight; every other item on the same table loses it.
        if (other && other != item && other->IsItem())
            other->SetHighlightState(false);
    }
}

void SceneGame::RemoveItemsOfTypeFromTable(int type) {
    static const char* const kItemNames[] = {"",              "ITEM_SIFTER",   "ITEM_BRUSH",   "ITEM_BOTTLE",
                                             "ITEM_MEDICINE", "ITEM_CANTEEN",  "ITEM_SANDWICH", "ITEM_APPLE"};
    // Type 0, whose name is empty, is refused: an empty prefix would match every item.
    if (type < 1 || type >= static_cast<int>(std::size(kItemNames)))
        return;
    // Names are matched by prefix, so type 2 hides "ITEM_BRUSH" and any name that begins with it,
    // on both tables, but only items that are visible and available.
    const std::string prefix = kItemNames[type];
    for (const char* table : {"TABLE_DOVIDI", "TABLE_COOKIE"})
        for (ClickObject* item : GetTableItems(table))
            if (item->IsVisible() && item->IsAvailable() && item->GetName().rfind(prefix, 0) == 0)
                item->SetVisible(false);
}

void SceneGame::RedisplayItemsWithUpgrades() {
    // Every DelvorItem on the two tables redisplays itself, then each active hole sets up its
    // balloon again.
    for (const char* table : {"TABLE_DOVIDI", "TABLE_COOKIE"})
        for (ClickObject* item : GetTableItems(table))
            if (auto* tableItem = ZQ2::DynamicCast<DelvorItem>(item))
                tableItem->RedisplayWithUpgrades();
    for (int n = 1; n <= MAX_HOLES; ++n)
        if (DelvorHole* hole = GetHole(n, false))
            hole->SetupRequestBalloon();
}
