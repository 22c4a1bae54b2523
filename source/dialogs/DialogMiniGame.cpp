/*
 * A pairs-matching card game shown in a dialog. On activation it dims the level, fades the music
 * out, lays a grid of card backs sized from per-country constants, deals values to them, and after
 * a short delay either previews all faces or starts play. m_iGameState moves from GAME_PREVIEW to
 * GAME_PLAYING. Clicks fill the two slots of m_aiFlipped, each animated in its own pair container,
 * and m_iFlipsFinished tracks which slot is animating. A dealt card counts as gone once its back
 * is hidden; that count decides a win and the money earned. Closing restores level sound, saves
 * results and fades out before the level is told.
 */
#include "source/dialogs/DialogMiniGame.h"

#include <cctype>
#include <utility>

#include "engine/core/Platform.h"
#include "engine/core/Random.h"
#include "engine/framework/MouseMessageData.h"
#include "engine/io/BasicProperties.h"
#include "engine/modifier/ModifierContainer.h"
#include "engine/modifier/ModifierDelay.h"
#include "engine/modifier/ModifierFunction.h"
#include "engine/resource/ResourceManager.h"
#include "engine/sound/SoundManager.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/Label.h"
#include "engine/sprite/Sprite.h"
#include "source/dialogs/DialogStageStart.h"
#include "source/main/DelvorMain.h"
#include "source/main/DelvorPlayer.h"
#include "source/scenes/LevelEffects.h"
#include "source/scenes/SceneGame.h"
#include "source/utils/TextFormat.h"
#include "source/utils/Utils.h"

using namespace ZQ2;

const RTTI* const DialogMiniGame::rttis[] = {&DialogDelvor::rtti, nullptr};
const RTTI DialogMiniGame::rtti("DialogMiniGame", DialogMiniGame::rttis);

ObjectInitializer DialogMiniGame::m_ObjectInitializer("DialogMiniGame", &DialogMiniGame::OnData);

namespace {

const char* const kSectionSceneGame = "scenegame";
const char* const kSectionMiniGame = "minigame";
// The music stream fades to silence over this many milliseconds.
constexpr int kMusicFadeMs = 200;
// Pause before OnAppearFinished decides between preview and play.
constexpr int kAppearDelayMs = 100;
// Where the board sits below the dialog's middle, leaving room for its heading.
constexpr int kBoardDropPx = 10;

std::string CountryName(int country) { return SceneGame::GetCountryResourceName(country); }

// Section names are lower case: "minigame_" plus the country's name, lowered byte by byte. The
// unsigned char cast keeps tolower defined for bytes above 127.
std::string CountrySection(int country) {
    std::string section = std::string(kSectionMiniGame) + "_" + CountryName(country);
    for (char& c : section)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return section;
}

int Constant(const std::string& name) { return BasicProperties::GetInteger(name); }

// Bad board data is named in one line each time a board is laid from it.
void ReportBadBoard(int country, const std::string& why) {
    // The message names the country and the failed check, and ends with a newline.
    Platform::OutputDebugString("card minigame of " + CountryName(country) + ": " + why +
                                "; the default board is used\n");
}

// Three passes of swapping every entry with one drawn at random.
void Shuffle(int* values, int count) {
    // Each pass swaps every position with one picked by Random. For example, three passes over a
    // 20-card deck make 60 swaps; a count of 0 does nothing.
    Random* random = Random::Instance();
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 0; i < count; ++i)
            std::swap(values[i], values[random->GetInt(0, count)]);
}

}  // namespace

// All sprite pointers start null and every cell empty, so cleanup and the counts work before any
// board is laid.
DialogMiniGame::DialogMiniGame(AbstractProperty* data) : DialogDelvor(data) {
    InitCards();
    for (auto& row : m_aiValues)
        for (int& value : row)
            value = NO_CARD;
}

