#pragma once
// Base of the game's scenes: a request to close the window asks the quit
// question instead of ending the game at once. It also keeps the small
// steps the front-end scenes share: a fresh animation container, a scene
// change through the default transition.
#include <string>

#include "engine/core/SmartPtr.h"
#include "engine/io/ObjectInitializer.h"
#include "engine/scene/Scene.h"

namespace ZQ2 {
class ModifierContainer;
}

class SceneDelvor : public ZQ2::Scene {
public:
    static const ZQ2::RTTI* const rttis[];
    static const ZQ2::RTTI rtti;
    static ZQ2::ObjectInitializer m_ObjectInitializer;

    explicit SceneDelvor(ZQ2::AbstractProperty* data);

    static ZQ2::BaseObject* OnData(ZQ2::AbstractProperty* data);

    const ZQ2::RTTI& GetRTTI() const override { return rtti; }
    bool HandleCloseMessage() override;

    // Ends the container in slot, if any, and empties the slot.
    static void ClearContainer(ZQ2::SmartPtr<ZQ2::ModifierContainer>& slot);
    // Installs "TRANSITION_DEFAULT" and starts the named scene.
    static void EnterWithTransition(const std::string& name);

protected:
    // Ends the container in slot and puts a new one there, running under the
    // scene's modifiers with the scene as client.
    ZQ2::ModifierContainer* NewContainer(ZQ2::SmartPtr<ZQ2::ModifierContainer>& slot);
};
