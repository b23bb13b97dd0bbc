/*
 * Checks the small helpers for parsing integers, finding duplicates, replacing event listeners and
 * stopping a navigation agent. The first three need no running engine, so they are plain tests;
 * the agent test uses the engine fixture because it creates a game object.
 */
#include "core/rpg/extensions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine_fixture.h"
#include "platform/navigation.h"
#include "platform/ui/ui_event.h"

namespace {

using game::Extensions;

TEST(ExtensionsToInt, Table) {
    struct Case {
        const char* text;
        // Differs from the parsed number in each valid row, so a fallback cannot pass for a
        // successful parse.
        int errVal;
        int expected;
    };
    // Outer whitespace and a single sign are accepted, but the rest must be digits only and fit in
    // an int. The smallest int is written as a subtraction because 2147483648 alone does not fit
    // in one.
    const Case cases[] = {
        {" 42 ", 7, 42},
        {"-17", 7, -17},
        {"+5", 7, 5},
        {"\t9\n", 7, 9},
        {"0", 7, 0},
        {"2147483647", 7, 2147483647},
        {"-2147483648", 7, -2147483647 - 1},
        // Not an integer: the error value, which the parameter is for.
        {"4x", 7, 7},
        {"", 7, 7},
        {"   ", -1, -1},
        {"1.5", 3, 3},
        {"+-5", 3, 3},
        {"--5", 3, 3},
        {"2147483648", 3, 3},
        {"4 2", 3, 3},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Extensions::ToInt(c.text, c.errVal), c.expected) << '"' << c.text << '"';
}

TEST(ExtensionsDuplicates, FindDuplicatesKeepsFirstOccurrenceOrder) {
    const auto self = [](const std::string& s) { return s; };
    using Texts = std::vector<std::string>;
    // A key is reported once however often it repeats: "a" occurs three times but is listed once.
    EXPECT_EQ(Extensions::FindDuplicates(Texts{"a", "b", "a", "c", "b", "a"}, self),
              (Texts{"a", "b"}));
    // Here "a" is the first to repeat, yet "b" leads the result because it was seen first.
    EXPECT_EQ(Extensions::FindDuplicates(Texts{"b", "a", "a", "b"}, self), (Texts{"b", "a"}));
    EXPECT_TRUE(Extensions::FindDuplicates(Texts{"a", "b", "c"}, self).empty());
    EXPECT_TRUE(Extensions::FindDuplicates(Texts{}, self).empty());
    // Case-sensitive text keys.
    EXPECT_TRUE(Extensions::FindDuplicates(Texts{"Ring", "ring"}, self).empty());
    // Keys from a selector.
    struct Named {
        std::string name;
        int id;
    };
    const std::vector<Named> items{{"x", 1}, {"y", 2}, {"x", 3}};
    EXPECT_EQ(Extensions::FindDuplicates(items, [](const Named& n) { return n.name; }),
              (Texts{"x"}));
    // The keys are 1 % 2, 2 % 2 and 3 % 2, that is 1, 0 and 1, so only 1 repeats. The result holds
    // the selector's type, not the item's.
    EXPECT_EQ(Extensions::FindDuplicates(items, [](const Named& n) { return n.id % 2; }),
              (std::vector<int>{1}));
}

TEST(ExtensionsDuplicates, HasDuplicates) {
    EXPECT_FALSE(Extensions::HasDuplicates(std::vector<int>{}));
    EXPECT_FALSE(Extensions::HasDuplicates(std::vector<int>{1, 2, 3}));
    // The equal values are not neighbours, so comparing adjacent items alone would miss them.
    EXPECT_TRUE(Extensions::HasDuplicates(std::vector<int>{1, 2, 1}));
    EXPECT_TRUE(Extensions::HasDuplicates(std::vector<std::string>{"a", "b", "b"}));
}

TEST(ExtensionsSetListener, ReplacesCodeListenersAndKeepsSceneOnes) {
    engine::UIEvent<> click;
    std::vector<std::string> calls;
    click.AddPersistentListener([&] { calls.push_back("scene"); });
    click.AddListener([&] { calls.push_back("old1"); });
    click.AddListener([&] { calls.push_back("old2"); });
    // Each call removes the listeners added by code before adding its own, so the second call also
    // drops "new". The persistent one survives and still runs first.
    Extensions::SetListener(click, [&] { calls.push_back("new"); });
    Extensions::SetListener(click, [&] { calls.push_back("newer"); });
    click.Invoke();
    EXPECT_EQ(calls, (std::vector<std::string>{"scene", "newer"}));

    engine::UIEvent<int> changed;
    int last = 0;
    int oldCalls = 0;
    changed.AddListener([&](int) { ++oldCalls; });
    Extensions::SetListener(changed, [&](int v) { last = v; });
    changed.Invoke(5);
    EXPECT_EQ(last, 5);
    EXPECT_EQ(oldCalls, 0);
    // The event has no persistent listener, so exactly one remains after the replacement.
    EXPECT_EQ(changed.listenerCount(), 1u);
}

class ExtensionsAgentTest : public testing_support::EngineTest {};

TEST_F(ExtensionsAgentTest, ResetMovementDropsThePathAndStops) {
    Extensions::ResetMovement(nullptr);  // ignored
    auto* agent = engine::GameObject::Create("Agent")->AddComponent<engine::NavMeshAgent>();
    // A non-zero starting velocity makes the zero below evidence of the reset and not just the
    // agent's initial state.
    agent->SetVelocity(engine::Vector3(1, 0, 2));
    Extensions::ResetMovement(agent);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->velocity(), engine::Vector3::zero);
}

}  // namespace
