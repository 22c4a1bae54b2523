// The card minigame's animations: the preview, turning cards up and down,
// the match, the miss, the win and the loss, and the dispatcher their step
// calls come back to.
#include <algorithm>
#include <cmath>

#include "engine/io/BasicProperties.h"
#include "engine/math/Region_t.h"
#include "engine/modifier/ModifierAlpha.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierFrame.h"
#include "engine/modifier/ModifierFunction.h"
#include "engine/modifier/ModifierScale.h"
#include "engine/modifier/ModifierSound.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"
#include "source/dialogs/DialogMiniGame.h"
#include "source/scenes/LevelEffects.h"
#include "source/scenes/SceneGame.h"

using namespace ZQ2;

namespace {

const char* const kSection = "minigame";
// How far the turning strip's frames reach beyond the card to its left and above.
constexpr float kStripLeft = 6.0f;
constexpr float kStripUp = 26.0f;
constexpr float kRemovedScale = 0.1f;
constexpr int kOpaque = 255;
constexpr float kMessageWidth = 250.0f;
constexpr float kMessageHeight = 50.0f;
constexpr float kLossMessageRise = 25.0f;

int Time(const char* name) { return BasicProperties::GetInteger(name); }

}  // namespace

// ---- chain helpers

Modifier* DialogMiniGame::AnimRoot() const {
    // The dialog's modifiers go under the current level's animation container when there is one,
    // else under the current scene's, else under the global animation tree.
    if (SceneGame* level = SceneGame::GetCurrentLevel())
        if (level->GetAnimContainer())
            return level->GetAnimContainer();
    Scene* scene = SceneManager::g_Instance ? SceneManager::g_Instance->GetCurrentScene() : nullptr;
    if (scene && scene->GetAnimContainer())
        return scene->GetAnimContainer();
    return AnimTree::g_Instance;
}

// A null parent returns null, so every later Then on the same chain also gets null and drops its
// modifier: a chain that loses its root is discarded link by link instead of half running.
Modifier* DialogMiniGame::Then(Modifier* parent, Modifier* m, GameNode* client) {
    // A modifier that finds no place is deleted here rather than lost.
    const SmartPtr<Modifier> held(m);
    if (!parent)
        return nullptr;
    return client ? AnimTree::LinkNodeUnder(parent, m, client) : AnimTree::LinkNodeUnder(parent, m);
}

// Links a call back to DoAnimationStepFinished after parent; this is how each stage of a chain
// reports to OnAnimationStepFinished, which reads m_iAnimationStep to know what has just ended.
Modifier* DialogMiniGame::ThenStep(Modifier* parent) {
    return Then(parent, new ModifierFunction(this, &DialogMiniGame::DoAnimationStepFinished, std::string()));
}

Modifier* DialogMiniGame::ThenSound(Modifier* parent, const char* name) {
    // The chain does not wait for the sound to end.
    return Then(parent, new ModifierSound(LevelEffects::FindSound(name, kSection), true));
}

// Slot 0 is the container every chain in this file hangs from; making a new one first stops the
// old chain in that slot, so two chains never drive the same cards.
ModifierContainer* DialogMiniGame::NewPairContainer(int slot) {
    ReleasePairContainer(slot);
    Modifier* root = AnimRoot();
    if (!root)
        return nullptr;
    // The dialog takes its own reference, so the container stays valid in m_apPairContainers until
    // ReleasePairContainer, even while the tree holds it too.
    auto* container = new ModifierContainer(std::string(), true);
    container->AddRef();
    AnimTree::LinkNodeUnder(root, container);
    m_apPairContainers[slot] = container;
    return container;
}

void DialogMiniGame::ReleasePairContainer(int slot) {
    ModifierContainer*& container = m_apPairContainers[slot];
    if (!container)
        return;
    // Marking it obsolete stops the chain under it; only then is the dialog's reference dropped
    // and the slot emptied, so a second call for the same slot does nothing.
    container->SetObsolete(true);
    container->Release();
    container = nullptr;
}

void DialogMiniGame::ClearModifiers() {
    ReleasePairContainer(0);
    ReleasePairContainer(1);
}

