/*
 * Builds the villain's snicker as one container holding a frame animation of his picture and, when
 * a head is given, one of the head. Both tick at a frame time read from properties and loop the
 * same number of times.
 */
#include "source/game/ModifierSnicker.h"

#include <algorithm>
#include <string>

#include "engine/io/BasicProperties.h"
#include "engine/modifier/ModifierFrame.h"
#include "engine/sprite/AnimTree.h"
#include "engine/sprite/Sprite.h"

const ZQ2::RTTI* const ModifierSnicker::rttis[] = {&ZQ2::ModifierContainer::rtti, nullptr};
const ZQ2::RTTI ModifierSnicker::rtti("ModifierSnicker", ModifierSnicker::rttis);

// Loops of 0 or less become 1, so each animation runs at least once.
ModifierSnicker::ModifierSnicker(int loops) : ZQ2::ModifierContainer(std::string(), true), m_iLoops(std::max(loops, 1)) {}

ZQ2::Modifier* ModifierSnicker::Init(ZQ2::Sprite* villain, ZQ2::Sprite* head) {
    // A frame time of 0 or less from data would end the snicker at once.
    m_iFrameSpeed = std::max(ZQ2::BasicProperties::GetInteger("VUVIVEDOD_SNICKER_FRAMESPEED"), 1);
    // The head runs through all its frames, while the villain only runs frames FIRST_FRAME to
    // LAST_FRAME.
    if (head)
        ZQ2::AnimTree::LinkNodeUnder(this, new ZQ2::ModifierFrame(m_iFrameSpeed, m_iLoops, ZQ2::FRAME_FORWARD), head);
    return ZQ2::AnimTree::LinkNodeUnder(
        this, new ZQ2::ModifierFrame(m_iFrameSpeed, FIRST_FRAME, LAST_FRAME, m_iLoops, ZQ2::FRAME_FORWARD), villain);
}
