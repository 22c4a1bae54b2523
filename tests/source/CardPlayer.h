#pragma once
// The scripted player's side of the card game: it turns cards with real
// clicks and remembers the faces it has turned, as a player with a good
// memory does. What the preview shows is not remembered; a face down card is
// never looked at until it has been turned.
#include <vector>

#include "engine/sprite/Sprite.h"
#include "source/dialogs/DialogMiniGame.h"
#include "tests/source/AppHarness.h"

namespace gametest {

class CardPlayer {
public:
    // Looks at the board and turns at most one card; call it every frame.
    void Act(AppHarness& game, DialogMiniGame* board) {
        if (board != m_pBoard) {
            m_pBoard = board;
            m_Known.assign(static_cast<size_t>(board->GetColumns() * board->GetRows()), DialogMiniGame::NO_CARD);
        }
        Remember();
        if (!board->IsWaitingForCard())
            return;
        int first = -1;
        int second = -1;
        board->GetCardsFlipped(first, second);
        const int card = first < 0 ? FirstOfAPair() : PartnerOf(first);
        if (card < 0)
            return;
        Click(game, card);
        ++m_iTurns;
    }

    int Turns() const { return m_iTurns; }

private:
    int Cells() const { return static_cast<int>(m_Known.size()); }
    bool OnBoard(int cell) const {
        return m_pBoard->IsCardOnBoard(cell % m_pBoard->GetColumns(), cell / m_pBoard->GetColumns());
    }
    bool Open(int cell) const { return OnBoard(cell) && !m_pBoard->IsCardFlipped(cell); }

    void Remember() {
        for (int cell = 0; cell < Cells(); ++cell) {
            if (m_pBoard->IsCardFlipped(cell))
                m_Known[cell] = m_pBoard->GetCardValue(cell % m_pBoard->GetColumns(), cell / m_pBoard->GetColumns());
        }
    }

    // A card of a pair already seen, else one never turned, else any.
    int FirstOfAPair() const {
        for (int a = 0; a < Cells(); ++a) {
            if (Open(a) && m_Known[a] != DialogMiniGame::NO_CARD && KnownMatch(a) >= 0)
                return a;
        }
        return Unknown(-1);
    }
    int PartnerOf(int first) const {
        const int match = KnownMatch(first);
        return match >= 0 ? match : Unknown(first);
    }
    int KnownMatch(int cell) const {
        for (int other = 0; other < Cells(); ++other) {
            if (other != cell && Open(other) && m_Known[other] == m_Known[cell])
                return other;
        }
        return -1;
    }
    int Unknown(int besides) const {
        int any = -1;
        for (int cell = 0; cell < Cells(); ++cell) {
            if (cell == besides || !Open(cell))
                continue;
            if (m_Known[cell] == DialogMiniGame::NO_CARD)
                return cell;
            if (any < 0)
                any = cell;
        }
        return any;
    }

    // In the middle of the card's back, where a player's click lands.
    void Click(AppHarness& game, int cell) const {
        game.ClickMiddle(*m_pBoard->GetCardBack(cell % m_pBoard->GetColumns(), cell / m_pBoard->GetColumns()));
    }

    DialogMiniGame* m_pBoard = nullptr;
    std::vector<int> m_Known;
    int m_iTurns = 0;
};

}  // namespace gametest
