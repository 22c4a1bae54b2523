/*
 * Builds a story label from its data: the optional displaytype property decides typing, and the
 * text present at construction is kept as the full text.
 */
#include "source/scenes/StoryText.h"

#include "engine/io/PropertyNode.h"

const ZQ2::RTTI* const StoryText::rttis[] = {&ZQ2::Label::rtti, nullptr};
const ZQ2::RTTI StoryText::rtti("StoryText", StoryText::rttis);

ZQ2::ObjectInitializer StoryText::m_ObjectInitializer("StoryText", &StoryText::OnData);

StoryText::StoryText(ZQ2::AbstractProperty* data) : ZQ2::Label(data) {
    ZQ2::PropertyNode* node = data ? data->ToNode() : nullptr;
    // Without the property the type stays empty, so IsTyping is false.
    if (node && node->HasProperty("displaytype"))
        m_strDisplayType = node->GetPropString("displaytype");
    m_strFullText = GetText();
}

ZQ2::BaseObject* StoryText::OnData(ZQ2::AbstractProperty* data) { return new StoryText(data); }