// Only cells whose card is still on the board get the action; removed pairs and left-over cells
// are skipped.
void DialogMiniGame::ForEachCell(void (DialogMiniGame::*action)(int, int)) {
    for (int y = 0; y < m_iRows; ++y)
        for (int x = 0; x < m_iColumns; ++x)
            if (IsCardOnBoard(x, y))
                (this->*action)(x, y);
}

// ---- one card's looks

void DialogMiniGame::MoveBack(int x, int y, float dx, float dy) {
    if (Sprite* back = GetCardBack(x, y))
        back->SetLocation(back->GetX() + dx, back->GetY() + dy);
}

// animated picks the turning strip rather than the still back; the image comes from
// GetCardBackImage and the section it names.
void DialogMiniGame::SetBackImage(int x, int y, bool animated) {
    std::string name;
    UTF8String section;
    GetCardBackImage(animated, name, section);
    if (Sprite* back = GetCardBack(x, y))
        back->SetImage(LevelEffects::FindImage(name, section));
}

// The strip is drawn shifted left and up by kStripLeft and kStripUp, so going back to the still
// image moves the sprite back: a back at (100, 200) sits at (94, 174) while turning and returns to
// (100, 200) here.
void DialogMiniGame::SetupCardUnflipped(int x, int y) {
    SetBackImage(x, y, false);
    MoveBack(x, y, kStripLeft, kStripUp);
}

// A turned-up card shows the blank face frame on the back sprite, put back in its still position,
// with the picture sprite drawn on top.
void DialogMiniGame::SetupCardFace(int x, int y) {
    Sprite* back = GetCardBack(x, y);
    if (!back)
        return;
    back->SetImage(LevelEffects::FindImage("MINIGAME_GENERIC_FACE_BLANK", kSection));
    MoveBack(x, y, kStripLeft, kStripUp);
    ShowCardFace(x, y, true);
}

void DialogMiniGame::ShowCardFace(int x, int y, bool show) {
    Sprite* back = GetCardBack(x, y);
    if (!back)
        return;
    Sprite*& face = m_apCardFaces[y][x];
    if (!show) {
        if (face)
            face->SetVisible(false);
        return;
    }
    // The picture sprite is made on first use, linked as a child of the back so it moves and
    // scales with it, and kept with its own reference in m_apCardFaces.
    if (!face) {
        face = new Sprite(0.0f, 0.0f, nullptr);
        face->AddRef();
        GameTree::LinkNodeUnder(back, face);
    }
    face->SetVisible(true);
    std::string name;
    UTF8String section;
    GetCardFaceImage(x, y, name, section);
    // A card with no face name gets no image rather than a failed lookup.
    face->SetImage(name.empty() ? nullptr : LevelEffects::FindImage(name, section));
}

// Sets the strip to its last, face-up frame so that playing it backward turns the card down; the
// picture is hidden and its anchor reset to top-left before the turn starts.
void DialogMiniGame::PrepareForCardUnflip(int x, int y) {
    SetBackImage(x, y, true);
    MoveBack(x, y, -kStripLeft, -kStripUp);
    if (Sprite* back = GetCardBack(x, y))
        back->LastFrame();
    if (Sprite* face = GetCardFace(x, y)) {
        face->SetVisible(false);
        face->SetAnchorPoint(ANCHOR_TOPLEFT);
    }
}

// ---- turning

Modifier* DialogMiniGame::DoFlipCardAnimation(int x, int y, Modifier* parent, bool notify) {
    // Runs while the chain is built, not when it plays: the card is marked flipped, the step set
    // to 1 and the back switched to the strip at once, and only the frame run waits in the chain.
    m_bAnimating = true;
    FlipCard(GetIndexFromXY(x, y));
    m_iAnimationStep = 1;
    SetBackImage(x, y, true);
    MoveBack(x, y, -kStripLeft, -kStripUp);
    Modifier* m = Then(parent, new ModifierFrame(Time("TIME_MINIGAME_CARD_FLIP_FRAMESPEED"), 1, FRAME_FORWARD),
                       GetCardBack(x, y));
    return notify ? ThenStep(m) : m;
}