DialogMiniGame::~DialogMiniGame() {
    // Modifiers are cleared first so none can call back into the dialog while it is being torn
    // down.
    ClearModifiers();
    if (m_spMessagePanel)
        m_spMessagePanel->SetObsolete(true);
    m_spMessagePanel = nullptr;
    if (m_pMessageLabel) {
        m_pMessageLabel->SetObsolete(true);
        // The references taken on the labels are dropped here; only the message label is also
        // marked obsolete.
        m_pMessageLabel->Release();
        m_pMessageLabel = nullptr;
    }
    if (m_pMissesLabel) {
        m_pMissesLabel->Release();
        m_pMissesLabel = nullptr;
    }
    CleanupCards();
    m_Cursor.SetUsed(false);
}

BaseObject* DialogMiniGame::OnData(AbstractProperty* data) { return new DialogMiniGame(data); }

// ---- opening and closing

void DialogMiniGame::OnActivate() {
    DialogDelvor::OnActivate();
    m_bClosing = false;
    ClearModifiers();
    // The flip state is reset so a reopened dialog starts with no turned cards and no animation
    // running.
    m_aiFlipped[0] = m_aiFlipped[1] = -1;
    m_iFlipsFinished = 0;
    m_bAnimating = false;
    m_iAnimationStep = 0;
    m_iStepCount = 0;
    // Both end messages are hidden until a game ends again.
    for (Sprite* message : {static_cast<Sprite*>(m_pMessageLabel), m_spMessagePanel.Get()})
        if (message)
            message->SetVisible(false);
    CreateStandardShowAnimation();
    SceneGame* level = SceneGame::GetCurrentLevel();
    if (level)
        level->ShowDimBackground(true, this);
    Utils::PlaySound("SOUND_UI_PAUSE", kSectionSceneGame);
    if (SoundManager* sound = SoundManager::g_Instance)
        sound->SetStreamVolumeTimed(0.0f, kMusicFadeMs);
    AddModifier(new ModifierDelay(kAppearDelayMs));
    AddModifier(new ModifierFunction(this, &DialogMiniGame::OnAppearFinished, std::string()));

    // The MISSES label is looked up on every activation and held with its own reference; the one
    // from the previous activation is released first.
    if (m_pMissesLabel)
        m_pMissesLabel->Release();
    m_pMissesLabel = DynamicCast<Label>(GetComponent("MISSES"));
    if (m_pMissesLabel)
        m_pMissesLabel->AddRef();
    // Fewer than one try would make a game that can never be lost.
    m_iTriesLeft = level ? std::max(1, level->GetNumMiniGameMisses()) : 3;
    UpdateMissesText();
    SetupCards();
    // Preview blocks both clicks and FlipCard until OnAppearFinished starts play.
    m_iGameState = GAME_PREVIEW;
    m_Cursor.SetUsed(false);
    m_Cursor.SetType(CURSOR_HAND_POINT);
}

void DialogMiniGame::OnDeactivate() {
    // Nothing may call back into a dialog that has left its scene, and the
    // site is not left dimmed when the level takes the dialog away itself.
    ClearModifiers();
    if (!m_bClosing)
        if (SceneGame* level = SceneGame::GetCurrentLevel())
            level->ShowDimBackground(false, nullptr);
    DialogDelvor::OnDeactivate();
}

// A level whose iMiniGamePreview is 0 or less starts play at once. Otherwise, and when no level
// exists, every card is shown first through DoFlipAllCardsAnimation.
void DialogMiniGame::OnAppearFinished(BaseObject* dialog, BaseObject*) {
    auto* self = DynamicCast<DialogMiniGame>(dialog);
    if (!self)
        return;
    SceneGame* level = SceneGame::GetCurrentLevel();
    if (level && level->GetVariables().iMiniGamePreview <= 0) {
        self->m_iGameState = GAME_PLAYING;
        return;
    }
    self->DoFlipAllCardsAnimation();
}

namespace {

// The level goes on once the dialog has faded out, unless it has left the
// minigame meanwhile (restarted or left).
void OnMiniGameClosed(BaseObject*, BaseObject*) {
    SceneGame* level = SceneGame::GetCurrentLevel();
    if (level && level->GetGameState() == SceneGame::STATE_MINIGAME)
        level->OnMiniGameClosed();
}

}  // namespace

