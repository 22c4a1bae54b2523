#pragma once
// What the play tests ask of a scene's nodes: every node of a kind below
// one, and a point on a sprite where a click lands on it.
#include <algorithm>
#include <vector>

#include "engine/core/BaseObject.h"
#include "engine/math/Point_t.h"
#include "engine/sprite/GameNode.h"
#include "engine/sprite/Sprite.h"

namespace gametest {

template <class T>
void CollectNodes(ZQ2::GameNode* node, std::vector<T*>& found) {
    for (ZQ2::GameNode* child = node->GetFirstChild(); child; child = child->GetNextSibling()) {
        if (T* t = ZQ2::DynamicCast<T>(child))
            found.push_back(t);
        CollectNodes(child, found);
    }
}

// A point on the sprite where a click lands on it, in game coordinates: the
// middle of the part of the area around it that answers IsInside (a
// figure's position is its foot, not its corner); false when none does.
inline bool PointOn(ZQ2::Sprite* sprite, float& x, float& y) {
    const float w = std::max(sprite->GetWidth(), 8.0f);
    const float h = std::max(sprite->GetHeight(), 8.0f);
    float sx = 0;
    float sy = 0;
    int n = 0;
    ZQ2::Point_t<float> any;
    for (float ly = -h; ly <= 2 * h; ly += h / 8) {
        for (float lx = -w; lx <= 2 * w; lx += w / 8) {
            const ZQ2::Point_t<float> p = sprite->ToGlobal(lx, ly);
            if (!sprite->IsInside(p.x, p.y))
                continue;
            sx += p.x;
            sy += p.y;
            any = p;
            ++n;
        }
    }
    if (n == 0)
        return false;
    x = sx / n;
    y = sy / n;
    if (sprite->IsInside(x, y))
        return true;
    // An outline bent round its middle: any point inside will do.
    x = any.x;
    y = any.y;
    return true;
}

// A point straight above or below (x, y), on the screen, where no shown
// object of the kind lies: where a press may start without picking anything up.
template <class Object>
bool BareGroundNear(ZQ2::GameNode* scene, float x, float y, float& bx, float& by) {
    std::vector<Object*> objects;
    CollectNodes(scene, objects);
    for (float d = 8.0f; d < 200.0f; d += 8.0f) {
        for (const float dy : {-d, d}) {
            bx = x;
            by = y + dy;
            const bool taken = std::any_of(objects.begin(), objects.end(), [&](Object* object) {
                return object->IsVisible() && object->ZQ2::Sprite::IsInside(bx, by);
            });
            if (!taken && by > 0.0f && by < 600.0f)
                return true;
        }
    }
    return false;
}

}  // namespace gametest
