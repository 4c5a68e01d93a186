// Tweens on the virtual clock.

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "support/TestPaths.h"

using namespace engine;

namespace {

// Each test gets its own engine and one element under the persistent root. The member order
// matters: e is a reference obtained from eng's stage, so eng has to be declared, and so built,
// first. Time passes only through eng.advance, which takes seconds.
struct Tweening : ::testing::Test {
    Engine eng{testsupport::assetsDir()};
    Element& e = eng.stage.persistentRoot().createChild("e");
};

TEST_F(Tweening, LinearMoveIsHalfwayAtHalfTimeAndExactAtTheEnd) {
    bool done = false;
    eng.tweens.move(e, {10, 20, 0}, 1.0).setEase(Ease::Linear).onComplete([&] { done = true; });
    eng.advance(0.5);
    EXPECT_NEAR(e.position.x, 5, 1e-4);
    EXPECT_FALSE(done);
    eng.advance(0.5);
    // Compared exactly, unlike the halfway point: the last step must land on the target itself,
    // with no rounding left over.
    EXPECT_EQ(e.position, (Vec3{10, 20, 0}));
    EXPECT_TRUE(done);
    EXPECT_EQ(eng.tweens.count(), 0);
}

TEST_F(Tweening, DefaultEasingStartsFastAndEndsSlow) {
    eng.tweens.move(e, {100, 0, 0}, 1.0);
    eng.advance(0.5);
    EXPECT_NEAR(e.position.x, 75, 1e-3);  // out-quad: 1 - (1 - t)^2
}

TEST_F(Tweening, StartValueIsReadWhenTheTweenStarts) {
    eng.tweens.move(e, {10, 0, 0}, 1.0).setDelay(1.0).setEase(Ease::Linear);
    e.position = {6, 0, 0};  // moved before the delay ends
    eng.advance(1.5);
    // Of the 1.5 s, 1 s is delay, so the move is half done: 6 + (10 - 6) * 0.5 = 8. A start value
    // read at creation would give 5.
    EXPECT_NEAR(e.position.x, 8, 1e-4);
}

TEST_F(Tweening, YoyoLoopsGoThereAndBack) {
    // The loop count is in single passes of 0.5 s, so 2 means once out and once back, 1 s in all.
    // At 0.75 s the way back is half done, at 1.5.
    eng.tweens.scale(e, {2, 2, 1}, 0.5).setEase(Ease::Linear).setLoops(2, LoopType::Yoyo);
    eng.advance(0.5);
    EXPECT_NEAR(e.scale.x, 2, 1e-4);
    eng.advance(0.25);
    EXPECT_NEAR(e.scale.x, 1.5, 1e-4);
    eng.advance(0.25);
    EXPECT_NEAR(e.scale.x, 1, 1e-4);
    EXPECT_EQ(eng.tweens.count(), 0);
}

TEST_F(Tweening, EndlessLoopsRunUntilTheElementGoes) {
    eng.tweens.rotate(e, 360, 1.0).setLoops(-1);
    eng.advance(5.0);
    EXPECT_EQ(eng.tweens.countFor(e), 1);
    e.destroy();
    eng.advance(0.1);
    // Asks for the total rather than countFor(e), so the check needs no live element.
    EXPECT_EQ(eng.tweens.count(), 0);
}

TEST_F(Tweening, KillingOneKindLeavesTheOthersRunning) {
    eng.tweens.move(e, {10, 0, 0}, 1.0).setEase(Ease::Linear);
    eng.tweens.scale(e, {2, 2, 1}, 1.0).setEase(Ease::Linear);
    eng.advance(0.5);
    eng.tweens.kill(e, TweenKind::Move);
    // Starts from x = 5, where the killed slide stood, and ends at 0.75 s. The last quarter second
    // would show the old slide if it still pulled x towards 10.
    eng.tweens.move(e, {5, 10, 0}, 0.25).setEase(Ease::Linear);  // a new slide replaces the old one
    eng.advance(0.5);
    EXPECT_EQ(e.position, (Vec3{5, 10, 0}));  // the old slide, due at 1 s, never drags it on
    EXPECT_NEAR(e.scale.x, 2, 1e-4);
}

TEST_F(Tweening, PunchShakesAndReturnsToTheStartScale) {
    eng.tweens.punchScale(e, {0.5f, 0.5f, 0}, 1.0);
    eng.advance(0.05);
    EXPECT_NE(e.scale.x, 1.0f);
    eng.advance(1.0);
    EXPECT_EQ(e.scale, (Vec3{1, 1, 1}));
}

TEST_F(Tweening, FadeChangesOnlyTheOpacity) {
    auto& t = e.addComponent<Text>();
    t.color = {1, 0, 0, 1};
    eng.tweens.fade(t, 0, 0.2);
    eng.advance(0.2);
    EXPECT_EQ(t.color, (Color{1, 0, 0, 0}));
}

}  // namespace