// m_bClosing makes this run once per activation. Sound is restored and results are saved at once,
// while the level's own close step waits for the fade through OnMiniGameClosed, set as the method
// with a null target.
void DialogMiniGame::OnDialogClose(BaseObject* dialog, BaseObject*) {
    auto* self = DynamicCast<DialogMiniGame>(dialog);
    if (!self || self->m_bClosing)
        return;
    self->m_bClosing = true;
    SceneGame* level = SceneGame::GetCurrentLevel();
    DialogStageStart::RestoreLevelSound(level);
    self->SetTargetAndMethod(nullptr, &OnMiniGameClosed);
    self->CreateStandardHideAnimation();
    if (level)
        level->SaveGameResults();
}

// ---- input

bool DialogMiniGame::OnMouseLeftUp(const MouseMessageData& m) {
    // Clicks count only during play and while fewer than two cards are turned. The first card of a
    // new pair resets m_iFlipsFinished so tracking starts at slot 0.
    if (GetNumCardsFlipped() == 2 || m_iGameState != GAME_PLAYING)
        return false;
    const int slot = GetNumCardsFlipped();
    if (slot == 0)
        m_iFlipsFinished = 0;
    const int index = FindCardAt(m.GetX(), m.GetY());
    if (index < 0)
        return false;
    // The slot's previous container is released before a new one is made for this card's flip and
    // sound.
    ReleasePairContainer(slot);
    ModifierContainer* container = NewPairContainer(slot);
    if (!container)
        return false;
    int x = 0;
    int y = 0;
    GetXYFromIndex(index, x, y);
    DoFlipCardAnimation(x, y, ThenSound(container, "SOUND_MINIGAME_FLIP_CARD"), true);
    return true;
}

bool DialogMiniGame::OnMouseMoved(const MouseMessageData& m) {
    SceneGame* level = SceneGame::GetCurrentLevel();
    // With no card turnable, the level is told the pointer is over nothing it can click, and the
    // event is not taken.
    if (m_iGameState != GAME_PLAYING || m_bAnimating || GetNumCardsFlipped() == 2) {
        if (level)
            level->IsOverClickObject(false);
        return false;
    }
    if (level)
        level->IsOverClickObject(FindCardAt(m.GetX(), m.GetY()) >= 0);
    return true;
}

// Scans row by row and returns the first card whose back holds the point, as row times columns
// plus column. For example, with 4 columns, row 2 and column 1 give 9; no hit gives -1.
int DialogMiniGame::FindCardAt(float x, float y) const {
    for (int row = 0; row < m_iRows; ++row) {
        for (int column = 0; column < m_iColumns; ++column) {
            const int index = GetIndexFromXY(column, row);
            // Only a card whose back shows can be turned: a matched card
            // stays behind hidden, and a left-over cell is no card.
            if (!IsCardOnBoard(column, row) || IsCardFlipped(index))
                continue;
            Sprite* back = m_apCardBacks[row][column];
            if (back->IsInside(x, y))
                return index;
        }
    }
    return -1;
}

// ---- the board

int DialogMiniGame::GetNumCardsFlipped() const { return (m_aiFlipped[0] >= 0 ? 1 : 0) + (m_aiFlipped[1] >= 0 ? 1 : 0); }

void DialogMiniGame::GetCardsFlipped(int& first, int& second) const {
    first = m_aiFlipped[0];
    second = m_aiFlipped[1];
}

bool DialogMiniGame::IsCardFlipped(int index) const {
    // The index >= 0 test keeps an empty slot, which holds -1, from matching a -1 index.
    return index >= 0 && (m_aiFlipped[0] == index || m_aiFlipped[1] == index);
}

// Fills the first empty slot. A third card while both are full is ignored, and nothing changes
// during preview or after a loss.
void DialogMiniGame::FlipCard(int index) {
    if (m_iGameState == GAME_PREVIEW || m_iGameState == GAME_LOST)
        return;
    for (int& slot : m_aiFlipped) {
        if (slot < 0) {
            slot = index;
            return;
        }
    }
}

