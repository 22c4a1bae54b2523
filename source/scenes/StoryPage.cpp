/*
 * Shows or hides one story page. Showing also walks up the parents to the nearest SceneStory and
 * hands each child text marked as typing to its DoAnimation; outside a story scene the page only
 * shows.
 */
#include "source/scenes/StoryPage.h"

#include "source/scenes/SceneStory.h"
#include "source/scenes/StoryText.h"

const ZQ2::RTTI* const StoryPage::rttis[] = {&ZQ2::Sprite::rtti, nullptr};
const ZQ2::RTTI StoryPage::rtti("StoryPage", StoryPage::rttis);

ZQ2::ObjectInitializer StoryPage::m_ObjectInitializer("StoryPage", &StoryPage::OnData);

StoryPage::StoryPage(ZQ2::AbstractProperty* data) : ZQ2::Sprite(data) {}

ZQ2::BaseObject* StoryPage::OnData(ZQ2::AbstractProperty* data) { return new StoryPage(data); }

void StoryPage::ShowPage(bool show) {
    SetVisible(show);
    if (!show)
        return;
    // The page belongs to the story scene it lies in.
    SceneStory* story = nullptr;
    for (ZQ2::GameNode* node = GetParent(); node && !story; node = node->GetParent())
        story = ZQ2::DynamicCast<SceneStory>(node);
    if (!story)
        return;
    // Only direct children are checked; texts nested deeper are not started.
    for (ZQ2::GameNode* child = GetFirstChild(); child; child = child->GetNextSibling()) {
        auto* text = ZQ2::DynamicCast<StoryText>(child);
        if (text && text->IsTyping())
            story->DoAnimation(text);
    }
}