Modifier* DialogMiniGame::DoUnFlipAnimation(int x, int y, Modifier* parent, bool notify) {
    m_bAnimating = true;
    // Plays the strip backward from the frame PrepareForCardUnflip left it on.
    Modifier* m = Then(parent, new ModifierFrame(Time("TIME_MINIGAME_CARD_FLIP_FRAMESPEED"), 1, FRAME_BACKWARD),
                       GetCardBack(x, y));
    if (notify)
        m = ThenStep(m);
    // Case 6 of StepPlaying counts the two turn-downs from this zero.
    m_iStepCount = 0;
    return m;
}

Modifier* DialogMiniGame::FlipAllCards(Modifier* parent, bool up) {
    Modifier* last = nullptr;
    // The sound hangs off parent beside the turns, so the turns do not wait for it.
    ThenSound(parent, "SOUND_MINIGAME_REVEAL_CARDS");
    for (int y = 0; y < m_iRows; ++y) {
        for (int x = 0; x < m_iColumns; ++x) {
            if (!IsCardOnBoard(x, y))
                continue;
            // Every turn takes as long: the last one linked ends last.
            last = up ? DoFlipCardAnimation(x, y, parent, false) : DoUnFlipAnimation(x, y, parent, false);
        }
    }
    // With no card on the board the chain goes on from parent, so the next step follows at once.
    return last ? last : parent;
}

void DialogMiniGame::DoFlipAllCardsAnimation() {
    m_iAnimationStep = 1;
    ModifierContainer* container = NewPairContainer(0);
    if (!container)
        return;
    // The preview length comes from the level's variables; without a level it is zero and the
    // cards turn straight back down.
    const int preview = SceneGame::GetCurrentLevel() ? SceneGame::GetCurrentLevel()->GetVariables().iMiniGamePreview : 0;
    Modifier* m = Then(container, new ModifierDelay(Time("TIME_MINIGAME_BEFORE_PREVIEW_DELAY")));
    // Steps: flips done reports step 1 (faces set up, step becomes 5), the preview delay reports
    // step 5 (strips readied), the turn-down reports step 6 and play begins.
    m = ThenStep(FlipAllCards(m, true));
    m = ThenStep(Then(m, new ModifierDelay(preview)));
    ThenStep(FlipAllCards(m, false));
}

void DialogMiniGame::DoPrepareUnFlipAnimation(Modifier* parent) {
    m_bAnimating = true;
    m_iAnimationStep = 5;
    // The delay is tied to the dialog and lets the player see both faces; its step call reports
    // step 5, which readies both strips before the two turn-downs below run.
    Modifier* m = ThenStep(Then(parent, new ModifierDelay(Time("TIME_MINIGAME_CARD_FLIP_DELAY")), this));
    m = ThenSound(m, "SOUND_MINIGAME_MATCH_FAIL");
    int x = 0;
    int y = 0;
    for (int slot = 0; slot < 2; ++slot) {
        GetXYFromIndex(m_aiFlipped[slot], x, y);
        // Each turn-down reports on its own, so case 6 is reached twice and counts them rather
        // than telling which card ended.
        DoUnFlipAnimation(x, y, m, true);
    }
}

// ---- pairs

void DialogMiniGame::DoMatchAnimation() {
    // Both pair slots are stopped first, so no older chain keeps turning these cards.
    ClearModifiers();
    ModifierContainer* container = NewPairContainer(0);
    m_bAnimating = true;
    m_iAnimationStep = 3;
    m_iStepCount = 0;
    if (!container)
        return;
    Modifier* m = Then(container, new ModifierDelay(Time("TIME_MINIGAME_CARD_FLIP_DELAY")), this);
    // The step after the sound reports step 3, where the two cards are recentred; the two shrinks
    // are linked after it and each reports step 4.
    m = ThenStep(ThenSound(m, "SOUND_MINIGAME_MATCH"));
    const int remove = Time("TIME_MINIGAME_MATCH_REMOVE");
    int x = 0;
    int y = 0;
    for (int slot = 0; slot < 2; ++slot) {
        GetXYFromIndex(m_aiFlipped[slot], x, y);
        // Each matched card shrinks from full size to kRemovedScale about its centre.
        ThenStep(Then(m, new ModifierScale(1.0f, kRemovedScale, remove, false), GetCardBack(x, y)));
    }
}

