#pragma once
// What the play tests set up or read on a hole of a real day's site: a
// hole dug down to its first find, whether a worker there asks for a need,
// and the first hole that answers a question.
#include "source/game/DelvorHole.h"
#include "source/game/DelvorWorker.h"
#include "source/scenes/SceneGame.h"

namespace gametest {

// The hole dug down to its first find, nobody at it.
inline void DigToFirstFind(DelvorHole* hole) {
    if (hole->GetHoleState() == DelvorHole::HOLE_SURVEY)
        hole->SurveyHole();
    hole->SetHoleState(DelvorHole::HOLE_WORKING);
    while (!hole->IsCurrentHoleLayerAnArtifact() && hole->GetCurrentDepth() < hole->GetLayerCount())
        hole->AdvanceCurrentHoleDepth();
    hole->SetHoleState(DelvorHole::HOLE_REQUEST);
    hole->CreateArtifact();
    hole->DisplayHole();
}

// A worker at the hole asks for the need (food, water or medicine).
inline bool HoleAsksFor(const DelvorHole* hole, int request) {
    for (int slot = 0; slot < DelvorHole::SLOT_COUNT; ++slot) {
        DelvorWorker* worker = hole->GetWorkerAtHoleLocation(slot);
        if (worker && worker->GetRequest() == request)
            return true;
    }
    return false;
}

// The first hole of the day, in the site's order, that answers seen.
template <class Seen>
DelvorHole* FirstHoleWhere(SceneGame* level, Seen seen) {
    for (int n = 1; n <= SceneGame::MAX_HOLES; ++n) {
        DelvorHole* hole = level->GetHole(n, false);
        if (hole && seen(hole))
            return hole;
    }
    return nullptr;
}

}  // namespace gametest
