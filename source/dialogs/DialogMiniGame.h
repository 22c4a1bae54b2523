#pragma once
// The memory game that ends every day: a board of the country's cards is
// dealt, shown face up for a while and turned down; the player turns two at
// a time, pairs leave the board and pay, misses cost a try. A cleared board
// or the last try lost closes the dialog and hands the day back to the level.
#include <string>

#include "engine/core/SmartPtr.h"
#include "engine/core/UTF8String.h"
#include "engine/framework/MouseCursorCounter.h"
#include "source/dialogs/DialogDelvor.h"

namespace ZQ2 {
class Label;
class Modifier;
class ModifierContainer;
class Sprite;
}  // namespace ZQ2
class SceneGame;

class DialogMiniGame : public DialogDelvor {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;
    static ZQ2::ObjectInitializer m_ObjectInitializer;

    // The fixed grid: the sprite arrays and the profile's stored deal.
    static constexpr int MAX_COLUMNS = 8;
    static constexpr int MAX_ROWS = 5;
    // Ten pictures of the country and eleven generic ones.
    static constexpr int MAX_PICTURES = 21;
    static constexpr int COUNTRY_PICTURES = 10;
    static constexpr int FIRST_COUNTRY_VALUE = 100;
    static constexpr int COUNTRY_GENERIC_VALUE = 50;
    static constexpr int NO_CARD = -1;
    // The level's score types of a pair and of a cleared board.
    static constexpr int SCORE_MATCH = 17;
    static constexpr int SCORE_WIN = 18;

    enum eGameState { GAME_PREVIEW = 0, GAME_PLAYING = 1, GAME_LOST = 2, GAME_FINISHED = 3 };

    // The board's numbers as data gives them; Check tells whether the grid
    // and the deal can hold them.
    struct BoardShape {
        int iColumns = MAX_COLUMNS;
        int iRows = MAX_ROWS;
        int iCardsOfEach = 4;
        int iCardWidth = 68;
        int iCardHeight = 68;
        int iGapX = 15;
        int iGapY = 15;

        // Empty when the shape is usable, else what is wrong with it.
        std::string Check() const;
        int Cells() const { return iColumns * iRows; }
    };

    explicit DialogMiniGame(ZQ2::AbstractProperty* data);
    ~DialogMiniGame() override;
    static ZQ2::BaseObject* OnData(ZQ2::AbstractProperty* data);
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    void OnActivate() override;
    void OnDeactivate() override;
    bool OnMouseLeftUp(const ZQ2::MouseMessageData& m) override;
    bool OnMouseMoved(const ZQ2::MouseMessageData& m) override;

    static void OnDialogClose(ZQ2::BaseObject* dialog, ZQ2::BaseObject* sender);
    static void OnAppearFinished(ZQ2::BaseObject* dialog, ZQ2::BaseObject* sender);
    static void DoAnimationStepFinished(ZQ2::BaseObject* dialog, ZQ2::BaseObject* sender);
    void OnAnimationStepFinished();

    // ---- the board
    int GetNumCardsFlipped() const;
    void GetCardsFlipped(int& first, int& second) const;
    bool IsCardFlipped(int index) const;
    void FlipCard(int index);
    void UnflipCards();
    void GetXYFromIndex(int index, int& x, int& y) const;
    int GetIndexFromXY(int x, int y) const;
    bool GetAnimatingCardXY(int& x, int& y) const;
    bool IsPuzzleComplete() const;
    bool FlippedNoCards() const;
    int CountFlippedCards() const;
    // A card is on the board while its back shows; a left-over cell is none.
    bool IsCardOnBoard(int x, int y) const;

    // ---- dealing and the cards' pictures
    void SetupCards();
    void SetupPuzzle();
    // Every dealt card's face picture, loaded now.
    void LoadFacePictures();
    // The board's shape from data, or the defaults when data breaks its rules.
    static BoardShape ReadBoardShape(int country, int cardsOfEach);
    // The card values of a deal, row by row, with NO_CARD where no card lies.
    static void Deal(const BoardShape& shape, int country, int values[MAX_ROWS * MAX_COLUMNS]);
    void GetCardBackImage(bool animated, std::string& name, ZQ2::UTF8String& section) const;
    void GetCardFaceImage(int x, int y, std::string& name, ZQ2::UTF8String& section) const;
    static bool GetCardFaceImageName(int value, int country, std::string& name, std::string& section);
    // A value a deal makes: a generic picture, a country's generic card or
    // one of the country's own pictures.
    static bool IsCardValue(int value);
    void SetupCardUnflipped(int x, int y);
    void SetupCardFace(int x, int y);
    void ShowCardFace(int x, int y, bool show);
    void PrepareForCardUnflip(int x, int y);

