#pragma once
// One page of a story vignette: a sprite holding the page's pictures and
// texts. Showing it starts the typing of each of its typing texts.
#include "engine/io/ObjectInitializer.h"
#include "engine/sprite/Sprite.h"

class StoryPage : public ZQ2::Sprite {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;
    static ZQ2::ObjectInitializer m_ObjectInitializer;

    explicit StoryPage(ZQ2::AbstractProperty* data);
    static ZQ2::BaseObject* OnData(ZQ2::AbstractProperty* data);
    const ZQ2::RTTI& GetRTTI() const override { return rtti; }

    void ShowPage(bool show);
};