void DialogMiniGame::UnflipCards() {
    if (m_iGameState == GAME_PREVIEW)
        return;
    m_aiFlipped[0] = -1;
    m_aiFlipped[1] = -1;
}

void DialogMiniGame::GetXYFromIndex(int index, int& x, int& y) const {
    // Zero columns are treated as one to avoid dividing by zero. For example, index 9 with 4
    // columns gives x 1, y 2.
    const int columns = m_iColumns > 0 ? m_iColumns : 1;
    x = index % columns;
    y = index / columns;
}

// Inverse of GetXYFromIndex, without its zero-column guard.
int DialogMiniGame::GetIndexFromXY(int x, int y) const { return y * m_iColumns + x; }

bool DialogMiniGame::GetAnimatingCardXY(int& x, int& y) const {
    // m_iFlipsFinished selects the slot being animated: 0 for the first card and 1 for the second.
    // For example, 1 with slots {5, 7} gives the cell of index 7; 2, or an empty slot, gives
    // false.
    if (m_iFlipsFinished > 1 || m_aiFlipped[m_iFlipsFinished] < 0)
        return false;
    GetXYFromIndex(m_aiFlipped[m_iFlipsFinished], x, y);
    return InGrid(x, y);
}

// A cell is on the board only when it is inside the grid, was dealt a card, and still has a
// visible back sprite.
bool DialogMiniGame::IsCardOnBoard(int x, int y) const {
    if (!InGrid(x, y) || m_aiValues[y][x] == NO_CARD)
        return false;
    const Sprite* back = m_apCardBacks[y][x];
    return back && back->IsVisible();
}

// A board with no dealt cards also counts as complete, since both counts are 0.
bool DialogMiniGame::IsPuzzleComplete() const { return CountFlippedCards() == CountCards(); }

bool DialogMiniGame::FlippedNoCards() const { return CountFlippedCards() == 0; }

// Counts dealt cells whose back is missing or hidden, so cards whose backs still show are not
// counted.
int DialogMiniGame::CountFlippedCards() const {
    int gone = 0;
    for (int y = 0; y < m_iRows; ++y)
        for (int x = 0; x < m_iColumns; ++x)
            if (m_aiValues[y][x] != NO_CARD && !IsCardOnBoard(x, y))
                ++gone;
    return gone;
}

int DialogMiniGame::CountCards() const {
    int cards = 0;
    for (int y = 0; y < m_iRows; ++y)
        for (int x = 0; x < m_iColumns; ++x)
            if (m_aiValues[y][x] != NO_CARD)
                ++cards;
    return cards;
}

// Out-of-grid cells give null here and NO_CARD from GetCardValue.
Sprite* DialogMiniGame::GetCardBack(int x, int y) const { return InGrid(x, y) ? m_apCardBacks[y][x] : nullptr; }

Sprite* DialogMiniGame::GetCardFace(int x, int y) const { return InGrid(x, y) ? m_apCardFaces[y][x] : nullptr; }

int DialogMiniGame::GetCardValue(int x, int y) const { return InGrid(x, y) ? m_aiValues[y][x] : NO_CARD; }

void DialogMiniGame::InitCards() {
    for (int y = 0; y < MAX_ROWS; ++y) {
        for (int x = 0; x < MAX_COLUMNS; ++x) {
            m_apCardBacks[y][x] = nullptr;
            m_apCardFaces[y][x] = nullptr;
        }
    }
}

// Each sprite is marked obsolete and loses the reference taken in SetupCards, and its slot is
// nulled so a second cleanup skips it.
void DialogMiniGame::CleanupCards() {
    for (int y = 0; y < MAX_ROWS; ++y) {
        for (int x = 0; x < MAX_COLUMNS; ++x) {
            for (Sprite** sprite : {&m_apCardFaces[y][x], &m_apCardBacks[y][x]}) {
                if (!*sprite)
                    continue;
                (*sprite)->SetObsolete(true);
                (*sprite)->Release();
                *sprite = nullptr;
            }
        }
    }
}

// ---- dealing