void DialogMiniGame::EndMatch() {
    int x = 0;
    int y = 0;
    Sprite* second = nullptr;
    // second ends as the back of the later slot that has one; the pair's points appear there.
    for (int slot = 0; slot < 2; ++slot) {
        GetXYFromIndex(m_aiFlipped[slot], x, y);
        if (Sprite* back = GetCardBack(x, y)) {
            back->SetVisible(false);
            second = back;
        }
        if (Sprite* face = GetCardFace(x, y))
            face->SetAnchorPoint(ANCHOR_TOPLEFT);
    }
    UnflipCards();
    m_bAnimating = false;
    // The board's last pair is paid with the win, once the result box shows.
    if (IsPuzzleComplete()) {
        m_iGameState = GAME_FINISHED;
        DoWinMiniGameAnimation();
        return;
    }
    if (SceneGame* level = SceneGame::GetCurrentLevel())
        level->AddPointsByType(SCORE_MATCH, false, second, -1);
}

void DialogMiniGame::EndMiss() {
    // A miss costs one try; at zero or below the game turns to a loss and its animation starts.
    --m_iTriesLeft;
    UpdateMissesText();
    UnflipCards();
    m_bAnimating = false;
    if (m_iTriesLeft <= 0) {
        m_iGameState = GAME_LOST;
        DoLoseMiniGameAnimation();
    }
}

// ---- the end of a game

void DialogMiniGame::ShowMessage(const std::string& text, float yOffset, float besideWords) {
    // Halving as integers keeps the centre on a whole pixel: a width of 801 gives 400.
    const float cx = static_cast<float>(static_cast<int>(GetWidth()) / 2);
    const float cy = static_cast<float>(static_cast<int>(GetHeight()) / 2) + yOffset;
    if (!m_spMessagePanel) {
        m_spMessagePanel = new Sprite(cx, cy, LevelEffects::FindImage("MINIGAME_MESSAGE_PANEL", kSection));
        m_spMessagePanel->SetAnchorPoint(ANCHOR_CENTER);
        AddComponent(m_spMessagePanel.Get(), false);
    }
    m_spMessagePanel->SetLocation(cx, cy);
    m_spMessagePanel->SetVisible(true);
    // Plate and label start invisible at alpha 0 so that Fade brings them in.
    m_spMessagePanel->SetAlpha(0);
    if (!m_pMessageLabel) {
        m_pMessageLabel = new Label(LevelEffects::FindFont("FONT_MINIGAME_MESSAGE", kSection), cx, cy, kMessageWidth,
                                    kMessageHeight, TEXTWRAP_WORDWRAP);
        m_pMessageLabel->AddRef();
        AddComponent(m_pMessageLabel, false);
        m_pMessageLabel->SetAnchorPoint(ANCHOR_CENTER);
        m_pMessageLabel->SetAlignH(ALIGNH_CENTER);
    }
    m_pMessageLabel->SetLocation(cx, cy);
    m_pMessageLabel->SetVisible(true);
    m_pMessageLabel->SetAlpha(0);
    m_pMessageLabel->SetText(text);
    // Laid out now, so that the plate and the scores placed beside the words
    // go by the words' own width.
    m_pMessageLabel->Update();
    const float plate = m_spMessagePanel->GetWidth();
    // The words may sit a little off the plate's middle: the wider half counts.
    const Region_t<float> words = m_pMessageLabel->CalculateBoundingBox(false, true, this);
    // Worked example: cx 400, words from 290 to 520 give halves of 110 and 120; with besideWords
    // 30 the wanted width is ceil(2 × 150) = 300, and a 250-wide plate is stretched by 1.2. A
    // plate already wide enough keeps scale 1.
    const float wanted = std::ceil(2.0f * (std::max(cx - words.minX, words.maxX - cx) + besideWords));
    m_spMessagePanel->SetScaleX(plate > 0.0f && wanted > plate ? wanted / plate : 1.0f);
}

