#include <gtest/gtest.h>

#include <deque>
#include <string>

#include "core/TextQueue.h"

// Against a plain deque of strings, through pushes and pops that make the buffer let go of what
// was read while texts are still in it.
TEST(TextQueue, HandsBackEveryTextInOrder) {
    core::TextQueue queue;
    std::deque<std::string> expected;
    auto text = [](int i) { return i % 7 == 0 ? std::string() : std::string(static_cast<std::size_t>(i % 300), static_cast<char>('a' + i % 26)); };
    int next = 0;
    for (int round = 0; round < 200; ++round) {
        for (int k = 0; k < round % 13 + 1; ++k, ++next) {
            queue.push(text(next));
            expected.push_back(text(next));
        }
        for (int k = 0; k < round % 11 && !expected.empty(); ++k) {
            ASSERT_EQ(queue.front(), expected.front()) << "round " << round;
            queue.pop();
            expected.pop_front();
        }
        ASSERT_EQ(queue.size(), expected.size());
    }
    while (!expected.empty()) {
        ASSERT_EQ(queue.front(), expected.front());
        queue.pop();
        expected.pop_front();
    }
    EXPECT_TRUE(queue.empty());
    queue.push(std::string("with\0nul", 8));
    EXPECT_EQ(queue.front(), std::string("with\0nul", 8));
}