std::string DialogMiniGame::BoardShape::Check() const {
    // Returns an empty string for a valid shape, otherwise the first failed check. For example, 5
    // x 4 cells with 4 of each give 5 pictures and pass; 5 x 3 with 4 of each fails because 15 is
    // not a multiple of 4.
    if (iColumns < 1 || iColumns > MAX_COLUMNS)
        return "columns " + std::to_string(iColumns) + " are not 1 to 8";
    if (iRows < 1 || iRows > MAX_ROWS)
        return "rows " + std::to_string(iRows) + " are not 1 to 5";
    if (iCardsOfEach < 2 || iCardsOfEach % 2 != 0)
        return "cards of each picture " + std::to_string(iCardsOfEach) + " are not even and at least 2";
    if (Cells() % iCardsOfEach != 0)
        return std::to_string(Cells()) + " cells are no multiple of " + std::to_string(iCardsOfEach);
    if (Cells() / iCardsOfEach > MAX_PICTURES)
        return std::to_string(Cells() / iCardsOfEach) + " pictures are more than 21";
    if (iCardWidth < 1 || iCardHeight < 1 || iGapX < 0 || iGapY < 0)
        return "a card size or gap is below its least";
    return std::string();
}

// Grid size comes from constants named by country; card size and gaps are shared. An invalid shape
// is reported and replaced by the default BoardShape.
DialogMiniGame::BoardShape DialogMiniGame::ReadBoardShape(int country, int cardsOfEach) {
    BoardShape shape;
    shape.iColumns = Constant(TextFormat("MINIGAME_%s_NUM_CARDS_X").Str(CountryName(country)).ToString());
    shape.iRows = Constant(TextFormat("MINIGAME_%s_NUM_CARDS_Y").Str(CountryName(country)).ToString());
    shape.iCardsOfEach = cardsOfEach;
    shape.iCardWidth = Constant("MINIGAME_CARD_WIDTH");
    shape.iCardHeight = Constant("MINIGAME_CARD_HEIGHT");
    shape.iGapX = Constant("MINIGAME_CARD_DELTA_X");
    shape.iGapY = Constant("MINIGAME_CARD_DELTA_Y");
    const std::string why = shape.Check();
    if (why.empty())
        return shape;
    ReportBadBoard(country, why);
    return BoardShape();
}

void DialogMiniGame::SetupCards() {
    CleanupCards();
    SceneGame* level = SceneGame::GetCurrentLevel();
    // Without a level, the country comes from DelvorMain, and 4 of each picture are dealt.
    m_iCountry = level ? level->GetCountry() : DelvorMain::m_nCurCountry;
    // The country's resource section is waited for only when a resource manager exists, so the
    // images found below are loaded.
    if (ResourceManager::g_Instance)
        DelvorMain::WaitForSection(CountrySection(m_iCountry));
    const BoardShape shape = ReadBoardShape(m_iCountry, level ? level->GetVariables().iMiniGameCards : 4);
    m_iColumns = shape.iColumns;
    m_iRows = shape.iRows;
    m_iCardWidth = shape.iCardWidth;
    m_iCardHeight = shape.iCardHeight;
    m_iGapX = shape.iGapX;
    m_iGapY = shape.iGapY;
    m_iCardsOfEach = shape.iCardsOfEach;
    // The board is centred in the dialog. For example, a width of 600 with 5 columns of 80 and
    // gaps of 10 gives a board of 5*80 + 4*10 = 440 and a left edge of (600 - 440) / 2 = 80; top
    // adds kBoardDropPx.
    const int left =
        (static_cast<int>(GetWidth()) - (m_iColumns * m_iCardWidth + (m_iColumns - 1) * m_iGapX)) / 2;
    const int top =
        (static_cast<int>(GetHeight()) - (m_iRows * m_iCardHeight + (m_iRows - 1) * m_iGapY)) / 2 + kBoardDropPx;
    std::string name;
    UTF8String section;
    GetCardBackImage(false, name, section);
    Image* back = LevelEffects::FindImage(name, section);
    for (int y = 0; y < m_iRows; ++y) {
        for (int x = 0; x < m_iColumns; ++x) {
            auto* card = new Sprite(static_cast<float>(left + x * (m_iCardWidth + m_iGapX)) - 0.5f,
                                    static_cast<float>(top + y * (m_iCardHeight + m_iGapY)) - 0.5f, back);
            // The dialog keeps its own reference on each back, which CleanupCards releases.
            card->AddRef();
            m_apCardBacks[y][x] = card;
            AddComponent(card, false);
            card->SetVisible(true);
        }
    }
    SetupPuzzle();
}

