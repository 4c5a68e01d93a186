// Trigger contacts between 2D boxes: reported once when an overlap begins, to both sides.

#include <gtest/gtest.h>

#include "engine/Trigger2D.h"
#include "support/Harness.h"

using nlohmann::json;

namespace {
json box(const std::string& name, float x, float y, float size, json offset = {0, 0}) {
    return {{"name", name}, {"pos", {x, y}}, {"components", {{{"type", "Collider2D"}, {"size", {size, size}}, {"offset", offset}}}}};
}
}  // namespace

TEST(Trigger2D, EnterIsReportedOncePerOverlapToBothSides) {
    testsupport::Harness h;
    h.showDocument({{"root", {{"name", "Root"}, {"children", {box("A", 0, 0, 1), box("B", 5, 0, 1), box("C", 0, 3, 1, {0, -3})}}}}});
    auto& a = *h.find("A").getComponent<engine::Collider2D>();
    auto& b = *h.find("B").getComponent<engine::Collider2D>();
    std::vector<std::string> seen;
    a.onTriggerEnter.add([&](engine::Collider2D& o) { seen.push_back("A<" + o.element().name()); });
    b.onTriggerEnter.add([&](engine::Collider2D& o) { seen.push_back("B<" + o.element().name()); });
    h.frame();
    EXPECT_EQ(seen, std::vector<std::string>{"A<C"});  // C's box sits 3 below its position
    seen.clear();
    h.find("B").position.x = 0.9f;
    h.advance(0.1);
    EXPECT_EQ(seen, (std::vector<std::string>{"A<B", "B<A", "B<C"}));
    seen.clear();
    h.find("B").position.x = 1.0f;  // edges touching is not an overlap
    h.frame();
    h.find("B").position.x = 0.5f;
    h.frame();
    EXPECT_EQ(seen, (std::vector<std::string>{"A<B", "B<A", "B<C"}));
}

TEST(Trigger2D, BoxesScaleWithTheirElementsAndInactiveOnesTakeNoPart) {
    testsupport::Harness h;
    h.showDocument({{"root", {{"name", "Root"}, {"children", {
        {{"name", "Scaled"}, {"scale", {10, 10}}, {"children", {box("A", 0, 0, 0.1f), box("B", 0.15f, 0, 0.1f)}}},
        {{"name", "C"}, {"active", false}, {"components", {{{"type", "Collider2D"}, {"size", {1, 1}}}}}}}}}}});
    int contacts = 0;
    h.find("**/A").getComponent<engine::Collider2D>()->onTriggerEnter.add([&](engine::Collider2D&) { ++contacts; });
    h.frame();
    EXPECT_EQ(contacts, 0);  // B is 1.5 away in the root's units, boxes of 1; C lies on A but is inactive
    h.find("**/B").position.x = 0.05f;
    h.frame();
    EXPECT_EQ(contacts, 1);
}
