// Where elements land on the display, which element a tap reaches, the back key, key-by-key
// input editing and the picture store.

#include <gtest/gtest.h>

#include "engine/HitTest.h"
#include "engine/Input.h"
#include "engine/Pictures.h"
#include "engine/Tappable.h"
#include "engine/View.h"
#include "engine/ui/Button.h"
#include "engine/ui/Camera.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Toggle.h"
#include "support/Harness.h"

using engine::Element;
using engine::Rect;
using engine::View;
using nlohmann::json;
using testsupport::Harness;

namespace {

// Builds one element of a screen document. Positions are relative to the parent's centre, with y
// pointing up.
json node(const std::string& name, std::vector<float> pos, std::vector<float> size, json components = json::array(),
          json children = json::array()) {
    return {{"name", name}, {"pos", pos}, {"size", size}, {"components", components}, {"children", children}};
}

// Wraps the elements in a canvas of 1080 by 1920 units, so a display of that size shows one unit
// as one pixel.
json screen(json children) {
    return {{"root", {{"name", "Canvas"}, {"size", {1080, 1920}}, {"children", children}}}};
}

// Compares with a small tolerance, since the bounds come from float arithmetic with scales and
// rotations.
void expectRect(const Rect& r, Rect want, const std::string& what) {
    EXPECT_NEAR(r.x, want.x, 0.01) << what;
    EXPECT_NEAR(r.y, want.y, 0.01) << what;
    EXPECT_NEAR(r.w, want.w, 0.01) << what;
    EXPECT_NEAR(r.h, want.h, 0.01) << what;
}

TEST(EngineView, CanvasUnitsFitTheDisplayAndWorldUnitsFollowTheCamera) {
    Harness h;
    h.showDocument(screen({
        node("Box", {270, 480}, {100, 100}),
        node("Turned", {0, 0}, {10, 10}, {{{"type", "Image"}}}, {node("Arm", {100, 0}, {20, 20})}),
        {{"name", "World"}, {"components", {{{"type", "WorldSpace"}}}}, {"children", {node("Token", {1, 2}, {1, 1})}}},
        {{"name", "Eye"}, {"components", {{{"type", "Camera"}, {"size", 5}}}}},
    }));
    // A quarter turn counter-clockwise takes the arm's offset from (100, 0) to (0, 100).
    h.find("Turned").rotation = 90;
    struct Case {
        int w, h;
        std::string path;
        Rect pixels;
    };
    // The first row traced: the box centre is (540 + 270, 960 - 480) = (810, 480) from the top
    // left, (405, 240) at half scale. Half of the 50 pixel size is taken off for the corner (380,
    // 215). For the token, 1920 pixels over 2*5 world units give 192 pixels a unit.
    const std::vector<Case> cases{
        {540, 960, "Box", {380, 215, 50, 50}},            // half scale, y up becomes y down
        {1200, 1920, "Box", {820, 430, 100, 100}},        // wider display: canvas centred, scale 1
        {1080, 1920, "Turned/Arm", {530, 850, 20, 20}},   // the parent's rotation turns the offset upwards
        {1080, 1920, "World/Token", {636, 480, 192, 192}},  // half-height 5: 192 px a world unit
        {540, 960, "World/Token", {318, 240, 96, 96}},
    };
    for (const auto& c : cases) expectRect(View(c.w, c.h).pixelBounds(h.find(c.path)), c.pixels, c.path);

    h.find("Eye").position = {1, 0, 0};  // the view follows the camera
    // The token is now level with the camera in x, so it is centred at 540 and its left edge is at
    // 540 - 96 = 444.
    expectRect(View(1080, 1920).pixelBounds(h.find("World/Token")), {444, 480, 192, 192}, "camera moved");
    engine::Camera::main()->orthographicSize = 6;
    // 2160 pixels over 2*6 world units make 180.
    EXPECT_NEAR(View(1080, 2160).pixelsPerWorldUnit(), 180, 1e-3);
    // The rectangle starts at the lower left corner, (270 - 50, 480 - 50), as y points up in
    // canvas units.
    expectRect(View(450, 800).canvasBounds(h.find("Box")), {220, 430, 100, 100}, "canvas units, origin centre");
}

// Stands for an object that handles taps itself, without being a button or a toggle.
struct Tapped : engine::Component, engine::Tappable {
    int taps = 0;
    void OnMouseDown() override { ++taps; }
};

TEST(EngineView, TapsReachTheTopmostControlAndPanelsBlockWhatLiesBelow) {
    Harness h;
    // Siblings are drawn in the order listed, so a later one covers an earlier one. The pairs
    // below overlap on purpose to test this.
    h.showDocument(screen({
        node("Back", {0, 0}, {400, 400}, {{{"type", "Image"}}, {{"type", "Button"}}},
             {node("Label", {0, 0}, {300, 80}, {{{"type", "Text"}, {"text", "Go"}}}),
              node("Icon", {-150, 0}, {60, 60}, {{{"type", "Image"}}})}),
        node("Front", {150, 0}, {200, 200}, {{{"type", "Image"}}, {{"type", "Button"}}}),
        node("Glass", {0, 400}, {400, 200}, {{{"type", "Image"}, {"raycastTarget", false}}}),
        node("Under", {0, 400}, {100, 100}, {{{"type", "Image"}}, {{"type", "Toggle"}}}),
        node("Panel", {0, -400}, {400, 200}, {{{"type", "Image"}}}),
        node("Hidden", {0, -400}, {400, 200}, {{{"type", "Image"}}, {{"type", "Button"}}}),
        node("List", {0, 800}, {400, 100}, {{{"type", "ScrollList"}, {"sizeFitter", false}}},
             {node("Content", {0, 0}, {400, 100}, {}, {node("Row", {0, 150}, {400, 100}, {{{"type", "Image"}}, {{"type", "Button"}}})})}),
    }));
    h.find("Hidden").setActive(false);
    h.find("Panel").setParent(*h.engine.stage.screen());  // after Hidden in draw order: it is on top
    View v(1080, 1920);
    // Points are written in canvas units with the origin in the centre, but tapTarget() expects
    // display pixels.
    auto at = [&](float cx, float cy) { return v.toPixels(*h.engine.stage.screen()).apply({cx, cy}); };
    auto target = [&](float cx, float cy) { return engine::tapTarget(v, h.engine.stage.roots(), at(cx, cy)); };
    struct Case {
        float x, y;
        const char* expect;  // null: nothing may take the tap
    };
    // For the scrolled row: the list is centred at 800 and 100 high, so it shows 750 to 850, while
    // the row is centred at 800 + 150 = 950.
    const std::vector<Case> cases{
        {-100, 0, "Back"},     // the label has no image: the button under it
        {-150, 0, "Back"},     // a child image resolves to its button
        {150, 0, "Front"},     // the later sibling is drawn on top
        {0, 400, "Under"},     // an image that is no raycast target lets the tap through
        {0, -400, nullptr},    // a plain panel swallows the tap; the hidden button is no target
        {0, 950, nullptr},     // a row scrolled out of its list's view
        {500, 0, nullptr},
    };
    for (const auto& c : cases) {
        Element* hit = target(c.x, c.y);
        if (!c.expect) EXPECT_EQ(hit, nullptr) << c.x << "," << c.y << " hit " << (hit ? hit->path() : "");
        else EXPECT_EQ(hit, &h.find(c.expect)) << c.x << "," << c.y;
    }

    int clicks = 0;
    auto& front = *h.find("Front").getComponent<engine::Button>();
    front.onClick.add("OnFrontClick", "", [&] { ++clicks; });
    // tapElement() acts on the given element without a hit test and reports whether a control took
    // the tap.
    EXPECT_TRUE(engine::tapElement(h.find("Front")));
    front.interactable = false;
    // A button that is not interactable refuses the tap and runs no listener, so the count below
    // stays at 1.
    EXPECT_FALSE(engine::tapElement(h.find("Front")));
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(engine::tapElement(h.find("Under")));
    EXPECT_TRUE(h.find("Under").getComponent<engine::Toggle>()->isOn());

    auto& tapped = h.find("Panel").addComponent<Tapped>();  // a world object with a tap handler
    // The same point gave null above. The new handler turns the panel from a mere blocker into a
    // target.
    EXPECT_EQ(target(0, -400), &h.find("Panel"));
    EXPECT_TRUE(engine::tapElement(h.find("Panel")));
    EXPECT_EQ(tapped.taps, 1);
}

// A control drawn lower than 48 dp takes taps in a 48 dp band around its middle: the nearest
// band wins between two thin controls, a panel drawn over a band still blocks it, and the band a
// thumb can use ends where a neighbouring control begins. At 1080 px wide a dp is 2.625 px.
TEST(EngineView, ThinControlsTakeTapsInABandOf48Dp) {
    Harness h;
    auto button = json::array({{{"type", "Image"}}, {{"type", "Button"}}});
    h.showDocument(screen({
        node("Thin", {0, 0}, {400, 40}, button),
        node("Neighbour", {0, -100}, {400, 40}, button),
        node("Thin2", {0, 220}, {400, 40}, button),
        node("Cover", {0, 300}, {400, 100}, {{{"type", "Image"}}}),
        node("Off", {0, -400}, {400, 40}, {{{"type", "Image"}}, {{"type", "Button"}, {"interactable", false}}}),
        node("Row", {0, 600}, {400, 40}, {}, {node("A", {0, 0}, {400, 40}, button), node("B", {0, -60}, {400, 40}, button)}),
    }));
    View v(1080, 1920);
    ASSERT_NEAR(v.pixelsPerDp(), 2.625, 0.001);
    auto at = [&](float cx, float cy) { return v.toPixels(*h.engine.stage.screen()).apply({cx, cy}); };
    auto target = [&](float cx, float cy) { return engine::tapTarget(v, h.engine.stage.roots(), at(cx, cy)); };
    struct Case {
        float y;
        const char* expect;
    };
    const std::vector<Case> cases{
        {50, "Thin"},        // 30 px above its edge, inside its 126 px band
        {70, nullptr},       // past the band
        {-45, "Thin"},       // between the two: the nearer
        {-60, "Neighbour"},
        {190, "Thin2"},
        {260, nullptr},      // the panel drawn over Thin2's band takes the tap
        {-370, nullptr},     // 30 px above a control that cannot be operated: it has no band
    };
    for (const auto& c : cases) {
        Element* hit = target(0, c.y);
        if (!c.expect) EXPECT_EQ(hit, nullptr) << c.y << " hit " << (hit ? hit->path() : "");
        else EXPECT_EQ(hit, &h.find(c.expect)) << c.y;
    }
    float dp = v.pixelsPerDp();
    EXPECT_NEAR(engine::touchBand(v, h.find("Thin")).h / dp, 48, 0.01);
    std::vector<const Element*> row{&h.find("Row/A"), &h.find("Row/B")};
    // B's own bounds begin 20 px below A's: A's band reaches 63 px up and 40 px down.
    EXPECT_NEAR(engine::touchBand(v, h.find("Row/A"), row).h / dp, (63 + 40) / 2.625, 0.01);
    EXPECT_NEAR(engine::touchBand(v, h.find("Thin"), {&h.find("Thin"), &h.find("Neighbour")}).h / dp, 48, 0.01)
        << "a neighbour beyond the band cuts nothing";
}

TEST(EngineView, BackKeyIsDownForTheNextFrameOnly) {
    Harness h;
    h.frame();
    EXPECT_FALSE(engine::Input::GetKeyDown(engine::Key::Escape));
    // The press is held for the next frame, so every routine of that frame sees the same key
    // state.
    engine::Input::pressKey(engine::Key::Escape);
    EXPECT_FALSE(engine::Input::GetKeyDown(engine::Key::Escape)) << "not in the frame that already ran";
    std::vector<bool> seen;
    h.engine.scheduler.everyFrame(nullptr, [&](float) { seen.push_back(engine::Input::GetKeyDown(engine::Key::Escape)); });
    // Three frames give three readings: the key is down in the first one and released again
    // without any further call.
    h.advance(3 * engine::Engine::kTestFrame);
    EXPECT_EQ(seen, (std::vector<bool>{true, false, false}));
}

TEST(EngineView, KeyByKeyEditingFiltersRunsChangeListenersAndEndsOnce) {
    Harness h;
    // The first field takes digits only and at most three characters; the second has no such
    // limits.
    h.showDocument(screen({node("Amount", {0, 0}, {400, 100}, {{{"type", "InputField"}, {"contentType", "integer"}, {"characterLimit", 3}}}),
                           node("Name", {0, 200}, {400, 100}, {{{"type", "InputField"}}})}));
    auto& amount = *h.find("Amount").getComponent<engine::InputField>();
    std::vector<std::string> changes, ends;
    amount.onValueChanged.add([&](const std::string& t) { changes.push_back(t); });
    amount.onEndEdit.add([&](const std::string& t) { ends.push_back(t); });
    // "a" is dropped by the integer filter. From "34" only the "3" fits the limit, and the call
    // raises one change, not one for each character.
    for (auto chars : {"1", "a", "2", "34"}) amount.typeCharacters(chars);
    EXPECT_EQ(amount.text(), "123");
    EXPECT_EQ(changes, (std::vector<std::string>{"1", "12", "123"})) << "a filtered key changes nothing";
    EXPECT_TRUE(amount.deleteBackward());
    // End listeners get the text as it stands after the deletion, and they run once for the whole
    // edit.
    amount.endEdit();
    EXPECT_EQ(ends, (std::vector<std::string>{"12"}));

    auto& name = *h.find("Name").getComponent<engine::InputField>();
    // The rupee sign takes three bytes in UTF-8. The first deletion removes the "5" and the second
    // the whole sign; going byte by byte would leave a broken character.
    name.typeCharacters("₹5");
    name.deleteBackward();
    name.deleteBackward();
    EXPECT_EQ(name.text(), "") << "a multi-byte character is removed whole";
    // The result tells whether anything was removed, so an empty field gives false.
    EXPECT_FALSE(name.deleteBackward());
    name.interactable = false;
    // Typing is refused as a whole: the call reports false and the text stays as it was.
    EXPECT_FALSE(name.typeCharacters("x"));
    EXPECT_EQ(name.text(), "");
}

TEST(EngineView, PicturesChangeVersionWhenTheirBytesChange) {
    engine::Pictures::put("avatar.png", "one");
    // The version is kept, not the pointer, because the next put() changes the entry. Whoever
    // caches a decoded picture can compare versions to notice the new bytes.
    auto first = engine::Pictures::find("avatar.png")->version;
    engine::Pictures::put("avatar.png", "two");
    ASSERT_NE(engine::Pictures::find("avatar.png"), nullptr);
    EXPECT_EQ(engine::Pictures::find("avatar.png")->bytes, "two");
    EXPECT_NE(engine::Pictures::find("avatar.png")->version, first);
    // The store is not tied to an object of this test, so the picture is removed again and cannot
    // turn up in another one.
    engine::Pictures::remove("avatar.png");
    EXPECT_EQ(engine::Pictures::find("avatar.png"), nullptr);
}

}  // namespace
