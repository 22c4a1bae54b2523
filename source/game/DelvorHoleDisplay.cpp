// What a hole shows: its pit picture for the state, the meter and balloon,
// the survey flag, the artifact with its crud and the sparkles over it.
#include "source/game/DelvorHole.h"

#include <algorithm>
#include <cstdio>

#include "engine/graphics/Image.h"
#include "engine/graphics/ImageUtils.h"
#include "engine/graphics/iImageLoader.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierFrame.h"
#include "engine/modifier/ModifierMethod.h"
#include "engine/modifier/ModifierVisible.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/ResourceLookup.h"
#include "source/game/DelvorHoleShared.h"
#include "source/game/DelvorMeter.h"
#include "source/game/DelvorReqBalloon.h"
#include "source/scenes/SceneGame.h"

using namespace delvorhole;

namespace {

// Builds and refreshes a hole's pictures: the pit frame chosen from its state and progress, the
// meter and request balloon, the flapping survey flag, and the artifact sprite with a crud overlay
// and a looping sparkle. DisplayHole is the central redraw that the dig, pick, survey and
// excavation code calls after each change, and it reads the state and counters those methods keep.
// Animations run as modifier chains held in members, and the sparkle restart ends its held chain
// before building the next. The artifact, its dirt and the sparkles are linked into the game tree
// beside the hole and retired together when the find is taken.
constexpr int kSparkleFrameMs = 45;
constexpr float kSparkleScale = 0.75f;
// Sparkle sprites are created hidden at this position; StartSparkles moves one onto the artifact
// before showing it.
constexpr float kSparkleHiddenAt = -50.0f;

// Takes over the one reference an out parameter came with.
ZQ2::SmartPtr<ZQ2::Image> Adopt(ZQ2::Image* image) {
    ZQ2::SmartPtr<ZQ2::Image> held(image);
    // Null passes through as an empty pointer; otherwise the out parameter's own reference is
    // dropped so held ends up as the owner.
    if (image)
        image->Release();
    return held;
}

}  // namespace

// ---- display

void DelvorHole::ShowPit(const char* image, int frame) {
    if (!m_spPit)
        return;
    m_spPit->SetImage(DelvorImage(image));
    ZQ2::Image* picture = m_spPit->GetImage();
    // With no picture, or a picture of no frames, last is 0 and frame 0 is shown.
    const int last = picture ? std::max(picture->GetFrameCount() - 1, 0) : 0;
    // The clamp keeps out-of-range requests valid: DisplayHole asks for frame 1 << 20 to get the
    // final frame, which is 4 on a five-frame picture.
    m_spPit->SetCurrentFrame(std::clamp(frame, 0, last));
}

int DelvorHole::GetHoleFrame() const {
    int frame = 0;
    // Before any digging, frame 0 is the bare pit and frame 1 the pit with a digger; after that
    // each taken artifact moves one frame on, plus one more once digging has restarted, so one
    // artifact taken and 3 digs since gives 1 + 2 = 3.
    if (m_iArtifactsTaken == 0 && m_iCurrentDepth == 0)
        frame = GetNumWorkers() > 0 ? 1 : 0;
    else
        frame = m_iArtifactsTaken + (m_iDigsSinceArtifact > 0 ? 2 : 1);
    ZQ2::Image* picture = m_spPit ? m_spPit->GetImage() : nullptr;
    // Without a picture the computed frame is returned unclamped; ShowPit clamps it again when it
    // is shown.
    const int last = picture ? std::max(picture->GetFrameCount() - 1, 0) : frame;
    return std::min(frame, last);
}

void DelvorHole::DisplayHole() {
    // The meter is hidden first and only the last branch turns it back on, so inactive, finished
    // and survey holes leave it hidden.
    ShowMeter(false);
    switch (GetState()) {
    case HOLE_INACTIVE:
        SetVisible(false);
        return;
    case HOLE_FINISHED:
        SetVisible(true);
        // The ropes sprite is made once and kept for later redraws.
        if (!m_spRopes) {
            m_spRopes = NewSprite(ConstantX("HOLE_ROPES_X"), ConstantX("HOLE_ROPES_Y"),
                                  DelvorImage("HOLES_FINISHED_ROPES"));
            ZQ2::GameTree::LinkNodeUnder(this, m_spRopes.Get());
        }
        ShowPit("HOLES_HOLE1", 1 << 20);
        ShowRequestBalloon(false);
        return;
    case HOLE_SURVEY:
        SetVisible(true);
        ShowPit("HOLES_SURVEY", 0);
        return;
    default:
        SetVisible(true);
        // The hole picture is set first because GetHoleFrame clamps against the pit's current
        // image; reading it while the survey picture is still set would clamp to that picture's
        // frame count.
        ShowPit("HOLES_HOLE1", 0);
        ShowPit("HOLES_HOLE1", GetHoleFrame());
        SetupRequestBalloon();
        ShowMeter(true);
        return;
    }
}

