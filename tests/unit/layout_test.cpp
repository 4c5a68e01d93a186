// Layouts: building trees, element references, handler bindings, templates, screen switches.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/Engine.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/ToggleGroup.h"
#include "support/TestPaths.h"

using namespace engine;
using nlohmann::json;

namespace {

// Builds element trees from JSON literals handed straight to the stage, then checks the elements,
// the bindings and the errors that come out. The fixture owns a fresh engine per test and wraps a
// child list in a Canvas root. The probe component looks up a label as it wakes and registers two
// named handlers that log their calls, so a test can tell which binding ran and with which
// argument. A second fixture writes layout files to a temporary directory and points an engine at
// it, to cover trees put together from includes.
struct Greeter : Component {
    Text* label = nullptr;
    std::vector<std::string> calls;
    void Awake() override {
        label = &ref<Text>("Label");
        bindHandler("OnGreetClick", [this](const std::string& arg) { calls.push_back("greet:" + arg); });
        bindHandler("OnPick", [this](const std::string& arg) { calls.push_back("pick:" + arg); });
    }
};

struct Layouts : ::testing::Test {
    Engine eng{testsupport::assetsDir()};
    // Registration has to come before the first document is loaded, because a document names
    // components by string and an unregistered name makes the load throw.
    void SetUp() override { eng.registry.add<Greeter>("Greeter"); }
    void show(const json& doc) { eng.stage.loadDocument({5, "t", "t.json"}, doc); }
    // Callers pass an explicit json::array, since nlohmann would turn a brace list made only of
    // string-keyed pairs into an object instead of a list.
    static json screen(json children) { return {{"root", {{"name", "Canvas"}, {"children", children}}}}; }
};

TEST_F(Layouts, BuildsElementsWithTransformAndComponents) {
    show(screen(json::array({{{"name", "Title"}, {"pos", {10, 20}}, {"size", {300, 80}}, {"active", false},
                              {"components", {{{"type", "Text"}, {"text", "Hi"}, {"color", "#ff0000"}}}}}})));
    // The element is declared inactive, so this dereference also relies on find reaching inactive
    // elements.
    Element& title = *eng.stage.screen()->find("Title");
    // The document gives only x and y; z is expected to stay 0.
    EXPECT_EQ(title.position, (Vec3{10, 20, 0}));
    EXPECT_EQ(title.size, (Vec2{300, 80}));
    EXPECT_FALSE(title.activeSelf());
    EXPECT_EQ(title.getComponent<Text>()->text, "Hi");
    // Each colour channel is scaled from 0-255 to 0-1, so ff becomes 1. With six digits and no
    // alpha given, alpha is 1.
    EXPECT_EQ(title.getComponent<Text>()->color, (Color{1, 0, 0, 1}));
}

TEST_F(Layouts, MissingReferencedElementIsAnErrorNamingThePath) {
    // The component's own "Label" key redirects its lookup to a path that does not exist in this
    // tree.
    auto doc = screen(json::array({{{"name", "G"}, {"components", {{{"type", "Greeter"}, {"Label", "Panel/Nope"}}}}}}));
    try {
        show(doc);
        // Reached only when the load succeeds. FAIL records the failure and returns without
        // throwing, so the catch below does not see it.
        FAIL() << "expected a layout error";
    } catch (const LayoutError& e) {
        EXPECT_NE(std::string(e.what()).find("Panel/Nope"), std::string::npos) << e.what();
    }
}

TEST_F(Layouts, UnknownComponentTypeIsAnError) {
    EXPECT_THROW(show(screen(json::array({{{"name", "X"}, {"components", {{{"type", "Nope"}}}}}}))), LayoutError);
}

// Supplies the label element that Greeter looks up when it wakes, plus the Greeter itself. The
// controls under test are added after these two as siblings.
json greeterScreen(json controls) {
    json children = json::array({{{"name", "Label"}, {"components", {{{"type", "Text"}}}}},
                                 {{"name", "G"}, {"components", {{{"type", "Greeter"}}}}}});
    // Controls are appended one by one to keep the child list flat; pushing the array itself would
    // nest a list inside it.
    for (auto& c : controls) children.push_back(c);
    return {{"root", {{"name", "Canvas"}, {"children", children}}}};
}

TEST_F(Layouts, ControlsCallTheirHandlersByNameWithTheirArgument) {
    // A control's event holds a list of bindings, hence the extra brace level. The button gives a
    // fixed argument. The toggle gives none, and its handler receives the new state as text: it
    // starts off, so one press yields "true".
    show(greeterScreen(json::array({
        {{"name", "Go"}, {"components", {{{"type", "Button"}, {"onClick", {{{"handler", "OnGreetClick"}, {"arg", "time2"}}}}}}}},
        {{"name", "T"}, {"components", {{{"type", "Toggle"}, {"onValueChanged", {{{"handler", "OnPick"}}}}}}}},
    })));
    auto* greeter = eng.stage.screen()->find("G")->getComponent<Greeter>();
    auto* go = eng.stage.screen()->find("Go")->getComponent<Button>();
    // Inspects the stored binding without firing it, which is why the log below holds one greet
    // entry and not two.
    EXPECT_TRUE(go->onClick.bindsHandler("OnGreetClick", "time2"));
    EXPECT_TRUE(go->press());
    eng.stage.screen()->find("T")->getComponent<Toggle>()->press();
    EXPECT_EQ(greeter->calls, (std::vector<std::string>{"greet:time2", "pick:true"}));
}

TEST_F(Layouts, ABindingToAMissingHandlerIsAnError) {
    // The error is expected while the document loads, not when the button is first pressed.
    auto doc = greeterScreen(json::array(
        {{{"name", "Go"}, {"components", {{{"type", "Button"}, {"onClick", {{{"handler", "OnMissing"}}}}}}}}}));
    EXPECT_THROW(show(doc), LayoutError);
}

TEST_F(Layouts, ButtonsIgnorePressesWhenNotInteractableOrHidden) {
    show(greeterScreen(json::array({{{"name", "Go"},
                                     {"components", {{{"type", "Button"}, {"onClick", {{{"handler", "OnGreetClick"}}}}}}}}})));
    auto* greeter = eng.stage.screen()->find("G")->getComponent<Greeter>();
    auto& goEl = *eng.stage.screen()->find("Go");
    auto* go = goEl.getComponent<Button>();
    go->interactable = false;
    EXPECT_FALSE(go->press());
    // Restored before hiding the element, so that the second refusal can only come from the button
    // being hidden.
    go->interactable = true;
    goEl.setActive(false);
    EXPECT_FALSE(go->press());
    // A false return alone would not prove that the handler stayed silent, so the log is checked
    // too.
    EXPECT_TRUE(greeter->calls.empty());
}

TEST_F(Layouts, TemplatesInstantiateUnderAContainerWithTheirBindings) {
    json doc = greeterScreen(json::array({{{"name", "List"}}}));
    // Templates sit beside the root rather than inside it, so nothing of Row appears on the screen
    // until it is instantiated.
    doc["prefabs"] = {{"Row", {{"name", "Row"},
                               {"children", {{{"name", "Amount"}, {"components", {{{"type", "Text"}, {"text", "₹10"}}}}},
                                             {{"name", "Pick"}, {"components", {{{"type", "Button"}, {"onClick", {{{"handler", "OnPick"}, {"arg", "10"}}}}}}}}}}}}};
    show(doc);
    auto& stage = eng.stage;
    Element& list = *stage.screen()->find("List");
    Element& row = stage.instantiate(stage.prefab("Row"), list);
    // The second copy has the same element names as the first, so the checks below search from the
    // returned row and not from the whole screen.
    stage.instantiate(stage.prefab("Row"), list);
    EXPECT_EQ(list.children().size(), 2u);
    EXPECT_EQ(row.find("Amount")->getComponent<Text>()->text, "₹10");
    row.find("Pick")->getComponent<Button>()->press();
    // The binding comes from the template, yet it reaches the Greeter that already lives on the
    // screen. One entry also shows that pressing one copy leaves the other alone.
    EXPECT_EQ(stage.screen()->find("G")->getComponent<Greeter>()->calls, std::vector<std::string>{"pick:10"});
}

struct Keeper : Component {
    // Static, so the count can still be read after an instance is gone. A value of 1 after a
    // switch means the component was neither destroyed nor built a second time.
    static inline int alive = 0;
    void Awake() override {
        ++alive;
        // Moves the element out of the screen's fate: after the next load the test finds it under
        // the persistent root.
        Stage::current().keepAcrossScreens(element());
    }
    void OnDestroy() override { --alive; }
};

TEST_F(Layouts, ScreenSwitchIsDeferredAndKeepsPersistentElements) {
    eng.registry.add<Keeper>("Keeper");
    show(screen(json::array({{{"name", "Channel"}, {"components", {{{"type", "Keeper"}}}}},
                             {{"name", "Old"}, {"components", {{{"type", "Text"}}}}}})));
    eng.stage.registerScreen(6, "next", "unused.json");
    auto* info = eng.stage.screenInfo("next");
    // Stops the test here, because the pointer is dereferenced on the next line.
    ASSERT_NE(info, nullptr);
    eng.stage.loadDocument(*info, screen(json::array({{{"name", "New"}}})));
    EXPECT_EQ(eng.stage.screen()->find("Old"), nullptr);
    EXPECT_NE(eng.stage.screen()->find("New"), nullptr);
    EXPECT_NE(eng.stage.persistentRoot().find("Channel"), nullptr);
    EXPECT_EQ(Keeper::alive, 1);
}

TEST_F(Layouts, ToggleGroupKeepsOneOnAndCanSwitchAllOff) {
    show(screen(json::array({
        {{"name", "Group"}, {"components", {{{"type", "ToggleGroup"}}}}},
        {{"name", "A"}, {"components", {{{"type", "Toggle"}, {"group", "Group"}, {"isOn", true}}}}},
        {{"name", "B"}, {"components", {{{"type", "Toggle"}, {"group", "Group"}}}}},
    })));
    auto* a = eng.stage.screen()->find("A")->getComponent<Toggle>();
    auto* b = eng.stage.screen()->find("B")->getComponent<Toggle>();
    auto* g = eng.stage.screen()->find("Group")->getComponent<ToggleGroup>();
    std::vector<std::string> seen;
    // Added after loading, so A's initial "on" is not in the log, and only A is watched.
    a->onValueChanged.add([&](bool on) { seen.push_back(std::string("a:") + (on ? "on" : "off")); });
    // Turning B on makes the group turn A off, which gives the single "a:off" entry.
    b->press();
    EXPECT_TRUE(b->isOn());
    EXPECT_FALSE(a->isOn());
    b->press();  // the group does not let the last one go off
    EXPECT_TRUE(b->isOn());
    // Unlike a press, this may turn off the last toggle. A is already off by then, so it reports
    // no further change.
    g->SetAllTogglesOff(false);
    EXPECT_FALSE(g->anyTogglesOn());
    EXPECT_EQ(seen, std::vector<std::string>{"a:off"});
}

TEST_F(Layouts, InputFiltersTypedTextAndReportsChanges) {
    show(screen(json::array({{{"name", "Mobile"},
                              {"components", {{{"type", "InputField"}, {"contentType", "integer"}, {"characterLimit", 10}}}}}})));
    auto* in = eng.stage.screen()->find("Mobile")->getComponent<InputField>();
    std::vector<std::string> changes;
    in->onValueChanged.add([&](const std::string& t) { changes.push_back(t); });
    // Filtering comes before the length limit. Dropping the x leaves 13 digits, of which the first
    // 10 are kept: 9876543210. Cutting to 10 characters first would leave only nine digits,
    // 987654321.
    in->type("98x76543210123");
    EXPECT_EQ(in->text(), "9876543210");
    in->setText("9876543210");  // unchanged: no notification
    // A whole typed string counts as one change, not one per character.
    EXPECT_EQ(changes, std::vector<std::string>{"9876543210"});
}

}  // namespace