namespace {

// The message and its plate fade side by side; the chain goes on after the label.
Modifier* Fade(DialogMiniGame& dialog, Modifier* parent, int from, int to) {
    // Both modifiers are made and held before the null check, so with no parent they are freed
    // when this returns.
    const int ms = Time("TIME_MINIGAME_END_GAME_FADE");
    const SmartPtr<Modifier> plate(new ModifierAlpha(from, to, ms));
    const SmartPtr<Modifier> label(new ModifierAlpha(from, to, ms));
    if (!parent)
        return nullptr;
    if (dialog.GetMessagePanel())
        AnimTree::LinkNodeUnder(parent, plate.Get(), dialog.GetMessagePanel());
    return AnimTree::LinkNodeUnder(parent, label.Get(), dialog.GetMessageLabel());
}

}  // namespace

void DialogMiniGame::DoWinMiniGameAnimation() {
    ClearModifiers();
    m_bAnimating = true;
    m_iAnimationStep = 7;
    ModifierContainer* container = NewPairContainer(0);
    std::string money;
    GetMoneyMadeText(money);
    SceneGame* level = SceneGame::GetCurrentLevel();
    // The last pair's money and the win's rise inside the result box, one
    // on each side of its words.
    const float beside = level ? std::max(LevelEffects::RoomBesideWords(level->GetScoreValue(SCORE_MATCH, false)),
                                          LevelEffects::RoomBesideWords(level->GetScoreValue(SCORE_WIN, false)))
                               : 0.0f;
    ShowMessage(BasicProperties::GetString("TEXT_MINIGAME_YOUWIN") + "\n" + money, 0.0f, beside);
    if (level) {
        // Both scores are placed at the plate, the last pair's points together with the win's.
        level->AddPointsByType(SCORE_MATCH, false, m_spMessagePanel.Get(), -1);
        level->AddPointsByType(SCORE_WIN, false, m_spMessagePanel.Get(), -1);
    }
    Modifier* m = ThenSound(container, "SOUND_MINIGAME_BOARD_CLEARED");
    m = Fade(*this, m, 0, kOpaque);
    m = Then(m, new ModifierDelay(Time("TIME_MINIGAME_END_GAME_DELAY")));
    // The last step reports 7 with the game finished, and StepPlaying closes the dialog.
    ThenStep(Fade(*this, m, kOpaque, 0));
}

void DialogMiniGame::DoLoseMiniGameAnimation() {
    ClearModifiers();
    m_bAnimating = true;
    // Whether FlippedNoCards holds picks the message and the sound.
    const bool blank = FlippedNoCards();
    m_iAnimationStep = 8;
    ModifierContainer* container = NewPairContainer(0);
    std::string money;
    GetMoneyMadeText(money);
    ShowMessage(BasicProperties::GetString(blank ? "TEXT_MINIGAME_YOUBLANKED" : "TEXT_MINIGAME_YOULOSE") + "\n" + money,
                -kLossMessageRise, 0.0f);
    Modifier* m = ThenSound(container, blank ? "SOUND_MINIGAME_NO_MATCHES" : "SOUND_MINIGAME_GAME_OVER");
    m = Fade(*this, m, 0, kOpaque);
    m = Then(m, new ModifierDelay(Time("TIME_MINIGAME_LOSE_GAME_PRE_FLIP_DELAY")));
    // Building FlipAllCards sets the step to 1 while this chain is built, so the flips report step
    // 1 in GAME_LOST: the faces are set up, the state becomes finished and the step 8, and the
    // last fade's report closes the dialog through StepPlaying.
    m = ThenStep(FlipAllCards(m, true));
    m = Then(m, new ModifierDelay(Time("TIME_MINIGAME_LOSE_GAME_POST_FLIP_DELAY")));
    ThenStep(Fade(*this, m, kOpaque, 0));
}

// ---- the step dispatcher

void DialogMiniGame::DoAnimationStepFinished(BaseObject* dialog, BaseObject*) {
    if (auto* self = DynamicCast<DialogMiniGame>(dialog))
        self->OnAnimationStepFinished();
}

void DialogMiniGame::OnAnimationStepFinished() {
    // Past step 8 a report only counts up and changes nothing else.
    if (m_iAnimationStep > 8) {
        ++m_iAnimationStep;
        return;
    }
    // The preview and the loss both turn the whole board, so they share one set of steps; play,
    // the win and the closing step go to StepPlaying.
    if (m_iGameState == GAME_PREVIEW || m_iGameState == GAME_LOST)
        StepPreviewOrLoss();
    else
        StepPlaying();
}

