/*
 * Builds and configures a dig-site hole. Both constructors end in InitHole, which sets the hole
 * inactive and picks numbered back and tile pictures through Draw(1, 4). InitHole also adds the
 * pit, tile, request balloon and meter, and, for holes that do not start inactive, blocks the hole
 * and its two work spots in the level's path finder. SetHoleState and GetHoleRequestFromState turn
 * the current layer into a request for Vuru, a picker or a digger. GetActionDest gives the walk
 * target for each kind of action, measured from a fixed box around the hole.
 */
#include "source/game/DelvorHole.h"

#include <cstdlib>

#include "engine/graphics/Image.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/io/PropertyNode.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/resource/ResourceManager.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/ResourceLookup.h"
#include "source/game/DelvorHoleShared.h"
#include "source/game/DelvorMeter.h"
#include "source/game/DelvorReqBalloon.h"
#include "source/game/DelvorWorker.h"
#include "source/scenes/SceneGame.h"
#include "source/utils/Utils.h"

using namespace delvorhole;

const ZQ2::RTTI* const DelvorHole::rttis[] = {&ClickObject::rtti, nullptr};
const ZQ2::RTTI DelvorHole::rtti("DelvorHole", DelvorHole::rttis);
ZQ2::ObjectInitializer DelvorHole::m_ObjectInitializer("DelvorHole", &DelvorHole::OnData);

namespace {

// A missing node or key, or text that atoi cannot read, gives 0.
int ReadInteger(ZQ2::PropertyNode* node, const char* key) {
    if (!node || !node->HasProperty(key))
        return 0;
    return std::atoi(node->GetPropString(key).c_str());
}

int StartStateFromText(const std::string& text) {
    if (text == "inactive")
        return DelvorHole::HOLE_INACTIVE;
    if (text == "survey")
        return DelvorHole::HOLE_SURVEY;
    return DelvorHole::HOLE_REQUEST;
}

}  // namespace

// ---- construction

DelvorHole::DelvorHole(ZQ2::AbstractProperty* node) : ClickObject(node) {
    // A node that is not a PropertyNode leaves x and y at 0 and the start state at its default,
    // HOLE_REQUEST.
    auto* data = ZQ2::DynamicCast<ZQ2::PropertyNode>(node);
    const int x = ReadInteger(data, "x");
    const int y = ReadInteger(data, "y");
    // Read before InitHole, which uses m_iStartState to decide whether to add path blocks.
    if (data && data->HasProperty("startstate"))
        m_iStartState = StartStateFromText(data->GetPropString("startstate"));
    InitHole(static_cast<float>(x), static_cast<float>(y));
}

DelvorHole::DelvorHole(float x, float y, ZQ2::Image* image, ZQ2::BaseObject* target,
                       ZQ2::iGuiMethod::Method callback)
    : ClickObject(x, y, image, target, callback) {
    InitHole(x, y);
}

DelvorHole::~DelvorHole() {
    // Held containers end first, then the meter and balloon let go of the hole, then any occupied
    // worker slot is cleared.
    EndHeld(m_pCleanStepModifier);
    EndHeld(m_pFlagFlapModifier);
    EndHeld(m_pSparkleModifier);
    EndHeld(m_pToolModifier);
    EndHeld(m_pDustModifier);
    CleanupHole();
    for (int slot = 0; slot < SLOT_COUNT; ++slot)
        if (m_aspWorkers[slot])
            ClearSlot(slot);
}

ZQ2::BaseObject* DelvorHole::OnData(ZQ2::AbstractProperty* node) { return new DelvorHole(node); }

void DelvorHole::InitHole(float x, float y) {
    SetState(HOLE_INACTIVE);
    if (ZQ2::ResourceManager::g_Instance)
        DelvorMain::WaitForSection(kSection);
    const std::string country = CountryName();
    const std::string section = CountrySection();
    ZQ2::Image* back =
        ZQ2::ResourceLookup::GetImage(Numbered("HOLES_%s_BACK%d", country, Draw(1, 4)), section, nullptr);
    ZQ2::Image* tile =
        ZQ2::ResourceLookup::GetImage(Numbered("HOLES_%s_TILE%d", country, Draw(1, 4)), section, nullptr);
    // The hole is shifted by dx, dy and the pit is linked at -dx, -dy under it, so with a dx of 5
    // the hole sits at x+5 while the pit is offset 5 back.
    const float dx = ConstantX("HOLE_BACK_DELTA_X");
    const float dy = ConstantX("HOLE_BACK_DELTA_Y");
    if (back)
        SetImage(back);
    SetLocation(x + dx, y + dy);

    m_spPit = NewSprite(-dx, -dy, DelvorImage("HOLES_HOLE1"));
    ZQ2::GameTree::LinkNodeUnder(this, m_spPit.Get());
    m_spTile = NewSprite(0.0f, 0.0f, tile);
    ZQ2::GameTree::LinkNodeUnder(this, m_spTile.Get());

    SceneGame* level = Level();
    if (m_iStartState != HOLE_INACTIVE && level) {
        DVPathFinder& paths = level->GetPathFinder();
        // The block starts 33 left of the hole and is 123 wide, the same box GetActionDest
        // measures its spots from.
        paths.AddBlock(GetX() - 33.0f, GetY() + 14.0f, 123.0f, 60.0f, true);
        const ZQ2::Point_t<float> spot0 = GetActionDest(0);
        const ZQ2::Point_t<float> spot1 = GetActionDest(1);
        m_aiBlocks[0] = paths.AddBlock(spot0.x - 30.0f, spot0.y, 70.0f, 25.0f, false);
        m_aiBlocks[1] = paths.AddBlock(spot1.x - 5.0f, spot1.y, 50.0f, 25.0f, false);
    }

    m_spBalloon = new DelvorReqBalloon(ConstantX("DIGGER_REQBALLOON_LEFT_ONEP_X"),
                                       ConstantX("DIGGER_REQBALLOON_LEFT_ONEP_Y"), DelvorImage("REQ_SPEECH_LEFT_1P"),
                                       nullptr, nullptr);
    m_spBalloon->Init(this);
    m_spBalloon->SetVisible(false);

    m_spMeter = new DelvorMeter(ConstantX("HOLE_METER_X"), ConstantX("HOLE_METER_Y"), DelvorImage("METER_BACKGROUND"),
                                nullptr, nullptr);
    m_spMeter->Init(this);
    m_spMeter->SetVisible(false);
    ZQ2::GameTree::LinkNodeUnder(this, m_spMeter.Get());

    ResetHoleImage();
    SetTotalDigs();
    for (auto& sparkle : m_aspSparkles)
        sparkle = nullptr;
    m_abServed[0] = m_abServed[1] = false;
}

