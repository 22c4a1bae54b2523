#pragma once
// The marks on the holes that Vuru and Dovidi are sent to, read off a
// running level: where each stands on screen and what of its hole it covers.
#include <string>

#include "engine/math/Region_t.h"
#include "engine/sprite/Sprite.h"
#include "source/game/DelvorHole.h"
#include "source/game/DelvorMeter.h"
#include "source/game/DelvorReqBalloon.h"
#include "source/scenes/SceneGame.h"

namespace holemarks {

inline ZQ2::RegionF ScreenBox(ZQ2::GameNode* node) { return node->CalculateBoundingBox(false, true, nullptr); }

inline bool Overlap(const ZQ2::RegionF& a, const ZQ2::RegionF& b) {
    return a.minX < b.maxX && b.minX < a.maxX && a.minY < b.maxY && b.minY < a.maxY;
}

inline std::string Describe(const ZQ2::RegionF& box) {
    return "(" + std::to_string(static_cast<int>(box.minX)) + "," + std::to_string(static_cast<int>(box.minY)) +
           ")-(" + std::to_string(static_cast<int>(box.maxX)) + "," + std::to_string(static_cast<int>(box.maxY)) + ")";
}

// What the shown marks cover of their holes' shown balloons and meters, and
// of each other; empty when every mark stands clear.
inline std::string Clashes(SceneGame* level) {
    std::string clashes;
    const auto& marks = level->GetClickHandler().GetMarks();
    for (int i = 0; i < marks.size(); ++i) {
        ZQ2::Sprite* mark = marks[i].Get();
        auto* hole = ZQ2::DynamicCast<DelvorHole>(mark->GetParent());
        if (!hole || !mark->IsVisible() || !hole->IsVisible())
            continue;
        const ZQ2::RegionF box = ScreenBox(mark);
        const std::string where = hole->GetName() + " mark " + Describe(box);
        DelvorReqBalloon* balloon = hole->GetRequestBalloon();
        if (balloon && balloon->IsVisible() && Overlap(box, ScreenBox(balloon)))
            clashes += where + " covers the balloon " + Describe(ScreenBox(balloon)) + "\n";
        DelvorMeter* meter = hole->GetMeter();
        if (meter && meter->IsVisible() && Overlap(box, ScreenBox(meter)))
            clashes += where + " covers the meter " + Describe(ScreenBox(meter)) + "\n";
        for (int j = i + 1; j < marks.size(); ++j) {
            ZQ2::Sprite* other = marks[j].Get();
            if (other->GetParent() == hole && other->GetImage() != mark->GetImage() &&
                Overlap(box, ScreenBox(other)))
                clashes += where + " covers the other figure's mark " + Describe(ScreenBox(other)) + "\n";
        }
    }
    return clashes;
}

}  // namespace holemarks
