/*
 * Implements the shared scene base: it registers the class for creation from data under
 * "SceneDelvor", turns a close request into the quit question, and gives derived scenes the
 * container and transition helpers. NewContainer calls ClearContainer first, so whatever container
 * the slot held is marked obsolete and ended before the slot takes the new one.
 * EnterWithTransition does nothing while there is no scene manager.
 */
#include "source/scenes/SceneDelvor.h"

#include "engine/modifier/ModifierContainer.h"
#include "engine/scene/SceneManager.h"
#include "engine/sprite/AnimTree.h"
#include "source/main/DelvorMain.h"

const ZQ2::RTTI* const SceneDelvor::rttis[] = {&ZQ2::Scene::rtti, nullptr};
const ZQ2::RTTI SceneDelvor::rtti("SceneDelvor", SceneDelvor::rttis);

ZQ2::ObjectInitializer SceneDelvor::m_ObjectInitializer("SceneDelvor", &SceneDelvor::OnData);

SceneDelvor::SceneDelvor(ZQ2::AbstractProperty* data) : ZQ2::Scene(data) {}

ZQ2::BaseObject* SceneDelvor::OnData(ZQ2::AbstractProperty* data) { return new SceneDelvor(data); }

// The quit question is shown with no scene and no sender, and the close message is answered with
// true.
bool SceneDelvor::HandleCloseMessage() {
    DelvorMain::ShowQuitMessage(nullptr, nullptr);
    return true;
}

void SceneDelvor::ClearContainer(ZQ2::SmartPtr<ZQ2::ModifierContainer>& slot) {
    if (!slot)
        return;
    slot->SetObsolete(true);
    slot->EndModifier();
    slot = nullptr;
}

void SceneDelvor::EnterWithTransition(const std::string& name) {
    if (!ZQ2::SceneManager::g_Instance)
        return;
    ZQ2::SceneManager::g_Instance->CreateSceneTransition("TRANSITION_DEFAULT");
    DelvorMain::StartScene(name);
}

ZQ2::ModifierContainer* SceneDelvor::NewContainer(ZQ2::SmartPtr<ZQ2::ModifierContainer>& slot) {
    ClearContainer(slot);
    // The new container is linked under the scene's own animation container when it has one, else
    // under the global animation tree, with this scene as client; with neither, it is stored but
    // not linked anywhere.
    slot = new ZQ2::ModifierContainer(std::string(), true);
    if (GetAnimContainer())
        ZQ2::AnimTree::LinkNodeUnder(GetAnimContainer(), slot.Get(), this);
    else if (ZQ2::AnimTree::g_Instance)
        ZQ2::AnimTree::LinkNodeUnder(ZQ2::AnimTree::g_Instance, slot.Get(), this);
    return slot.Get();
}