void DelvorHole::ResetHoleImage() {
    if (m_spPit)
        m_spPit->SetCurrentFrame(0);
    DisplayHole();
}

void DelvorHole::ShowMeter(bool show) {
    if (m_spMeter)
        m_spMeter->Show(show);
}

void DelvorHole::ShowRequestBalloon(bool show) {
    if (m_spBalloon)
        m_spBalloon->ShowRequestBalloon(show);
}

void DelvorHole::DoFlagFlapAnimation() {
    // The container is held through m_pFlagFlapModifier, which StopFlagFlapAnimation ends.
    ZQ2::ModifierContainer* container = NewLevelContainer(m_pFlagFlapModifier);
    const int frameMs = Constant("TIME_HOLE_FLAG_FLAP_FRAMERATE");
    // Frames of no time would end at once and start again within the same
    // frame for ever: without a frame time the flag stays still.
    if (!container || !m_spPit || frameMs <= 0)
        return;
    ZQ2::Modifier* frames = ZQ2::AnimTree::LinkNodeUnder(
        container, new ZQ2::ModifierFrame(frameMs, kEndless, ZQ2::FRAME_FORWARD), m_spPit.Get());
    // When the frame run ends FlagFlapFinished is called, and it restarts the flap only while the
    // hole is still being surveyed.
    ZQ2::AnimTree::LinkNodeUnder(frames, ZQ2::ConstructModifierMethod(this, &DelvorHole::FlagFlapFinished));
}

void DelvorHole::FlagFlapFinished() {
    if (GetState() == HOLE_SURVEY)
        DoFlagFlapAnimation();
}

void DelvorHole::StopFlagFlapAnimation() { EndHeld(m_pFlagFlapModifier); }

// ---- the artifact

int DelvorHole::GetArtifactForCurrentLevel() {
    SceneGame* level = Level();
    const int country = DelvorMain::m_nCurCountry;
    const int days = DelvorMain::GetMaxDayForCountry(country);
    // Without a level the stored current day is used instead.
    const int day = level ? level->GetDay() : DelvorMain::m_nCurDay;
    const int pictures = SceneGame::GetNumArtifactsInLevel(country);
    // The upper bound grows with the day's share of the country's days: 10 pictures on day 4 of 8
    // gives k = 5; a zero day count gives k = 0.
    const int k = days > 0 ? pictures * day / days : 0;
    // Never fewer than three choices, so early days still draw among the first three pictures.
    return Draw(1, std::max(k, 3) + 1);
}

void DelvorHole::CreateArtifact() {
    // Only one artifact exists at a time; a second call keeps the current one and its number.
    if (m_spArtifact)
        return;
    m_iArtifactNumber = GetArtifactForCurrentLevel();
    ZQ2::Image* image =
        ZQ2::ResourceLookup::GetImage(Numbered("ARTIFACT_%s%d", CountryName(), m_iArtifactNumber), CountrySection(), nullptr);
    m_spArtifact = NewSprite(ConstantX("HOLE_ARTIFACT_X"), ConstantX("HOLE_ARTIFACT_Y"), image);
    m_spArtifact->SetAnchorPoint(ZQ2::ANCHOR_CENTER);
    ZQ2::GameTree::LinkNodeUnder(this, m_spArtifact.Get());
    const float scale = ZQ2::BasicProperties::GetFloat("HOLE_ARTIFACT_SCALE");
    m_spArtifact->SetScale(scale);
    m_spArtifact->SetVisible(true);

    // The drawn dirt keeps its shape and takes the crud's colours; without
    // the crud picture it shows as drawn. It is drawn in the find's own
    // frame, so it takes the find's scale and lies on the find alone.
    ZQ2::Image* dirt = DelvorImage("ARTIFACT_DIRTY" + std::to_string(Draw(1, 4)));
    ZQ2::Image* made = nullptr;
    CreateCrudOverlay(dirt, &made);
    // Adopt takes over the reference CreateCrudOverlay added, so crud keeps the overlay alive
    // while the sprite is made; with no overlay crud is empty and the drawn dirt picture is used.
    const ZQ2::SmartPtr<ZQ2::Image> crud = Adopt(made);
    m_spArtifactDirt = NewSprite(ConstantX("HOLE_ARTIFACT_DIRTY_X"), ConstantX("HOLE_ARTIFACT_DIRTY_Y"),
                                 crud ? crud.Get() : dirt);
    ZQ2::GameTree::LinkNodeAfter(m_spArtifact.Get(), m_spArtifactDirt.Get());
    // The position passed to NewSprite is replaced by the artifact's, so the two centred sprites
    // line up.
    m_spArtifactDirt->SetLocation(m_spArtifact->GetX(), m_spArtifact->GetY());
    m_spArtifactDirt->SetAnchorPoint(ZQ2::ANCHOR_CENTER);
    m_spArtifactDirt->SetScale(scale);
    m_spArtifactDirt->SetVisible(true);
    StartSparkles(true);
}

