/*
 * Builds components from a map of type names to factories, and fills that map with the engine's
 * own kinds. A name must be registered before create is called with it, else LayoutError is
 * thrown.
 */
#include "engine/ComponentRegistry.h"

#include "engine/Trigger2D.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/ProgressBar.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "engine/ui/Upright.h"
#include "engine/ui/WorldSpace.h"

namespace engine {

std::unique_ptr<Component> ComponentRegistry::create(const std::string& type) const {
    auto it = factories_.find(type);
    if (it == factories_.end()) throw LayoutError("unknown component type '" + type + "'");
    return it->second();
}

// Adding a name again replaces its factory, so a kind registered under one of these names survives
// only if added after this call.
void registerEngineComponents(ComponentRegistry& r) {
    r.add<Image>("Image");
    r.add<Text>("Text");
    r.add<Button>("Button");
    r.add<BackKey>("BackKey");
    r.add<InputField>("InputField");
    r.add<Toggle>("Toggle");
    r.add<ToggleGroup>("ToggleGroup");
    r.add<ProgressBar>("ProgressBar");
    r.add<ScrollList>("ScrollList");
    r.add<Camera>("Camera");
    r.add<Animator>("Animator");
    r.add<WorldSpace>("WorldSpace");
    r.add<Collider2D>("Collider2D");
    r.add<Upright>("Upright");
}

}  // namespace engine