namespace {

// Replacing a slide costs the tweens that live on its element, however many were killed before
// in the same frame and however many other elements slide.
TEST_F(Tweening, ReplacingASlideLooksOnlyAtTheLiveTweensOfItsElement) {
    // The budget is 1000 * 20 = 20000 visits. A kill that scanned the slides of all elements would
    // need about 1000 visits each time, some 20 million. No frame runs between rounds, so the test
    // also covers killed tweens piling up.
    constexpr int kElements = 1000, kReplacements = 20;
    std::vector<Element*> tokens;
    for (int i = 0; i < kElements; ++i) tokens.push_back(&e.createChild("t" + std::to_string(i)));
    auto before = eng.tweens.visits();
    for (int round = 0; round < kReplacements; ++round)
        for (auto* token : tokens) {
            eng.tweens.kill(*token, TweenKind::Move);
            eng.tweens.move(*token, {float(round), 0, 0}, 0.16);
        }
    // Each kill finds at most the one slide it replaces.
    EXPECT_LE(eng.tweens.visits() - before, std::uint64_t(kElements) * kReplacements);
    EXPECT_EQ(eng.tweens.count(), kElements);
    eng.advance(0.2);
    EXPECT_EQ(eng.tweens.count(), 0);
    // The last round is number 19, so only its target remains; 0.2 s outlasts the 0.16 s slide.
    EXPECT_EQ(tokens[7]->position, (Vec3{kReplacements - 1, 0, 0}));
}

TEST_F(Tweening, AKilledTweenIsGoneAtOnceAndAnyKindKillsAll) {
    eng.tweens.move(e, {10, 0, 0}, 1.0);
    eng.tweens.scale(e, {2, 2, 1}, 1.0);
    eng.tweens.kill(e, TweenKind::Move);
    EXPECT_EQ(eng.tweens.countFor(e), 1);
    // Checked before any advance: a kill must lower the counts itself, not leave that to the next
    // frame.
    EXPECT_EQ(eng.tweens.count(), 1);
    eng.tweens.kill(e);
    EXPECT_EQ(eng.tweens.count(), 0);
    eng.advance(1.0);
    EXPECT_EQ(e.position, (Vec3{0, 0, 0}));
    EXPECT_EQ(e.scale, (Vec3{1, 1, 1}));
}

// A completion that kills and restarts tweens while the frame steps them.
TEST_F(Tweening, ACompletionMayKillAndReplaceTweensOfTheFrame) {
    auto& other = e.createChild("other");
    eng.tweens.move(other, {9, 0, 0}, 1.0);
    eng.tweens.move(e, {1, 0, 0}, 0.1).onComplete([&] {
        eng.tweens.kill(other);
        // Kills on the element whose own tween is completing, while its callback still runs.
        eng.tweens.kill(e);
        eng.tweens.move(other, {3, 0, 0}, 0.1).setEase(Ease::Linear);
    });
    eng.advance(0.1);
    eng.advance(0.2);
    // The replacement needs 0.1 s of the 0.2 s advanced. The killed slide to 9 must not move the
    // element afterwards.
    EXPECT_EQ(other.position, (Vec3{3, 0, 0}));
    EXPECT_EQ(eng.tweens.count(), 0);
}

}  // namespace
