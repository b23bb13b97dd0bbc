/*
 * Drives small engine helpers and checks what a caller can observe: callbacks tied to a script's
 * lifetime, lists of them, actions put off to a later frame, and whole-file byte access. The
 * callback tests use a script that adds up the amounts it receives, so its total shows which calls
 * got through. The frame test steps the engine itself, which makes its expected frame numbers
 * exact.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>

#include "engine_fixture.h"
#include "platform/callback.h"
#include "platform/file_system.h"
#include "platform/next_frame.h"

namespace {

class EngineHelpersTest : public testing_support::EngineTest {};

struct Target : engine::Script {
    int hits = 0;
    void Hit(int n) { hits += n; }
};

TEST_F(EngineHelpersTest, CallbackRunsWhileItsTargetLivesAndIsSkippedWithALogLineAfter) {
    auto* go = engine::GameObject::Create("target");
    auto* t = go->AddComponent<Target>();
    auto cb = engine::Callback<int>::Bind(t, &Target::Hit, "Target.Hit");
    EXPECT_TRUE(cb.Invoke(2));
    EXPECT_EQ(t->hits, 2);
    engine::DestroyImmediate(go);
    // `t` must not be read after the destroy, so the outcome is judged by the callback's return
    // value and the log.
    EXPECT_TRUE(cb.TargetGone());
    EXPECT_FALSE(cb.Invoke(5));
    EXPECT_TRUE(log_.Contains("Target.Hit skipped"));

    int free = 0;
    engine::Callback<int> unbound = [&](int n) { free += n; };
    EXPECT_TRUE(unbound(3));
    EXPECT_EQ(free, 3);
    engine::Callback<int> none = nullptr;
    EXPECT_FALSE(none(1));
}

TEST_F(EngineHelpersTest, CallbackListDropsDeadTargetsAndKeepsRunningPastAnError) {
    auto* a = engine::GameObject::Create("a")->AddComponent<Target>();
    auto* gone = engine::GameObject::Create("gone");
    auto* b = gone->AddComponent<Target>();
    engine::CallbackList<> list;
    std::vector<std::string> errors;
    list.onError = [&](const std::string& e) { errors.push_back(e); };
    list.Add(engine::Callback<>(
        a, [a] { a->Hit(1); }, "a"));
    list.Add([] { throw std::runtime_error("boom"); });
    list.Add(engine::Callback<>(
        b, [b] { b->Hit(1); }, "b"));
    list.Add(engine::Callback<>(
        a, [a] { a->Hit(10); }, "a2"));
    engine::DestroyImmediate(gone);
    // Callbacks a and a2 finish and are counted; the throwing one goes to onError and is not.
    // Adding 1 and 10 tells the two apart in the total.
    EXPECT_EQ(list.Invoke(), 2);
    EXPECT_EQ(a->hits, 11);
    EXPECT_EQ(errors, std::vector<std::string>{"boom"});
    EXPECT_EQ(list.size(), 3u);  // the dead one is gone for good
}

TEST_F(EngineHelpersTest, NextFrameActionRunsInTheFollowingFrameOnly) {
    std::vector<std::int64_t> ran;
    engine::NextFrameActions::Run([&] { ran.push_back(engine().frameCount()); });
    Frames(1);
    EXPECT_EQ(ran, std::vector<std::int64_t>{1});
    // Queued from inside a frame: waits for the next one.
    engine::NextFrameActions::Run(
        [&] { engine::NextFrameActions::Run([&] { ran.push_back(engine().frameCount()); }); });
    Frames(1);
    // Frame 2 ran the outer action, which queued the inner one. A size of 2 here would mean the
    // inner one ran in that same frame.
    EXPECT_EQ(ran.size(), 1u);
    Frames(1);
    EXPECT_EQ(ran.back(), 3);
    Frames(2);
    EXPECT_EQ(ran.size(), 2u);
}

TEST_F(EngineHelpersTest, BytesRoundTripAndReadsHonourTheirLimit) {
    const auto dir = std::filesystem::temp_directory_path() / "animal-bytes-test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "blob.bin").string();
    // The length is explicit because of the zero byte: built from the literal alone, the string
    // would end after four bytes.
    const std::string bytes("\x89PNG\0\x01\xff", 7);
    ASSERT_TRUE(engine::FileSystem::WriteAllBytes(path, bytes).ok);
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
    std::string back = "old";
    ASSERT_TRUE(engine::FileSystem::ReadAllBytes(path, back).ok);
    EXPECT_EQ(back, bytes);
    std::string capped = "kept";
    // One byte under the file's size of 7. A refused read must leave the output as it was.
    const auto r = engine::FileSystem::ReadAllBytes(path, capped, 6);
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("limit"), std::string::npos);
    EXPECT_EQ(capped, "kept");
    EXPECT_FALSE(engine::FileSystem::ReadAllBytes((dir / "none").string(), capped).ok);
    std::filesystem::remove_all(dir);
}

}  // namespace
