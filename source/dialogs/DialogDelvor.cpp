/*
 * Base behaviour for the game's dialogs. It reads an optional flag from the dialog's data node,
 * plays open and close sounds, and builds show and hide animations as modifier chains that end in
 * a function callback. Each show animation switches input off at its start, and
 * OnShowAnimationFinished switches it back on. The standard hide closes the dialog through
 * DelvorAction and then runs the target method set with SetTargetAndMethod, if there is one. When
 * the flag is set, activation runs CreateDarkBackground: it saves the dialog's current image,
 * moves the contents out of the dialog itself and hands painting to UpdateBackground, which either
 * draws the saved image over black or fills a plain dark image.
 */
#include "source/dialogs/DialogDelvor.h"

#include <cstdint>

#include "engine/graphics/Graphics.h"
#include "engine/graphics/ImageFrame.h"
#include "engine/graphics/Renderer.h"
#include "engine/io/BasicProperties.h"
#include "engine/io/PropertyValue.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierFunction.h"
#include "engine/modifier/ModifierScale.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/sprite/AnimTree.h"
#include "source/utils/Utils.h"

using namespace ZQ2;

// Key in the dialog's data node whose boolean value turns the darkened background on; without the
// key the flag keeps the value it already had.
const char* const PROP_DODARKENBACKGROUND = "dodarkenbackground";

// Parent types for DynamicCast checks: a DialogDelvor also counts as a Dialog and an iGuiMethod.
const RTTI* const DialogDelvor::rttis[] = {&Dialog::rtti, &iGuiMethod::rtti, nullptr};
const RTTI DialogDelvor::rtti("DialogDelvor", DialogDelvor::rttis);

// Ties the type name DialogDelvor to OnData, which builds a new dialog from its data.
ObjectInitializer DialogDelvor::m_ObjectInitializer("DialogDelvor", &DialogDelvor::OnData);

namespace {

const char* const kSoundOpen = "SOUND_UI_DIALOG_OPEN";
const char* const kSoundClose = "SOUND_UI_DIALOG_CLOSE";
const char* const kSoundSection = "default";

// Names of tuning constants; they are read from BasicProperties each time an animation or
// background is built, not cached.
const char* const kFadeTime = "DIALOG_FADE_TIME";
const char* const kBurstMinScale = "DIALOG_BURST_MIN_SCALE";
const char* const kBurstMaxScale = "DIALOG_BURST_MAX_SCALE";
const char* const kBurstTime = "DIALOG_BURST_TIME";
const char* const kBurstLastBit = "DIALOG_BURST_LAST_BIT";
const char* const kBackgroundAlpha = "DIALOG_BACKGROUND_ALPHA";

// The current scene's animations, or the whole tree without a scene.
Modifier* CurrentAnimParent() {
    // Either the scene manager or its current scene may be missing, so each is checked. Without a
    // scene animation container, AnimTree's instance is returned, and that may itself be null.
    Scene* scene = SceneManager::g_Instance ? SceneManager::g_Instance->GetCurrentScene() : nullptr;
    if (scene && scene->GetAnimContainer())
        return scene->GetAnimContainer();
    return AnimTree::g_Instance;
}

// Puts the low 8 bits of alpha in the top byte and zeros the rest. For example, 128 gives
// 0x80000000, and 300 gives 0x2C000000 because 300 & 0xFF is 44.
uint32_t DarkPixel(int alpha) { return static_cast<uint32_t>(alpha & 0xFF) << 24; }

}  // namespace

// A null data pointer, or data that is not a node, leaves no node stored and the darken flag
// unchanged.
DialogDelvor::DialogDelvor(AbstractProperty* data) : Dialog(data) {
    PropertyNode* node = data ? data->ToNode() : nullptr;
    m_spDataNode = node;
    if (node && node->HasProperty(PROP_DODARKENBACKGROUND))
        m_bDarkenBackground = node->GetValue(PROP_DODARKENBACKGROUND)->ToBoolean();
}

DialogDelvor::~DialogDelvor() = default;

// Factory for the initializer; it returns a new heap object for the caller to own.
BaseObject* DialogDelvor::OnData(AbstractProperty* data) { return new DialogDelvor(data); }

// Sound and darkening come after the base activation, and the dark background is built again on
// every activation.
void DialogDelvor::OnActivate() {
    Dialog::OnActivate();
    if (m_bPlaySounds)
        PlayUiSound(kSoundOpen);
    if (m_bDarkenBackground)
        CreateDarkBackground();
}

void DialogDelvor::OnDeactivate() { Dialog::OnDeactivate(); }

