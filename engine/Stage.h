#pragma once
// Screens by index and name, built from layout files; the roots that outlive a screen
// (persistent elements, the overlay with toasts); row templates.

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Layout.h"

namespace engine {

struct ScreenInfo {
    int index;
    std::string name;
    std::string layoutFile;  // relative to the assets folder
};

class Stage {
public:
    Stage(const ComponentRegistry& registry, std::string assetsDir);
    ~Stage();
    static Stage& current();

    const std::string& assetsDir() const { return assetsDir_; }
    void registerScreen(int index, std::string name, std::string layoutFile);
    const ScreenInfo* screenInfo(const std::string& name) const;
    const ScreenInfo* screenInfo(int index) const;

    // Switches at the end of the frame (at once when no screen is shown yet); the old
    // screen's elements are destroyed except those kept across screens.
    void loadScreen(const std::string& name);
    void loadScreen(int index);
    void loadNow(const ScreenInfo& info);
    // Shows a layout document given directly (tools and tests).
    void loadDocument(const ScreenInfo& info, const nlohmann::json& doc);
    // Registers the screens listed in a JSON file: {"screens": [{"index", "name", "layout"}]}.
    void registerScreens(const std::string& file);

    Element* screen() const { return screen_.get(); }
    const ScreenInfo* currentScreen() const { return current_ ? &*current_ : nullptr; }
    Element& persistentRoot() { return *persistent_; }
    Element& overlayRoot() { return *overlay_; }
    std::vector<Element*> roots() const;  // draw order: persistent, screen, overlay

    void keepAcrossScreens(Element& e);

    Prefab prefab(const std::string& name) const;  // the screen's own templates, else assets/prefabs/NAME.json
    Element& instantiate(const Prefab& prefab, Element& parent);

    void update(float dt);
    // Whether an active component's Update animated in the last update (Component::animates).
    bool animating() const { return animating_; }
    void endOfFrame();
    // The app went to the background (window minimised, focus lost) or came back: every
    // component hears OnApplicationPause once per change, inactive ones included.
    void applicationPause(bool paused);
    bool paused() const { return paused_; }
    bool screenSwitchPending() const { return pending_.has_value(); }

private:
    void updateTree(Element& e, float dt);
    bool animating_ = false;
    void pauseTree(Element& e, bool paused);
    bool paused_ = false;
    void expandIncludes(nlohmann::json& node, nlohmann::json& prefabs, const std::string& source, int depth) const;
    const ComponentRegistry& registry_;
    LayoutBuilder builder_;
    std::string assetsDir_;
    std::vector<ScreenInfo> screens_;
    std::unique_ptr<Element> persistent_;
    std::unique_ptr<Element> screen_;
    std::unique_ptr<Element> overlay_;
    std::optional<ScreenInfo> current_;
    std::optional<ScreenInfo> pending_;
    nlohmann::json screenPrefabs_ = nlohmann::json::object();
    Stage* previous_ = nullptr;
};

// For a component of which one instance lives across screens: the first becomes `instance` and
// is kept; a later copy (made by showing its screen again) destroys its element. True for the one.
template <typename T>
bool keepOnlyInstance(T*& instance, T& self) {
    if (instance && instance != &self) {
        self.element().destroy();
        return false;
    }
    instance = &self;
    Stage::current().keepAcrossScreens(self.element());
    return true;
}

}  // namespace engine