    // ---- animations
    void DoFlipAllCardsAnimation();
    ZQ2::Modifier* FlipAllCards(ZQ2::Modifier* parent, bool up);
    ZQ2::Modifier* DoFlipCardAnimation(int x, int y, ZQ2::Modifier* parent, bool notify);
    ZQ2::Modifier* DoUnFlipAnimation(int x, int y, ZQ2::Modifier* parent, bool notify);
    void DoPrepareUnFlipAnimation(ZQ2::Modifier* parent);
    void DoMatchAnimation();
    void DoWinMiniGameAnimation();
    void DoLoseMiniGameAnimation();
    void ClearModifiers();

    // ---- texts
    void UpdateMissesText();
    void GetMoneyMadeText(std::string& text) const;

    void InitCards();
    void CleanupCards();
    bool IsCheatActive() const { return false; }
    void SetIsAnimating(bool) {}

    // ---- what a test or the level looks at
    int GetGameState() const { return m_iGameState; }
    int GetTriesLeft() const { return m_iTriesLeft; }
    int GetColumns() const { return m_iColumns; }
    int GetRows() const { return m_iRows; }
    bool IsAnimating() const { return m_bAnimating; }
    // A click on a card would turn it now.
    bool IsWaitingForCard() const {
        return m_iGameState == GAME_PLAYING && !m_bAnimating && GetNumCardsFlipped() < 2;
    }
    int GetAnimationStep() const { return m_iAnimationStep; }
    ZQ2::Sprite* GetCardBack(int x, int y) const;
    ZQ2::Sprite* GetCardFace(int x, int y) const;
    ZQ2::Label* GetMessageLabel() const { return m_pMessageLabel; }
    ZQ2::Sprite* GetMessagePanel() const { return m_spMessagePanel.Get(); }
    ZQ2::Label* GetMissesLabel() const { return m_pMissesLabel; }
    int GetCardValue(int x, int y) const;

private:
    // The cells a card was dealt to.
    int CountCards() const;
    bool InGrid(int x, int y) const { return x >= 0 && x < m_iColumns && y >= 0 && y < m_iRows; }
    // The first card on the board under the point that is not turned, or -1.
    int FindCardAt(float x, float y) const;
    ZQ2::Modifier* ThenStep(ZQ2::Modifier* parent);
    ZQ2::Modifier* ThenSound(ZQ2::Modifier* parent, const char* name);
    ZQ2::Modifier* Then(ZQ2::Modifier* parent, ZQ2::Modifier* m, ZQ2::GameNode* client = nullptr);
    ZQ2::ModifierContainer* NewPairContainer(int slot);
    void ReleasePairContainer(int slot);
    ZQ2::Modifier* AnimRoot() const;
    void MoveBack(int x, int y, float dx, float dy);
    void SetBackImage(int x, int y, bool animated);
    // The end message on its plate, yOffset below the middle; the plate
    // widens to leave besideWords free on each side of the words.
    void ShowMessage(const std::string& text, float yOffset, float besideWords);
    void ForEachCell(void (DialogMiniGame::*action)(int, int));
    void StepPreviewOrLoss();
    void StepPlaying();
    void EndMatch();
    void EndMiss();

    ZQ2::Sprite* m_apCardBacks[MAX_ROWS][MAX_COLUMNS];
    ZQ2::Sprite* m_apCardFaces[MAX_ROWS][MAX_COLUMNS];
    // The deal as stored in the profile; kept here too, so that a game runs
    // the same without a profile.
    int m_aiValues[MAX_ROWS][MAX_COLUMNS];
    ZQ2::Label* m_pMissesLabel = nullptr;
    ZQ2::Label* m_pMessageLabel = nullptr;
    int m_iColumns = MAX_COLUMNS;
    int m_iRows = MAX_ROWS;
    int m_iCardWidth = 68;
    int m_iCardHeight = 68;
    int m_iGapX = 15;
    int m_iGapY = 15;
    // The cards of each picture the board was laid for.
    int m_iCardsOfEach = 4;
    int m_iTriesLeft = 3;
    int m_iCountry = 1;
    int m_iGameState = GAME_PREVIEW;
    int m_aiFlipped[2] = {-1, -1};
    int m_iFlipsFinished = 0;
    bool m_bAnimating = false;
    int m_iAnimationStep = 0;
    int m_iStepCount = 0;
    ZQ2::ModifierContainer* m_apPairContainers[2] = {nullptr, nullptr};
    ZQ2::MouseCursorCounter m_Cursor;
    // The dark plate the end message is written on, so that it reads over any card.
    ZQ2::SmartPtr<ZQ2::Sprite> m_spMessagePanel;
    bool m_bClosing = false;
};
