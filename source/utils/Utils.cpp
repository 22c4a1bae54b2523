/*
 * Small helpers: re-parenting a node and re-anchoring a sprite with screen offsets kept, marking a
 * modifier blocking, and playing a named sound.
 */
#include "source/utils/Utils.h"

#include <cmath>

#include "engine/modifier/Modifier.h"
#include "engine/sound/Sound.h"
#include "engine/sprite/GameNode.h"
#include "engine/sprite/GameTree.h"
#include "engine/sprite/ResourceLookup.h"
#include "engine/sprite/Sprite.h"

namespace Utils {

void RelocateGameNode(ZQ2::GameNode* newParent, ZQ2::GameNode* node) {
    if (!newParent || !node)
        return;
    // Example: node at screen x 300 under a parent at 100 gets local x 200.
    node->SetX(node->GetScreenX() - newParent->GetScreenX());
    node->SetY(node->GetScreenY() - newParent->GetScreenY());
    ZQ2::GameTree::LinkNodeUnder(newParent, node);
}

void RelocateAnchorPoint(ZQ2::Sprite* sprite, ZQ2::eAnchorPoint anchor) {
    if (!sprite)
        return;
    const float oldX = sprite->GetAnchorPointX();
    const float oldY = sprite->GetAnchorPointY();
    sprite->SetAnchorPoint(anchor);
    // Shifts by the change of the truncated anchor: from 10.7 to 42.3 adds 42 − 10 = 32.
    sprite->SetX(sprite->GetX() + (std::trunc(sprite->GetAnchorPointX()) - std::trunc(oldX)));
    sprite->SetY(sprite->GetY() + (std::trunc(sprite->GetAnchorPointY()) - std::trunc(oldY)));
}

ZQ2::Modifier* Blocking(ZQ2::Modifier* modifier) {
    // ORs the flag, so the modifier's other options stay.
    modifier->m_nOptions |= ZQ2::Modifier::OPTION_BLOCKING;
    return modifier;
}

void PlaySound(const std::string& name, const std::string& section) {
    if (auto* sound = ZQ2::DynamicCast<ZQ2::Sound>(ZQ2::ResourceLookup::GetResource(name, section)))
        sound->PlaySample(1.0f, 0.0f, 1.0f, false);
}

}  // namespace Utils