// Each picture goes into the deck iCardsOfEach times: first the country's own pictures in shuffled
// order, up to COUNTRY_PICTURES of them. If cells remain, the rest are drawn from a shuffled set
// of the generic pictures plus the country's own generic value.
void DialogMiniGame::Deal(const BoardShape& shape, int country, int values[MAX_ROWS * MAX_COLUMNS]) {
    int deck[MAX_ROWS * MAX_COLUMNS];
    for (int& card : deck)
        card = NO_CARD;
    const int cells = shape.Cells();
    const int each = shape.iCardsOfEach;
    int own[COUNTRY_PICTURES];
    for (int i = 0; i < COUNTRY_PICTURES; ++i)
        own[i] = FIRST_COUNTRY_VALUE + i;
    Shuffle(own, COUNTRY_PICTURES);
    const int pictures = cells / each;
    const int fromOwn = std::min(pictures, COUNTRY_PICTURES);
    int next = 0;
    for (int t = 0; t < fromOwn; ++t)
        for (int k = 0; k < each; ++k)
            deck[next++] = own[t];
    if (next < cells) {
        int generic[COUNTRY_PICTURES + 1];
        for (int i = 0; i < COUNTRY_PICTURES; ++i)
            generic[i] = i;
        generic[COUNTRY_PICTURES] = COUNTRY_GENERIC_VALUE + country;
        Shuffle(generic, COUNTRY_PICTURES + 1);
        // Both the picture count and the set size cap the generic pictures; deck entries not
        // reached stay NO_CARD.
        const int extra = std::min(pictures - fromOwn, COUNTRY_PICTURES + 1);
        for (int j = 0; j < extra; ++j)
            for (int k = 0; k < each && next < cells; ++k)
                deck[next++] = generic[j];
    }
    // Only the first cells entries are shuffled, and everything from cells up to the array's end
    // comes out as NO_CARD.
    Shuffle(deck, cells);
    for (int i = 0; i < MAX_ROWS * MAX_COLUMNS; ++i)
        values[i] = i < cells ? deck[i] : NO_CARD;
}

// The stored grid is checked again before dealing, and the default shape is used if it fails.
void DialogMiniGame::SetupPuzzle() {
    BoardShape shape;
    shape.iColumns = m_iColumns;
    shape.iRows = m_iRows;
    shape.iCardsOfEach = m_iCardsOfEach;
    if (!shape.Check().empty())
        shape = BoardShape();
    int deal[MAX_ROWS * MAX_COLUMNS];
    Deal(shape, m_iCountry, deal);
    DelvorPlayer* player = DelvorPlayer::GetCurrent();
    for (auto& row : m_aiValues)
        for (int& value : row)
            value = NO_CARD;
    for (int y = 0; y < m_iRows; ++y) {
        for (int x = 0; x < m_iColumns; ++x) {
            // The deal is laid row by row with m_iColumns per row and recorded with the player per
            // cell, together with the country.
            const int value = deal[y * m_iColumns + x];
            m_aiValues[y][x] = value;
            if (player)
                player->SetMiniGameCardValue(x, y, value, m_iCountry);
            // A cell no card was dealt to shows the blank face for good.
            if (value == NO_CARD && m_apCardBacks[y][x])
                m_apCardBacks[y][x]->SetImage(LevelEffects::FindImage("MINIGAME_GENERIC_FACE_BLANK", kSectionMiniGame));
        }
    }
    LoadFacePictures();
}