void DialogMiniGame::StepPreviewOrLoss() {
    switch (m_iAnimationStep) {
        case 1:
            ForEachCell(&DialogMiniGame::SetupCardFace);
            // Step 1 ends the preview's turn-up or the loss's reveal; the state tells which chain
            // it was.
            if (m_iGameState == GAME_PREVIEW) {
                m_iAnimationStep = 5;
            } else {
                m_iGameState = GAME_FINISHED;
                m_iAnimationStep = 8;
            }
            break;
        case 5:
            ForEachCell(&DialogMiniGame::PrepareForCardUnflip);
            ++m_iAnimationStep;
            break;
        case 6:
            ForEachCell(&DialogMiniGame::SetupCardUnflipped);
            // The board is now face down and clicks turn cards again.
            m_iGameState = GAME_PLAYING;
            m_iAnimationStep = 0;
            m_bAnimating = false;
            break;
        default:
            ++m_iAnimationStep;
            break;
    }
}

void DialogMiniGame::StepPlaying() {
    int x = 0;
    int y = 0;
    switch (m_iAnimationStep) {
        // Nothing is done for step 0; it only moves on.
        case 0:
            ++m_iAnimationStep;
            break;
        case 1:
            // The card that just finished turning gets its face.
            if (GetAnimatingCardXY(x, y))
                SetupCardFace(x, y);
            ++m_iFlipsFinished;
            // The first card is up and nothing else turns: the pointer may aim again.
            if (m_iFlipsFinished == 1 && GetNumCardsFlipped() == 1)
                m_bAnimating = false;
            [[fallthrough]];
        case 2:
            if (m_iFlipsFinished == 2) {
                // Index to cell: with 8 columns, index 19 is x 3, y 2; the pair matches when both
                // cells hold the same value.
                if (GetCardValue(m_aiFlipped[0] % m_iColumns, m_aiFlipped[0] / m_iColumns) ==
                    GetCardValue(m_aiFlipped[1] % m_iColumns, m_aiFlipped[1] / m_iColumns)) {
                    DoMatchAnimation();
                } else {
                    // A miss stops both slots and builds the turn-down chain in a fresh slot 0.
                    ClearModifiers();
                    if (ModifierContainer* container = NewPairContainer(0))
                        DoPrepareUnFlipAnimation(container);
                }
            }
            break;
        case 3:
            for (int slot = 0; slot < 2; ++slot) {
                GetXYFromIndex(m_aiFlipped[slot], x, y);
                if (Sprite* back = GetCardBack(x, y)) {
                    back->SetAnchorPoint(ANCHOR_CENTER);
                    // The back is moved by half a card as its anchor moves to the centre, so it
                    // stays where it was and then shrinks toward its middle: with 68-pixel cards
                    // the shift is 34 each way.
                    MoveBack(x, y, static_cast<float>(m_iCardWidth / 2), static_cast<float>(m_iCardHeight / 2));
                }
                if (Sprite* face = GetCardFace(x, y))
                    face->SetAnchorPoint(ANCHOR_CENTER);
            }
            ++m_iAnimationStep;
            break;
        case 4:
            // Each shrink reports here; the second ends the match.
            if (++m_iStepCount == 2)
                EndMatch();
            break;
        case 5:
            for (int slot = 0; slot < 2; ++slot) {
                GetXYFromIndex(m_aiFlipped[slot], x, y);
                PrepareForCardUnflip(x, y);
            }
            ++m_iAnimationStep;
            break;
        case 6:
            ++m_iStepCount;
            for (int slot = 0; slot < 2; ++slot) {
                // The first report sets the first card's back, the second report the second's.
                if (m_iStepCount != slot + 1)
                    continue;
                GetXYFromIndex(m_aiFlipped[slot], x, y);
                SetupCardUnflipped(x, y);
            }
            if (m_iStepCount == 2)
                EndMiss();
            break;
        case 7:
        case 8:
            // Both the win's step 7 and the loss's step 8 end with the dialog closing.
            OnDialogClose(this, nullptr);
            break;
        default:
            ++m_iAnimationStep;
            break;
    }
}