struct IncludedLayouts : ::testing::Test {
    std::string dir = testsupport::makeTempDir("layout-include");
    void write(const std::string& name, const json& doc) {
        std::filesystem::create_directories(std::filesystem::path(dir) / "layouts");
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before an engine reads it.
        std::ofstream(std::filesystem::path(dir) / "layouts" / name) << doc.dump();
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
};

TEST_F(IncludedLayouts, AnIncludedPanelIsBuiltInPlaceWithItsOverridesAndTemplates) {
    write("panel.json", {{"root", {{"name", "Panel"}, {"pos", {1, 2}},
                                   {"children", {{{"name", "Inner"}, {"components", {{{"type", "Text"}, {"text", "in"}}}}},
                                                 {{"include", "layouts/nested.json"}}}}}},
                         {"prefabs", {{"PanelRow", {{"name", "PanelRow"}}}}}});
    write("nested.json", {{"root", {{"name", "Nested"}}}});
    // The temporary directory is the asset root that include paths are resolved against, so the
    // files must be written first.
    Engine eng{dir};
    eng.stage.loadDocument({5, "t", "t.json"},
                           {{"root", {{"name", "Canvas"}, {"children", {{{"include", "layouts/panel.json"}, {"active", false}}}}}}});
    Element* panel = eng.stage.screen()->find("Panel");
    ASSERT_NE(panel, nullptr);
    // The inactive state comes from the including node, while the position checked next comes from
    // the panel file, so overrides replace single properties only.
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(panel->position.x, 1);
    EXPECT_EQ(panel->find("Inner")->getComponent<Text>()->text, "in");
    EXPECT_NE(panel->find("Nested"), nullptr);
    // A template declared in an included file can be fetched from the stage like one of the
    // document's own.
    EXPECT_EQ(eng.stage.prefab("PanelRow").node.value("name", ""), "PanelRow");
}

TEST_F(IncludedLayouts, MissingFilesCyclesAndClashingTemplatesAreErrorsNamingTheFile) {
    write("self.json", {{"root", {{"name", "Self"}, {"children", {{{"include", "layouts/self.json"}}}}}}});
    write("rows.json", {{"root", {{"name", "Rows"}}}, {"prefabs", {{"Row", {{"name", "Row"}}}}}});
    Engine eng{dir};
    // Turns each attempt into text, either the error message or "loaded", so a single engine can
    // go through several failures in a row.
    auto load = [&](const std::string& file, json prefabs = json::object()) {
        json doc = {{"root", {{"name", "Canvas"}, {"children", {{{"include", file}}}}}}, {"prefabs", prefabs}};
        try {
            eng.stage.loadDocument({5, "t", "t.json"}, doc);
        } catch (const LayoutError& e) {
            return std::string(e.what());
        }
        return std::string("loaded");
    };
    EXPECT_NE(load("layouts/missing.json").find("layouts/missing.json"), std::string::npos);
    // A file that includes itself is stopped by a nesting limit.
    EXPECT_NE(load("layouts/self.json").find("too deep"), std::string::npos);
    // The including document and the included file both define Row, and the message must name the
    // clashing template.
    EXPECT_NE(load("layouts/rows.json", {{"Row", {{"name", "Row"}}}}).find("'Row'"), std::string::npos);
    // The same file loads once the document defines no Row of its own, which also shows that the
    // failed attempt left no template behind to clash with.
    EXPECT_EQ(load("layouts/rows.json"), "loaded");
}