void DialogMiniGame::LoadFacePictures() {
    // A picture loaded only as its card turns would leave the face blank
    // for as long as the load takes; the board takes no click before this.
    std::string name;
    UTF8String section;
    for (int y = 0; y < m_iRows; ++y) {
        for (int x = 0; x < m_iColumns; ++x) {
            // Cells with no picture give an empty name and are skipped.
            GetCardFaceImage(x, y, name, section);
            if (!name.empty())
                LevelEffects::FindImage(name, section);
        }
    }
}

// ---- the cards' pictures

void DialogMiniGame::GetCardBackImage(bool animated, std::string& name, UTF8String& section) const {
    // The animated and still backs use different constant names, both in the country's lower-case
    // section.
    name = TextFormat(animated ? "MINIGAME_CARD_BACK_ANI_%s" : "MINIGAME_CARD_BACK_%s")
               .Str(CountryName(m_iCountry))
               .ToString();
    section = UTF8String(CountrySection(m_iCountry));
}

namespace {

// Country pictures are the COUNTRY_PICTURES values from FIRST_COUNTRY_VALUE upward, not including
// the end.
bool IsCountryValue(int value) {
    return value >= DialogMiniGame::FIRST_COUNTRY_VALUE &&
           value < DialogMiniGame::FIRST_COUNTRY_VALUE + DialogMiniGame::COUNTRY_PICTURES;
}

}  // namespace

// Only values a deal makes name a picture: 0..9 and 51..57 of the generic
// row, 100..109 of the country's.
bool DialogMiniGame::IsCardValue(int value) {
    // The generic row starts just above COUNTRY_GENERIC_VALUE, so that value itself names no
    // picture.
    const bool generic = (value >= 0 && value < COUNTRY_PICTURES) ||
                         (value > COUNTRY_GENERIC_VALUE && value <= COUNTRY_GENERIC_VALUE + SceneGame::LAST_COUNTRY);
    return generic || IsCountryValue(value);
}

// Country values name a face in the country's section, and generic values are numbered value + 1
// in the minigame section. Any other value returns false and leaves name and section untouched.
bool DialogMiniGame::GetCardFaceImageName(int value, int country, std::string& name, std::string& section) {
    if (!IsCardValue(value))
        return false;
    if (IsCountryValue(value)) {
        name = TextFormat("MINIGAME_%s_FACE_%d").Str(CountryName(country)).Int(value - 99).ToString();
        section = CountrySection(country);
        return true;
    }
    name = TextFormat("MINIGAME_GENERIC_FACE_%d").Int(value + 1).ToString();
    section = kSectionMiniGame;
    return true;
}

void DialogMiniGame::GetCardFaceImage(int x, int y, std::string& name, UTF8String& section) const {
    std::string found;
    // On failure both the name and the section are cleared, so callers test the name alone;
    // out-of-grid cells fail because they read as NO_CARD.
    if (!GetCardFaceImageName(GetCardValue(x, y), m_iCountry, name, found)) {
        name.clear();
        found.clear();
    }
    section = UTF8String(found);
}

// ---- texts

void DialogMiniGame::UpdateMissesText() {
    if (!m_pMissesLabel)
        return;
    // The text template takes the number of tries left as its one integer.
    m_pMissesLabel->SetText(
        TextFormat(BasicProperties::GetString("TEXT_MINIGAME_MISSES").c_str()).Int(m_iTriesLeft).ToString());
}

void DialogMiniGame::GetMoneyMadeText(std::string& text) const {
    SceneGame* level = SceneGame::GetCurrentLevel();
    int money = 0;
    if (level) {
        // Pairs are paid as SCORE_MATCH times gone cards divided by 2, multiplying first, and
        // SCORE_WIN is added on completion. For example, a match value of 50 with 6 gone cards
        // gives 150; without a level the amount is 0.
        money = level->GetScoreValue(SCORE_MATCH, false) * CountFlippedCards() / 2;
        if (IsPuzzleComplete())
            money += level->GetScoreValue(SCORE_WIN, false);
    }
    text = TextFormat(BasicProperties::GetString("TEXT_MINIGAME_MONEYEARNED").c_str()).Int(money).ToString();
}