void DelvorHole::CleanupArtifact() {
    if (m_spArtifact)
        m_spArtifact->SetVisible(false);
    Retire(m_spArtifact);
    Retire(m_spArtifactDirt);
    // The sparkle chain is ended before CleanupSparkles retires the sprites it animates.
    StartSparkles(false);
    CleanupSparkles();
}

void DelvorHole::CleanupDustCloud() {
    EndHeld(m_pDustModifier);
    Retire(m_spDust);
}

bool DelvorHole::CreateCrudOverlay(const ZQ2::Image* src, ZQ2::Image** out) {
    // Returns false with *out left null unless an overlay is built; a null out is rejected before
    // anything is written.
    if (!out)
        return false;
    *out = nullptr;
    ZQ2::ImageFrame* alpha = src ? src->GetFrame() : nullptr;
    ZQ2::Image* crudPicture = ZQ2::ResourceLookup::GetImage("ARTIFACT_DIRTY_TEST", kSection, nullptr);
    ZQ2::ImageFrame* colour = crudPicture ? crudPicture->GetFrame() : nullptr;
    if (!alpha || !colour || !alpha->GetImageData())
        return false;
    // The overlay takes the crud picture's size, not the source's.
    const int width = colour->GetWidth();
    const int height = colour->GetHeight();
    // A copy of the data: the loaded crud picture is shared by every hole.
    ZQ2::SmartPtr<ZQ2::Image> image(new ZQ2::Image(ZQ2::iImageLoader::CreateImageData(width, height), 1, 1));
    ZQ2::ImageFrame* frame = image->GetFrame();
    if (!frame || !ZQ2::ImageUtils::CopyImage(*colour, 0, 0, width, height, *frame, 0, 0))
        return false;
    const ZQ2::ImageUtils::Channels alphaChannel(ZQ2::COLORCHANNEL_ALPHA);
    // Alpha starts at zero everywhere, so any part of the crud outside the source picture stays
    // transparent.
    ZQ2::ImageUtils::FillRectColorChannel(*frame, 0, 0, width, height, alphaChannel, 0);
    const int overlapWidth = std::min(width, alpha->GetWidth());
    // Only the overlap takes the source alpha: crud of 64x64 and dirt of 48x80 give 48x64, leaving
    // columns 48 to 63 clear.
    const int overlapHeight = std::min(height, alpha->GetHeight());
    if (overlapWidth > 0 && overlapHeight > 0 &&
        !ZQ2::ImageUtils::CopyColorChannel(*alpha, alphaChannel, 0, 0, overlapWidth, overlapHeight, *frame, 0, 0))
        return false;
    frame->GetImageData()->SetHasAlpha(true);
    *out = image.Get();
    // The extra reference outlives image's release at return; the caller owns it and must release
    // it, which Adopt does.
    image->AddRef();
    return true;
}

void DelvorHole::MoveArtifactToFront(bool toScene) {
    if (!m_spArtifact)
        return;
    // Sparkles are placed in the artifact's current frame, so they are ended and retired before it
    // moves; they are not started again here.
    StartSparkles(false);
    CleanupSparkles();
    SceneGame* level = Level();
    ZQ2::GameNode* start = level ? level->GetChild("ARTIFACT_Z_ORDER_START", true) : nullptr;
    ZQ2::GameNode* anchor = toScene ? start : this;
    // If the scene marker is missing the artifact stays where it is, though its sparkles are
    // already gone.
    if (!anchor)
        return;
    // Linking moves the node with the tree's own reference; unlinking first
    // would leave that reference behind.
    ZQ2::GameTree::LinkNodeAfter(anchor, m_spArtifact.Get());
    // Position is converted between hole-local and scene coordinates by the hole's offset: with
    // the hole at (200, 100), local (10, -20) becomes (210, 80) going out and back again on
    // return.
    const float sign = toScene ? 1.0f : -1.0f;
    m_spArtifact->SetLocation(m_spArtifact->GetX() + sign * GetX(), m_spArtifact->GetY() + sign * GetY());
}