void DialogDelvor::PlayUiSound(const char* name) const {
    Utils::PlaySound(name, kSoundSection);
}

// Turns off both the dialog's own listener and its children's input; OnShowAnimationFinished turns
// both back on.
void DialogDelvor::DisableInput() {
    SetInputListenerActive(false);
    SetChildrenReceiveInput(false);
}

// ---- animations

void DialogDelvor::CreateStandardShowAnimation() {
    // The dialog is drawn through a buffer image so the fade applies to it as a whole. It starts
    // fully transparent and fades from 0 to 255 over DIALOG_FADE_TIME, and the callback queued
    // after the fade restores input.
    SetUseBufferImage(true);
    DisableInput();
    SetAlpha(0);
    AddModifier(Utils::Blocking(new ModifierAlpha(0, 255, BasicProperties::GetInteger(kFadeTime))));
    AddModifier(new ModifierFunction(this, &DialogDelvor::OnShowAnimationFinished, std::string()));
}

void DialogDelvor::CreateBurstShowAnimation() {
    // The fade takes half the burst time, the growth takes total minus lastBit, and the settle
    // takes lastBit. For example, total 600 and lastBit 150 give a 300 fade, a 450 growth from
    // minScale to maxScale and a 150 settle from maxScale to 1.
    const int total = BasicProperties::GetInteger(kBurstTime);
    const int lastBit = BasicProperties::GetInteger(kBurstLastBit);
    const float minScale = BasicProperties::GetFloat(kBurstMinScale);
    const float maxScale = BasicProperties::GetFloat(kBurstMaxScale);
    DisableInput();
    Modifier* parent = CurrentAnimParent();
    // Without a scene container or an anim tree, no animation is built.
    if (!parent)
        return;
    auto* container = new ModifierContainer(std::string(), true);
    AnimTree::LinkNodeUnder(parent, container);
    container->LinkNode(new ModifierAlpha(0, 255, total / 2), this);
    Modifier* grow = container->LinkNode(new ModifierScale(minScale, maxScale, total - lastBit, false), this);
    // The settle step and then the callback are linked under the growth step, so they follow it
    // rather than run beside the fade.
    Modifier* settle = AnimTree::LinkNodeUnder(grow, new ModifierScale(maxScale, 1.0f, lastBit, false), this);
    AnimTree::LinkNodeUnder(settle, new ModifierFunction(this, &DialogDelvor::OnShowAnimationFinished, std::string()));
}

// The fade goes from 255 to 0. After it, DelvorAction closes the dialog, and then the target
// method runs if one is set. The close sound plays at once, as the fade starts.
void DialogDelvor::CreateStandardHideAnimation() {
    SetUseBufferImage(true);
    DisableInput();
    AddModifier(Utils::Blocking(new ModifierAlpha(255, 0, BasicProperties::GetInteger(kFadeTime))));
    AddModifier(new ModifierFunction(this, &DialogDelvor::DelvorAction, std::string()));
    if (GetMethod())
        AddModifier(new ModifierFunction(GetTarget(), GetMethod(), std::string()));
    if (m_bPlaySounds)
        PlayUiSound(kSoundClose);
}

// Callback form: anything that is not a DialogDelvor is skipped. Otherwise the dialog is
// retargeted at itself, keeping its method, before the hide is built.
void DialogDelvor::CreateStandardHideAnimation(BaseObject* dialog, BaseObject*) {
    auto* self = DynamicCast<DialogDelvor>(dialog);
    if (!self)
        return;
    self->SetTargetAndMethod(self, self->GetMethod());
    self->CreateStandardHideAnimation();
}

// Ends a show animation: the buffer image is dropped and input returns for the dialog and its
// children.
void DialogDelvor::OnShowAnimationFinished(BaseObject* dialog, BaseObject*) {
    auto* self = DynamicCast<DialogDelvor>(dialog);
    if (!self)
        return;
    self->SetUseBufferImage(false);
    self->SetInputListenerActive(true);
    self->SetChildrenReceiveInput(true);
}

// Adapter so a ModifierFunction can close the dialog through Dialog's own close callback.
void DialogDelvor::DelvorAction(BaseObject* dialog, BaseObject* sender) { Dialog::CloseDialog_Callback(dialog, sender); }

// ---- darkened background

