/*
 * Owns the app's element trees and runs them each frame. A screen goes from JSON to display in
 * fixed steps: includes are expanded into one tree, which is built, woken and then bound. update()
 * dispatches the back key and then walks the roots. Destroyed elements, and a loadScreen made
 * while a screen is up, wait for endOfFrame(), so component code asking for either does not lose
 * its own tree in the middle of the walk; loadNow and loadDocument switch at once.
 */
#include "engine/Stage.h"

#include <filesystem>

#include "engine/Component.h"
#include "engine/ui/BackKey.h"
#include "platform/Log.h"

namespace engine {

namespace {
Stage* gCurrent = nullptr;

// The fixed roots come from no layout, so they are woken here; a screen is woken by loadDocument.
std::unique_ptr<Element> makeRoot(const char* name) {
    auto e = std::make_unique<Element>(name);
    e->wake();
    return e;
}
}  // namespace

// The registry is held by reference and must outlive the stage.
Stage::Stage(const ComponentRegistry& registry, std::string assetsDir)
    : registry_(registry), builder_(registry), assetsDir_(std::move(assetsDir)),
      persistent_(makeRoot("Persistent")), overlay_(makeRoot("Overlay")), previous_(gCurrent) {
    gCurrent = this;
}

Stage::~Stage() {
    // The screen goes first and the persistent root last, all while this stage is still current,
    // so code run by the teardown can call current().
    screen_.reset();
    overlay_.reset();
    persistent_.reset();
    gCurrent = previous_;
}

Stage& Stage::current() {
    if (!gCurrent) throw std::logic_error("no stage");
    return *gCurrent;
}

void Stage::registerScreen(int index, std::string name, std::string layoutFile) {
    screens_.push_back({index, std::move(name), std::move(layoutFile)});
}

// The first match wins when a name was registered twice. The pointer leads into screens_, so a
// later registerScreen may invalidate it.
const ScreenInfo* Stage::screenInfo(const std::string& name) const {
    for (auto& s : screens_)
        if (s.name == name) return &s;
    return nullptr;
}

const ScreenInfo* Stage::screenInfo(int index) const {
    for (auto& s : screens_)
        if (s.index == index) return &s;
    return nullptr;
}

void Stage::loadScreen(const std::string& name) {
    auto* info = screenInfo(name);
    if (!info) throw LayoutError("no screen named '" + name + "'");
    // A waiting switch is stored as a copy, and a second request in the same frame replaces the
    // first. An unknown name throws here, at the caller, and not at the end of the frame.
    if (!screen_) loadNow(*info);
    else pending_ = *info;
}

void Stage::loadScreen(int index) {
    auto* info = screenInfo(index);
    if (!info) throw LayoutError("no screen with index " + std::to_string(index));
    if (!screen_) loadNow(*info);
    else pending_ = *info;
}

void Stage::registerScreens(const std::string& file) {
    auto doc = readJsonFile((std::filesystem::path(assetsDir_) / file).string());
    // A missing key throws; the entries before it stay registered.
    for (auto& s : doc.at("screens")) registerScreen(s.at("index"), s.at("name"), s.at("layout"));
}

void Stage::loadNow(const ScreenInfo& info) {
    auto path = (std::filesystem::path(assetsDir_) / info.layoutFile).string();
    loadDocument(info, readJsonFile(path));
}

void Stage::loadDocument(const ScreenInfo& info, const nlohmann::json& doc) {
    // Cleared before the build, so a loadScreen made while the new screen wakes is kept for the
    // end of the frame.
    pending_.reset();
    screen_.reset();  // tears the old screen down; kept elements live under the persistent root
    // The old screen is already gone here. If this check or the build throws, no screen is shown
    // and the next loadScreen loads at once.
    if (!doc.contains("root")) throw LayoutError(info.layoutFile + ": a layout needs a \"root\" node");
    screenPrefabs_ = doc.value("prefabs", nlohmann::json::object());
    // Copied because expandIncludes edits the tree in place.
    nlohmann::json root = doc["root"];
    expandIncludes(root, screenPrefabs_, info.layoutFile, 0);
    current_ = info;
    screen_ = builder_.build(root, info.layoutFile);
    screen_->wake();
    bindControls(*screen_, persistent_.get(), info.layoutFile);
    platform::log::info("screen {} '{}' shown", info.index, info.name);
}

// A child {"include": "layouts/x.json", ...} becomes that file's root node, the entry's other keys
// ("active", "pos", ...) laid over it; the file's templates join the screen's.
void Stage::expandIncludes(nlohmann::json& node, nlohmann::json& prefabs, const std::string& source,
                           int depth) const {
    // Depth counts nested files, not tree levels: plain children pass it on unchanged. A file that
    // includes itself is expanded eight times, and the ninth include throws.
    constexpr int kMaxIncludeDepth = 8;
    auto children = node.find("children");
    if (children == node.end()) return;
    for (auto& child : *children) {
        if (auto inc = child.find("include"); inc != child.end()) {
            if (depth >= kMaxIncludeDepth) throw LayoutError(source + ": includes nested too deep (a cycle?)");
            std::string file = inc->get<std::string>();
            auto part = readJsonFile((std::filesystem::path(assetsDir_) / file).string());
            if (!part.contains("root")) throw LayoutError(file + ": a layout needs a \"root\" node");
            nlohmann::json built = part["root"];
            // Keys are replaced whole, not merged: an entry with its own "children" drops those of
            // the file.
            for (auto it = child.begin(); it != child.end(); ++it)
                if (it.key() != "include") built[it.key()] = it.value();
            const nlohmann::json partPrefabs = part.value("prefabs", nlohmann::json::object());
            for (auto it = partPrefabs.begin(); it != partPrefabs.end(); ++it) {
                // Names are shared by the whole screen, so including one file twice also throws if
                // that file has templates.
                if (prefabs.contains(it.key()))
                    throw LayoutError(file + ": template '" + it.key() + "' is defined twice");
                prefabs[it.key()] = it.value();
            }
            child = std::move(built);
            // Called after the swap, so includes inside the loaded part are expanded in place, and
            // errors name that file.
            expandIncludes(child, prefabs, file, depth + 1);
        } else {
            expandIncludes(child, prefabs, source, depth);
        }
    }
}

std::vector<Element*> Stage::roots() const {
    std::vector<Element*> r{persistent_.get()};
    if (screen_) r.push_back(screen_.get());
    r.push_back(overlay_.get());
    return r;
}

void Stage::keepAcrossScreens(Element& e) {
    if (&e.root() == persistent_.get()) return;
    Element* top = &e;
    while (top->parent() && top->parent()->parent()) top = top->parent();
    if (!top->parent()) return;  // a root itself
    top->setParent(*persistent_);
}

Prefab Stage::prefab(const std::string& name) const {
    if (auto it = screenPrefabs_.find(name); it != screenPrefabs_.end()) return {name, *it};
    // A template from disk is read and parsed again on each call; nothing is cached here.
    auto path = (std::filesystem::path(assetsDir_) / "prefabs" / (name + ".json")).string();
    return {name, readJsonFile(path)};
}

Element& Stage::instantiate(const Prefab& prefab, Element& parent) {
    auto built = builder_.build(prefab.node, "prefab " + prefab.name);
    Element& e = parent.addChild(std::move(built));
    bindControls(e, &parent.root(), "prefab " + prefab.name);
    return e;
}

void Stage::updateTree(Element& e, float dt) {
    if (!e.activeSelf() || e.pendingDestroy()) return;
    // Loops by index, since Start or Update may add components or children, which would invalidate
    // iterators.
    for (std::size_t i = 0; i < e.components().size(); ++i) {
        Component& c = *e.components()[i];
        if (!c.enabled() || !c.enableNotified) continue;
        try {
            if (!c.started) {
                // Set before the call, so a Start that throws is not tried again on the next
                // frame.
                c.started = true;
                c.Start();
            }
            // Tested again because Start may have switched the component or its element off.
            // Otherwise the first Update follows in the same frame.
            if (c.isActiveAndEnabled()) {
                c.Update(dt);
                animating_ = animating_ || c.animates();
            }
        } catch (const LayoutError&) {
            // A layout error leaves the frame; other standard exceptions cost only this
            // component's turn.
            throw;
        } catch (const std::exception& err) {
            platform::log::error("{} stopped: {}", c.describe(), err.what());
        }
        // A component that deactivates its element also ends the turn of the later components and
        // the children.
        if (!e.activeSelf()) return;
    }
    for (std::size_t i = 0; i < e.children().size(); ++i) updateTree(*e.children()[i], dt);
}

void Stage::update(float dt) {
    animating_ = false;
    BackKey::dispatch(roots());
    // The roots are collected again, as a back key handler may have changed them.
    for (auto* r : roots()) updateTree(*r, dt);
}

void Stage::applicationPause(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    for (auto* r : roots()) pauseTree(*r, paused);
}

// Has no test for active or enabled, unlike updateTree; only elements about to be destroyed are
// passed over.
void Stage::pauseTree(Element& e, bool paused) {
    if (e.pendingDestroy()) return;
    for (std::size_t i = 0; i < e.components().size(); ++i) {
        try {
            e.components()[i]->OnApplicationPause(paused);
        } catch (const std::exception& err) {
            platform::log::error("{} stopped: {}", e.components()[i]->describe(), err.what());
        }
    }
    for (std::size_t i = 0; i < e.children().size(); ++i) pauseTree(*e.children()[i], paused);
}

void Stage::endOfFrame() {
    for (auto& weak : Element::takePendingDestroys()) {
        // The reference is empty if the element already went with a parent destroyed earlier in
        // this loop.
        Element* e = weak.get();
        if (!e || !e->parent()) continue;
        // Detached first, so the parent no longer lists the element when its destructor runs.
        auto owned = e->parent()->detachChild(*e);
        owned.reset();
    }
    if (pending_) {
        // Copied because loadDocument resets pending_, which would destroy the info it is still
        // reading.
        auto next = *pending_;
        loadNow(next);
    }
}

}  // namespace engine