// ---- sparkles over the artifact

int DelvorHole::DrawSparkleOffset(int reach) {
    if (reach <= 0)
        return 0;
    return ZQ2::Random::Instance()->GetInt(-reach, reach);
}

void DelvorHole::CreateSparkles() {
    if (!m_spArtifact)
        return;
    for (int i = 0; i < SPARKLE_COUNT; ++i) {
        // Existing sprites are kept, so calling again only fills missing slots.
        if (m_aspSparkles[i])
            continue;
        char name[40];
        // Image names are numbered from 01 up to SPARKLE_COUNT.
        std::snprintf(name, sizeof name, "IMAGE_ANI_START_SPARKLE%02d", i + 1);
        m_aspSparkles[i] = NewSprite(kSparkleHiddenAt, kSparkleHiddenAt,
                                     ZQ2::ResourceLookup::GetImage(name, "default", nullptr));
        m_aspSparkles[i]->SetScale(kSparkleScale);
        m_aspSparkles[i]->SetVisible(false);
        m_aspSparkles[i]->SetAnchorPoint(ZQ2::ANCHOR_CENTER);
        // Placed after the dirt when it exists, otherwise after the find itself.
        ZQ2::GameNode* after = m_spArtifactDirt ? m_spArtifactDirt.Get() : m_spArtifact.Get();
        ZQ2::GameTree::LinkNodeAfter(after, m_aspSparkles[i].Get());
    }
}

void DelvorHole::ClearSparkleModifier() { EndHeld(m_pSparkleModifier); }

void DelvorHole::StartSparkles(bool on) {
    // Ending the previous chain first keeps one sparkle chain running; with on false this is all
    // that happens.
    ClearSparkleModifier();
    if (!on || !m_spArtifact)
        return;
    CreateSparkles();
    ZQ2::ModifierContainer* container = NewLevelContainer(m_pSparkleModifier);
    if (!container)
        return;
    const int delay = Draw(Constant("TIME_HOLE_SPARKLE_DELAY_MIN"), Constant("TIME_HOLE_SPARKLE_DELAY_MAX"));
    ZQ2::Sprite* sparkle = m_aspSparkles[Draw(0, SPARKLE_COUNT)].Get();
    const float scale = m_spArtifact->GetScaleX();
    // The spread is a quarter of the artifact's size times its scale: 120 wide at 0.5 gives 15, so
    // the sparkle lands within 15 of the centre across.
    const int reachX = static_cast<int>(m_spArtifact->GetWidth() * 0.25f * scale);
    const int reachY = static_cast<int>(m_spArtifact->GetHeight() * 0.25f * scale);
    const int offsetX = DrawSparkleOffset(reachX);
    const int offsetY = DrawSparkleOffset(reachY);
    sparkle->SetLocation(m_spArtifact->GetX() + static_cast<float>(offsetX),
                         m_spArtifact->GetY() + static_cast<float>(offsetY));
    // The chain waits the drawn delay, then makes the sprite visible and plays one frame run; when
    // that ends OnSparkleFinished starts the next round.
    ZQ2::Modifier* wait = ZQ2::AnimTree::LinkNodeUnder(container, new ZQ2::ModifierDelay(delay), sparkle);
    ZQ2::Modifier* show = ZQ2::AnimTree::LinkNodeUnder(wait, new ZQ2::ModifierFrame(kSparkleFrameMs, 1, ZQ2::FRAME_SWITCH),
                                                       sparkle);
    ZQ2::AnimTree::LinkNodeUnder(wait, new ZQ2::ModifierVisible(true), sparkle);
    ZQ2::AnimTree::LinkNodeUnder(show, ZQ2::ConstructModifierMethod(this, &DelvorHole::OnSparkleFinished));
}

void DelvorHole::OnSparkleFinished() {
    // Hides whichever sparkle was shown and starts another round, so sparkles repeat until
    // StartSparkles(false) or the artifact is gone.
    for (auto& sparkle : m_aspSparkles)
        if (sparkle && sparkle->IsVisible())
            sparkle->SetVisible(false);
    StartSparkles(true);
}

void DelvorHole::CleanupSparkles() {
    for (auto& sparkle : m_aspSparkles)
        Retire(sparkle);
}