void DialogDelvor::CreateDarkBackground() {
    // Update runs first so the image saved reflects the dialog's current state.
    Update();
    m_spSavedDialogImage = GetImage();
    SetMovable(false);
    SetPainter(nullptr);
    // The contents keep their place on screen. The component root takes the dialog's old position
    // while the dialog moves to (0, 0). For example, a dialog at (200, 150) leaves its root at
    // (200, 150), where DrawDarkenedDialog later draws the saved image.
    GetComponentRoot()->SetLocation(GetX(), GetY());
    SetLocation(0.0f, 0.0f);
    Renderer* renderer = Renderer::g_Instance;
    if (renderer) {
        // With a saved image the background is an unmanaged image that Graphics draws into.
        // Without one it is a managed image that FillBackgroundImage fills by locking its pixels.
        SmartPtr<Image> background(m_spSavedDialogImage
                                       ? renderer->CreateImageUnmanaged(BACKGROUND_WIDTH, BACKGROUND_HEIGHT, true, 1, 1)
                                       : renderer->CreateImageManaged(BACKGROUND_WIDTH, BACKGROUND_HEIGHT, 1, 1));
        SetBackgroundImage(background.Get());
    }
    UpdateBackground();
}

void DialogDelvor::UpdateBackground() {
    // The alpha is read again on each update, so a changed constant applies at the next redraw.
    const int alpha = BasicProperties::GetInteger(kBackgroundAlpha);
    if (m_spSavedDialogImage)
        DrawDarkenedDialog(alpha);
    else
        FillBackgroundImage(alpha);
}

// Draws a 1x1 image of DarkPixel(alpha) stretched over the renderer's whole render size, then the
// saved dialog image at the component root's position.
void DialogDelvor::DrawDarkenedDialog(int alpha) {
    Image* background = GetBackgroundImage();
    Renderer* renderer = Renderer::g_Instance;
    ImageFrame* saved = m_spSavedDialogImage->GetFrame();
    // Any missing piece returns before drawing, leaving the background as it was and not marked
    // dirty.
    if (!background || !renderer || !saved)
        return;
    SmartPtr<Image> pixel(renderer->CreateImageManaged(1, 1, 1, 1));
    if (!pixel || !pixel->Lock())
        return;
    *static_cast<uint32_t*>(pixel->GetPixelData()) = DarkPixel(alpha);
    pixel->Unlock();
    SmartPtr<Graphics> graphics(background->CreateGraphics());
    if (!graphics || !graphics->BeginBatch())
        return;
    graphics->SetSettings(*this);
    // A fresh render target holds transparent white. Blending the black over
    // it would pull that white into the colour and square the alpha (a light
    // grey haze at a x a instead of black at a), so the target is cleared and
    // the black written as it is.
    graphics->SetColor(0);
    graphics->SetAlpha(0);
    graphics->Clear();
    // The dialog's own alpha and colour apply when the dialog is drawn, not
    // twice.
    graphics->SetColor(GraphicsSettings::DEFAULT_COLOR);
    graphics->SetAlpha(GraphicsSettings::DEFAULT_ALPHA);
    // The dark layer is written with REPLACE so its alpha lands unchanged; the earlier blend mode
    // is restored so the dialog image blends over that layer.
    const eBlendMode blend = graphics->GetBlendMode();
    graphics->SetBlendMode(BLENDMODE_REPLACE);
    graphics->SetImageFrame(pixel->GetFrame());
    graphics->SetPolygon(Rectangle_t<float>(0.0f, 0.0f, static_cast<float>(renderer->GetRenderWidth()),
                                            static_cast<float>(renderer->GetRenderHeight())));
    graphics->Draw(0.0f, 0.0f);
    graphics->SetBlendMode(blend);
    graphics->SetImageFrameAndPolygon(saved);
    graphics->Draw(GetComponentRoot()->GetX(), GetComponentRoot()->GetY());
    graphics->EndBatch();
    // The background is marked dirty only after a batch has been completed.
    SetBackgroundDirty(true);
}

void DialogDelvor::FillBackgroundImage(int alpha) {
    Image* background = GetBackgroundImage();
    ImageFrame* frame = background ? background->GetFrame() : nullptr;
    if (!frame || !background->Lock())
        return;
    auto* pixels = static_cast<uint32_t*>(background->GetPixelData());
    // Pitch is in bytes and each pixel is 4 bytes, so the fill also covers any padding at row
    // ends. For example, a pitch of 1024 and a height of 768 give 256 x 768 = 196608 pixels.
    const int count = frame->GetPitch() / 4 * frame->GetHeight();
    // Null pixel data skips the loop, but the image is still unlocked and marked dirty.
    for (int i = 0; pixels && i < count; ++i)
        pixels[i] = DarkPixel(alpha);
    background->Unlock();
    SetBackgroundDirty(true);
}
