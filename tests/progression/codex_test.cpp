// The creature codex: discovery by distance and on screen, detail unlocks, dates and counts.
#include <gtest/gtest.h>

#include "platform/renderer.h"
#include "platform/time.h"
#include "progression_fixture.h"

namespace game {
namespace {

using engine::Prefs;
using testing_support::Species;

class CodexTest : public testing_support::ProgressionTest {
  protected:
    void SetUp() override {
        ProgressionTest::SetUp();
        SetLocalTime("2026-06-01T10:00:00", 120);
        MakeServices(
            MakeConfig({}, {Species("Wolf", AnimalType::Land), Species("Deer", AnimalType::Land),
                            nullptr, Species("Dolphin", AnimalType::Aquatic)}));
        codex_ = CreatureCodex::Instance.get();
        // The scan measures from the player's object.
        engine::GameObject* p = engine::GameObject::Create("Player");
        Player::player = p;
    }
    // A creature of the species with a trigger on its body, `distance` units behind the camera.
    CodexTrigger* Creature(const std::string& species, float distance) {
        testing_support::CreatureOptions o;
        o.parts = false;
        AnimalStats* s = MakeCreature(species, engine::Vector3(0, 0, -distance), o);
        auto* t = s->transform()->Find("Body")->gameObject()->AddComponent<CodexTrigger>();
        Frames(1);  // its start registers it
        return t;
    }
    CreatureCodex* codex_ = nullptr;
};

TEST_F(CodexTest, TheScanDiscoversWithinTheDistanceOnceASecond) {
    codex_->_nextScan = 1e9f;                      // no scan while they are placed
    CodexTrigger* near = Creature("Wolf", 30.0f);  // exactly at the default distance
    CodexTrigger* far = Creature("Deer", 30.5f);
    far->discoverDistance = 30.0f;
    codex_->_nextScan = engine::Time::time() + 0.5f;
    Frames(1);
    EXPECT_FALSE(near->IsDiscovered()) << "waits for the next scan";
    Run(0.6);
    EXPECT_TRUE(near->IsDiscovered());
    EXPECT_FALSE(far->IsDiscovered());
    EXPECT_EQ(codex_->GetStatus("Wolf"), 1);
    EXPECT_EQ(codex_->GetDiscoveryDate("Wolf"), "2026-06-01");
    EXPECT_EQ(CreatureCodex::_registered->size(), 1u) << "the discovered trigger left the list";

    // Paused: no scan, yet a creature that comes on screen is discovered at once.
    engine::Time::SetTimeScale(0.0f);
    far->transform()->SetPosition(engine::Vector3(0, 0, -5));
    Run(2.0);
    EXPECT_FALSE(far->IsDiscovered());
    far->OnBecameVisible();
    EXPECT_TRUE(far->IsDiscovered());
    EXPECT_TRUE(CreatureCodex::_registered->empty());
}

TEST_F(CodexTest, KillsUnlockDetailsAndTheFirstDateStays) {
    std::vector<std::string> discovered, unlocked;
    auto d = CreatureCodex::OnCreatureDiscovered.Subscribe(
        [&](const std::string& n) { discovered.push_back(n); });
    auto u = CreatureCodex::OnDetailUnlocked.Subscribe(
        [&](const std::string& n) { unlocked.push_back(n); });

    // First met by a kill: detail-unlocked with that day's date; a later sighting changes nothing.
    codex_->UnlockDetail("Deer");
    codex_->DiscoverCreature("Deer");
    EXPECT_EQ(codex_->GetStatus("Deer"), 2);
    EXPECT_EQ(codex_->GetDiscoveryDate("Deer"), "2026-06-01");
    // Seen on one day and killed on a later one: the first day's date stays.
    codex_->DiscoverCreature("Wolf");
    AdvanceClock(2 * 86400);
    codex_->UnlockDetail("Wolf");
    codex_->UnlockDetail("Wolf");
    EXPECT_EQ(codex_->GetDiscoveryDate("Wolf"), "2026-06-01");
    EXPECT_EQ(discovered, (std::vector<std::string>{"Wolf"}));
    EXPECT_EQ(unlocked, (std::vector<std::string>{"Deer", "Wolf"}));
    codex_->DiscoverCreature("");
    codex_->UnlockDetail("");
    EXPECT_FALSE(Prefs::HasKey("Codex__Status"));

    // Counts walk the entries: the null entry counts only in the total.
    codex_->DiscoverCreature("Lynx");
    EXPECT_EQ(codex_->GetTotalCount(), 4);
    EXPECT_EQ(codex_->GetTotalCountByType(AnimalType::Land), 2);
    EXPECT_EQ(codex_->GetDiscoveredCount(), 2);
    EXPECT_EQ(codex_->GetDiscoveredCountByType(AnimalType::Aquatic), 0);
    EXPECT_EQ(codex_->GetEntriesByType(AnimalType::Aquatic).size(), 1u);
    EXPECT_EQ(codex_->GetAnimalData("Dolphin")->creatureName, "Dolphin");
    EXPECT_EQ(codex_->GetAnimalData("Lynx"), nullptr);
}

TEST_F(CodexTest, ThePlayersOwnAnimalNeverRegisters) {
    testing_support::CreatureOptions o;
    o.parts = false;
    AnimalStats* s = MakeCreature("Wolf", engine::Vector3(0, 0, -1), o);
    s->isPlayer = true;
    auto* t = s->gameObject()->AddComponent<CodexTrigger>();
    Frames(1);
    EXPECT_TRUE(CreatureCodex::_registered->empty());
    t->MarkDiscovered();
    EXPECT_FALSE(t->IsDiscovered());
    // A destroyed trigger leaves the list.
    CodexTrigger* other = Creature("Deer", 100.0f);
    EXPECT_EQ(CreatureCodex::_registered->size(), 1u);
    engine::DestroyImmediate(other->gameObject());
    EXPECT_TRUE(CreatureCodex::_registered->empty());
}

}  // namespace
}  // namespace game
