// The scene tree: lifecycle callbacks, activation, owned routines, deferred destruction.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "support/TestPaths.h"

using namespace engine;

namespace {

// One log for all probes, so the order of calls across several elements can be compared. The tags
// tell the probes apart.
std::vector<std::string> gCalls;

struct Probe : Component {
    std::string tag;
    explicit Probe(std::string t = "p") : tag(std::move(t)) {}
    void Awake() override { gCalls.push_back(tag + ".Awake"); }
    void Start() override { gCalls.push_back(tag + ".Start"); }
    void OnEnable() override { gCalls.push_back(tag + ".OnEnable"); }
    void OnDisable() override { gCalls.push_back(tag + ".OnDisable"); }
    // Updates are counted and not logged, otherwise they would bury the lifecycle entries.
    void Update(float) override { ++updates; }
    void OnDestroy() override { gCalls.push_back(tag + ".OnDestroy"); }
    int updates = 0;
};

struct Tree : ::testing::Test {
    Engine eng{testsupport::assetsDir()};
    // Must stay below `eng`, because members are initialised in the order of their declaration.
    Element& root = eng.stage.persistentRoot();
    void SetUp() override { gCalls.clear(); }
};

TEST_F(Tree, CallbacksRunInLifecycleOrder) {
    auto made = std::make_unique<Element>("a");
    auto& probe = made->addComponent<Probe>("a");
    EXPECT_TRUE(gCalls.empty());  // not woken until it joins a live tree
    Element& a = root.addChild(std::move(made));
    EXPECT_EQ(gCalls, (std::vector<std::string>{"a.Awake", "a.OnEnable"}));
    // Start waits for the first frame, and Update already runs in that same frame, so two frames
    // give two updates.
    eng.frame(0.1);
    eng.frame(0.1);
    EXPECT_EQ(gCalls.back(), "a.Start");
    EXPECT_EQ(probe.updates, 2);
    a.destroy();
    EXPECT_EQ(gCalls.back(), "a.Start");  // destruction waits for the end of the frame
    eng.frame(0.1);
    EXPECT_EQ(gCalls.back(), "a.OnDestroy");
    EXPECT_EQ(root.find("a"), nullptr);
}

TEST_F(Tree, DeactivatingAParentDisablesTheSubtreeOnce) {
    Element& a = root.createChild("a");
    Element& b = a.createChild("b");
    b.addComponent<Probe>("b");
    Element& c = a.createChild("c");
    // Switched off before its probe is added, so that probe is never enabled and has nothing to
    // disable later.
    c.setActive(false);
    c.addComponent<Probe>("c");
    gCalls.clear();
    a.setActive(false);
    // The list holds "b" alone: "c" was already inactive and gets no second OnDisable.
    EXPECT_EQ(gCalls, std::vector<std::string>{"b.OnDisable"});
    EXPECT_FALSE(b.activeInHierarchy());
    a.setActive(true);
    EXPECT_EQ(gCalls.back(), "b.OnEnable");
    EXPECT_FALSE(c.activeInHierarchy());  // its own flag still holds it back
}

TEST_F(Tree, InactiveElementsGetNoUpdates) {
    Element& a = root.createChild("a");
    auto& p = a.addComponent<Probe>();
    a.setActive(false);
    eng.advance(1.0);
    EXPECT_EQ(p.updates, 0);
}

struct Ticker : Component {
    int ticks = 0;
    // Runs at every activation, so each one starts a new loop. The ticker is passed as a parameter
    // because the closure is destroyed right away, while the coroutine lives on.
    void OnEnable() override {
        StartCoroutine([](Ticker& t) -> Routine {
            // The loop has no exit of its own and ends when the routine is stopped.
            while (true) {
                co_await wait(1);
                ++t.ticks;
            }
        }(*this));
    }
};

TEST_F(Tree, RoutinesStopWhenTheirElementBecomesInactive) {
    Element& a = root.createChild("a");
    auto& t = a.addComponent<Ticker>();
    eng.advance(2.0);
    EXPECT_EQ(t.ticks, 2);
    a.setActive(false);
    eng.advance(3.0);
    EXPECT_EQ(t.ticks, 2);
    a.setActive(true);  // OnEnable starts a fresh routine
    eng.advance(1.0);
    // Two ticks before the pause plus one after it. Had the old routine survived, it would have
    // added ticks of its own.
    EXPECT_EQ(t.ticks, 3);
}

TEST_F(Tree, GlobalDelayedActionsOutliveTheElementThatAskedForThem) {
    bool ran = false;
    Element& a = root.createChild("a");
    a.addComponent<Probe>();
    // Given straight to the scheduler and not to a component, so destroying "a" does not cancel
    // it.
    eng.scheduler.delay(1, [&] { ran = true; });
    a.destroy();
    eng.advance(1.5);
    EXPECT_TRUE(ran);
}

TEST_F(Tree, FindsByPathAndByDeepName) {
    Element& a = root.createChild("a");
    Element& b = a.createChild("b");
    Element& c = b.createChild("c");
    EXPECT_EQ(root.find("a/b/c"), &c);
    EXPECT_EQ(root.find("**/c"), &c);
    EXPECT_EQ(root.find("a/x"), nullptr);
    // The path leaves out the root's own name, so it can be passed back to root.find().
    EXPECT_EQ(c.path(), "a/b/c");
}

TEST_F(Tree, DeepFindsNestInsideEachOther) {
    // Two panels each hold an input of the same name: the path names the panel to look in.
    Element& first = root.createChild("Withdraw").createChild("Form").createChild("Amount");
    Element& panel = root.createChild("Deposit");
    Element& second = panel.createChild("Box").createChild("Amount");
    Element& label = second.createChild("Label");
    // With two matches the first in tree order wins, here the one under "Withdraw".
    EXPECT_EQ(root.find("**/Amount"), &first);
    // The second "**" searches only below "Deposit", which is how the later of two equal names is
    // reached.
    EXPECT_EQ(root.find("**/Deposit/**/Amount"), &second);
    EXPECT_EQ(root.find("**/Deposit/Box/Amount/Label"), &label);
    EXPECT_EQ(root.find("**/Deposit/**/Amount/**/Label"), &label);
    EXPECT_EQ(root.find("Deposit/**/Amount"), &second);
    // "Form" exists, but under "Withdraw". A failed step gives null and does not widen the search
    // to the whole tree.
    EXPECT_EQ(root.find("**/Deposit/**/Form"), nullptr);
    EXPECT_EQ(root.find("**/Nowhere/**/Amount"), nullptr);
}

TEST_F(Tree, WeakReferencesNoticeDestruction) {
    Element& a = root.createChild("a");
    auto w = a.weak();
    EXPECT_EQ(w.get(), &a);
    a.destroy();
    // A frame of zero length still carries out pending destruction.
    eng.frame(0);
    EXPECT_EQ(w.get(), nullptr);
}

TEST_F(Tree, WorldPositionComposesParentsScaleAndPosition) {
    Element& a = root.createChild("a");
    a.position = {10, 0, 0};
    a.scale = {2, 2, 1};
    Element& b = a.createChild("b");
    b.position = {1, 3, 0};
    // The parent's scale applies to the child's offset before the parent's position is added: 10 +
    // 2*1 = 12 and 0 + 2*3 = 6.
    EXPECT_EQ(b.worldPosition(), (Vec3{12, 6, 0}));
}

}  // namespace