void DelvorHole::CleanupHole() {
    if (m_spMeter)
        m_spMeter->Cleanup();
    if (m_spBalloon)
        m_spBalloon->SetHole(nullptr);
}

// ---- state

void DelvorHole::SetHoleState(int state) {
    const int old = GetState();
    SetState(state);
    // A request sound plays only on a move into HOLE_REQUEST from any state but inactive or
    // request, and not while Vuru is at the hole.
    if (old == HOLE_INACTIVE || old == HOLE_REQUEST || state != HOLE_REQUEST || IsVuruAtHole())
        return;
    switch (GetHoleRequestFromState()) {
    case REQUEST_VURU:
        PlayHoleSound("SOUND_HOLE_REQUEST_VURU");
        break;
    case REQUEST_PICKER:
        PlayHoleSound("SOUND_HOLE_REQUEST_PICKER");
        break;
    case REQUEST_DIGGER:
        PlayHoleSound("SOUND_HOLE_REQUEST_DIGGER");
        break;
    default:
        break;
    }
}

int DelvorHole::GetHoleRequestFromState() const {
    // An artifact outranks rock, and rock outranks dirt; outside HOLE_REQUEST, or on any other
    // layer, there is no request.
    if (GetState() != HOLE_REQUEST)
        return REQUEST_NONE;
    if (IsCurrentHoleLayerAnArtifact())
        return REQUEST_VURU;
    if (IsCurrentHoleLayerRock())
        return REQUEST_PICKER;
    if (IsCurrentHoleLayerDirt())
        return REQUEST_DIGGER;
    return REQUEST_NONE;
}

// ---- geometry

bool DelvorHole::IsInside(float x, float y) {
    // A 130 by 70 box starting 10 left of and above the hole's position, with the right and bottom
    // edges excluded: with the hole at x 200, an x from 190 up to but not including 320 hits.
    const float left = GetX() - 10.0f;
    const float top = GetY() - 10.0f;
    return left <= x && x < left + 130.0f && top <= y && y < top + 70.0f;
}

ZQ2::Point_t<float> DelvorHole::GetActionDest(int kind) {
    // Spots sit around a 123 by 70 box starting 33 left of the hole. With the hole at (100, 50)
    // the box starts at x 67, so kind 0 or 5 gives (64, 90) and kind 1 gives (193, 88); an unknown
    // kind gives (0, 0).
    const float bx = GetX() - 33.0f;
    const float by = GetY();
    const float bw = 123.0f;
    const float bh = 70.0f;
    switch (kind) {
    case 0:
    case 5:
        return {bx - 3.0f, by + 40.0f};
    case 1:
        return {bx + bw + 3.0f, by + 0.75f * bh - 14.5f};
    case 2:
        return {bx + bw / 2.0f, by + 14.0f};
    case 3:
        return {bx + bw / 2.0f, by};
    case 4:
        return {bx + bw / 3.0f, by + bh + 5.0f};
    default:
        return {0.0f, 0.0f};
    }
}

// ---- pictures, sounds and the level's animation containers

ZQ2::Image* DelvorHole::DelvorImage(const std::string& name) const {
    return ZQ2::ResourceLookup::GetImage(name, kSection, nullptr);
}

ZQ2::ModifierContainer* DelvorHole::NewLevelContainer(ZQ2::ModifierContainer*& slot) {
    // The slot's old container is ended first; without a level or animation container the function
    // returns null.
    EndHeld(slot);
    SceneGame* level = Level();
    if (!level || !level->GetAnimContainer())
        return nullptr;
    slot = new ZQ2::ModifierContainer(std::string(), false);
    // The raw field owns one reference, taken here before the container is linked.
    slot->AddRef();
    ZQ2::AnimTree::LinkNodeUnder(level->GetAnimContainer(), slot);
    return slot;
}

void DelvorHole::PlayHoleSound(const char* name) const {
    Utils::PlaySound(name, kSection);
}
