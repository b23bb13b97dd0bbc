// Local notifications kept in the data folder, and carried items of the animal controller.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine_fixture.h"
#include "platform/animal/pickable.h"
#include "platform/engine.h"
#include "platform/notifications.h"
#include "support/host_run.h"

namespace engine {
namespace {

// Each test works in its own temporary folder, so the json file written by one engine is still
// there when Open builds the next one over the same folder. That is how the tests imitate a
// restart of the game.
class NotificationsTest : public testing_support::EngineTest {
  protected:
    NotificationsTest() { Open(); }
    void Open() {
        EngineOptions o;
        o.dataPath = dir_.str();
        Reset(std::move(o));
    }
    std::filesystem::path File() const { return dir_.path() / "notifications.json"; }
    // With exceptions turned off, parse yields a discarded value for malformed text. A missing
    // file reads as empty text and ends the same way, so callers check is_object() before they
    // index.
    nlohmann::json ReadFile() const {
        std::ifstream in(File());
        std::stringstream ss;
        ss << in.rdbuf();
        return nlohmann::json::parse(ss.str(), nullptr, false);
    }
    static Notification At(const char* title, DateTime when) {
        Notification n;
        n.title = title;
        n.text = std::string(title) + " body";
        n.smallIcon = "wolf_small";
        n.largeIcon = "wolf_large";
        n.fireTime = when;
        return n;
    }
    testing_support::TempFolder dir_;
};

TEST_F(NotificationsTest, SameIdReplacesCancelAllEmptiesAndTheFileKeepsThem) {
    auto& center = NotificationCenter::Get();
    center.RegisterChannel(
        {"default_game", "Game Reminders", "Come back to play", NotificationImportance::Default});
    // The ids go in as 2000, 1001, 2000. The third send shares its id with the first and takes its
    // place, which leaves two entries, not three.
    center.SendNotification(2000, At("Daily", DateTime{2026, 6, 2, 9}), "default_game");
    center.SendNotification(1001, At("Territory", DateTime{2026, 6, 2, 12}), "default_game");
    center.SendNotification(2000, At("Daily again", DateTime{2026, 6, 3, 9}), "default_game");
    ASSERT_EQ(center.scheduled().size(), 2u);
    EXPECT_EQ(center.Find(2000)->notification.title, "Daily again");

    const nlohmann::json j = ReadFile();
    // Must be an ASSERT: indexing a const json that is not an object throws, which would hide the
    // real failure.
    ASSERT_TRUE(j.is_object());
    EXPECT_EQ(j["channels"][0]["id"], "default_game");
    // Id 2000 is expected second although it was first sent before 1001, so the file does not
    // follow the order of first sending.
    const auto& entry = j["scheduled"][1];
    EXPECT_EQ(entry["id"], 2000);
    EXPECT_EQ(entry["channel"], "default_game");
    EXPECT_EQ(entry["title"], "Daily again");
    EXPECT_EQ(entry["body"], "Daily again body");
    EXPECT_EQ(entry["smallIcon"], "wolf_small");
    EXPECT_EQ(entry["largeIcon"], "wolf_large");
    EXPECT_EQ(entry["autoCancel"], true);
    // The time is stored as text down to the second; DateTime{2026, 6, 3, 9} gives no minutes or
    // seconds, and they are written as 00.
    EXPECT_EQ(entry["fireTime"], "2026-06-03T09:00:00");

    // A later run reads them back.
    Open();
    // Get() is called afresh here because center was bound before Open rebuilt the engine.
    ASSERT_EQ(NotificationCenter::Get().scheduled().size(), 2u);
    EXPECT_EQ(NotificationCenter::Get().Find(1001)->notification.fireTime,
              (DateTime{2026, 6, 2, 12}));
    // Cancelling has to reach the file as well as memory, or the next run would read the entries
    // back in.
    NotificationCenter::Get().CancelAll();
    EXPECT_TRUE(NotificationCenter::Get().scheduled().empty());
    EXPECT_TRUE(ReadFile()["scheduled"].empty());
}

TEST_F(NotificationsTest, AnUnreadableFileStartsEmpty) {
    // Three kinds of damage: text that is not json, json whose root is an array, and a list mixing
    // bad entries with a good one. In the last, a string id and an unparsable time cost just their
    // own entries.
    for (const char* text : {"{not json", "[1, 2]", R"({"scheduled": [{"id": "x"}, {"id": 3,
        "fireTime": "soon"}, {"id": 4, "fireTime": "2026-06-02T09:00:00"}]})"}) {
        // The temporary stream replaces the old content and closes at the end of this statement,
        // so the text is on disk before Open reads it.
        std::ofstream(File()) << text;
        Open();
        const auto& scheduled = NotificationCenter::Get().scheduled();
        // Only the readable entry of the last file survives.
        EXPECT_EQ(scheduled.size(),
                  std::string(text).find("\"id\": 4") != std::string::npos ? 1u : 0u)
            << text;
    }
}

TEST_F(NotificationsTest, PermissionIsAnsweredOnTheNextFrame) {
    // The request returns a handle at once and the answer arrives through it later, so callers
    // have to poll status() over frames.
    auto granted = NotificationCenter::Get().RequestPermission();
    EXPECT_EQ(granted->status(), NotificationPermission::RequestPending);
    Frames(1);
    EXPECT_EQ(granted->status(), NotificationPermission::Allowed);
    // The answer is set before the next request is made, so the frame that resolves the request
    // finds the refusal.
    NotificationCenter::Get().SetPermissionAnswer(false);
    auto refused = NotificationCenter::Get().RequestPermission();
    Frames(1);
    EXPECT_EQ(refused->status(), NotificationPermission::Denied);
}

TEST(PickableTest, ACarrierHoldsOneItemAndDropsItWhereItIs) {
    Engine e;
    GameObject* wolf = GameObject::Create("Wolf");
    auto* carrier = wolf->AddComponent<PickUp>();
    GameObject* other = GameObject::Create("Bear");
    auto* otherCarrier = other->AddComponent<PickUp>();
    GameObject* bone = GameObject::Create("Bone");
    auto* item = bone->AddComponent<Pickable>();
    GameObject* stick = GameObject::Create("Stick");
    auto* item2 = stick->AddComponent<Pickable>();

    EXPECT_FALSE(item->IsPicked());
    // Picking links both sides: the item knows its carrier, and its transform becomes a child of
    // the carrier's so that it moves along.
    ASSERT_TRUE(carrier->PickItem(item));
    EXPECT_EQ(item->Carrier(), carrier);
    EXPECT_EQ(bone->transform()->parent(), wolf->transform());
    EXPECT_FALSE(otherCarrier->PickItem(item)) << "held by another";

    // Moving the wolf while it holds the bone tells the two possible drop places apart: the bone
    // must end at (5, 0, 0), where it was carried, not back at the origin where it was picked up.
    wolf->transform()->SetPosition(Vector3(5, 0, 0));
    ASSERT_TRUE(carrier->PickItem(item2));  // the first is dropped
    EXPECT_FALSE(item->IsPicked());
    EXPECT_EQ(bone->transform()->parent(), nullptr);
    EXPECT_EQ(bone->transform()->position(), Vector3(5, 0, 0));
    carrier->DropItem();
    EXPECT_FALSE(carrier->HasItem());
    EXPECT_FALSE(item2->IsPicked());
}

}  // namespace
}  // namespace engine
