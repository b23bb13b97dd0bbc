/*
 * Spawns a character in a map's game scene with the default content and checks levelling,
 * attributes, spawn position, scene wiring, hunger, thirst and air, and revival. State reaches the
 * player through saved values: tests write preferences or SaveStore first, then spawn, then act on
 * the player and read stats, saved data, log and recorded analytics events. Tests that loop over
 * spawns reset the engine and repeat the setup for each row, because saved values would otherwise
 * carry over. Later steps within one test often rely on the state left by earlier ones.
 */
#include <gtest/gtest.h>

#include "content/content.h"
#include "content/maps/map_def.h"
#include "content/scenes.h"
#include "core/analytics_manager.h"
#include "core/load_player.h"
#include "core/player.h"
#include "core/player_survival_system.h"
#include "core/save_store.h"
#include "creatures/spawn_manager.h"
#include "engine_fixture.h"
#include "platform/analytics.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/stats.h"
#include "platform/camera.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "platform/scene_manager.h"
#include "platform/world_links.h"

using game::Player;
using game::SaveStore;

namespace {

// The default content with one character spawned in map 1's game scene.
class PlayerTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        content::RegisterAll();
        // The pointer is kept for reading events, while ownership passes to the analytics system
        // below. Calling SetUp again installs a new backend and moves the pointer to it.
        analytics_ = new engine::RecordingAnalyticsBackend();
        analytics_->replyOnInitialize = true;
        engine::Analytics::SetBackend(std::unique_ptr<engine::AnalyticsBackend>(analytics_));
    }
    // Builds the map's game scene directly (the loading scene is tested apart).
    Player* Spawn(int character = 0, int map = 1) {
        // The character and map choices are stored before the scene loads, since spawning depends
        // on them. The result is null if no player appeared, so callers check it before use.
        engine::Prefs::SetInt("CurrentPlayer", character);
        SaveStore::SelectedSceneID = map;
        engine::SceneManager::LoadScene(content::MapSceneName(map));
        engine::GameObject::Create("AnalyticsManager")->AddComponent<game::AnalyticsManager>();
        Frames(1);
        return Player::Instance.get();
    }
    // The count is cumulative over the backend's life, so callers compare it with an earlier
    // reading. An event without a "kind" reads as empty text and is not counted.
    int ProgressionEvents() const {
        int n = 0;
        for (auto& e : analytics_->events)
            n += e.value("kind", "") == "progression" ? 1 : 0;
        return n;
    }
    // Needs a spawned player, as it goes through the static instance without a null check.
    engine::Stat* Stat(const char* name) { return Player::Instance->mStats->Stat_Get(name); }
    // Not owned here; it is valid only while this backend is installed.
    engine::RecordingAnalyticsBackend* analytics_ = nullptr;
};

TEST_F(PlayerTest, ExperienceAndLevelUps) {
    struct Case {
        int level;
        float exp;
        float gain;
        int wantLevel;
        float wantExp;
        int wantEvents;
    };
    // The rows imply a cost of 360 at level 1, 1080 at level 2 and 40000 - 5080 = 34920 at level
    // 49. So 1000 from level 1 pays 360 once and leaves 640, short of the next 1080.
    const Case cases[] = {
        {1, 1.0f, 150.0f, 1, 151.0f, 1},       // a plain gain
        {1, 0.0f, 1000.0f, 2, 640.0f, 2},      // one level-up, the rest carried
        {1, 0.0f, 1440.0f, 3, 0.0f, 3},        // 360 + 1080: two levels in a row
        {50, 5.0f, 999.0f, 50, 5.0f, 0},       // capped: nothing changes, nothing is sent
        {49, 0.0f, 40000.0f, 50, 5080.0f, 1},  // stops at 50 with the remainder stored
    };
    for (const Case& c : cases) {
        // Gives each row fresh saved data and an empty event record; the level and experience must
        // then be stored before the spawn that reads them.
        Reset();
        SetUp();
        SaveStore::SetPlayerLevel(c.level);
        SaveStore::SetPlayerCurrentExp(c.exp);
        Player* p = Spawn();
        ASSERT_NE(p, nullptr);
        // A baseline, so that events sent while spawning are not counted as part of the gain.
        int before = ProgressionEvents();
        p->AddLevelExp(c.gain);
        EXPECT_EQ(p->CurrentLevel, c.wantLevel) << c.level << "+" << c.gain;
        // Experience is read from the store and not from the player, which shows that the
        // remainder was saved.
        EXPECT_FLOAT_EQ(SaveStore::PlayerCurrentExp(), c.wantExp) << c.level << "+" << c.gain;
        EXPECT_EQ(SaveStore::PlayerLevel(), c.wantLevel);
        EXPECT_EQ(ProgressionEvents() - before, c.wantEvents) << c.level << "+" << c.gain;
    }
}

TEST_F(PlayerTest, LevelUpHealsToTheNewMaximumAndAttributesApply) {
    Player* p = Spawn();
    ASSERT_NE(p, nullptr);
    // The figures for a level 1 character. The double attack is twice the single one, 2 * 14 = 28,
    // a ratio the hunger test relies on as well.
    EXPECT_FLOAT_EQ(Stat("Health")->MaxValue, 118.0f);
    EXPECT_FLOAT_EQ(p->attackVar->Value, 14.0f);
    EXPECT_FLOAT_EQ(p->doubleAttackVar->Value, 28.0f);
    auto* ground = p->mAnimal->SpeedSet_Get("Ground");
    ASSERT_NE(ground, nullptr);
    EXPECT_FLOAT_EQ(ground->Speeds[0].Vertical, 1.005f);
    EXPECT_FLOAT_EQ(ground->Speeds[2].Vertical, 3.005f);

    // Health and mana are lowered first so that the refill on level-up is visible. One level adds
    // 15 to maximum health, 118 to 133, and health must land on the new maximum, not the old.
    Stat("Health")->SetValue(40.0f);
    p->CurrentMana = 10.0f;
    p->AddLevel();
    EXPECT_FLOAT_EQ(Stat("Health")->MaxValue, 133.0f);
    EXPECT_FLOAT_EQ(Stat("Health")->Value, 133.0f);
    EXPECT_FLOAT_EQ(p->CurrentMana, 100.0f);

    // This time the level stays the same, so the maximum remains 133 and only the refill is
    // tested.
    Stat("Health")->SetValue(1.0f);
    p->UpdatePlayerAttribute();  // an upgrade or boost refills health too
    EXPECT_FLOAT_EQ(Stat("Health")->Value, 133.0f);
}

TEST_F(PlayerTest, SpeedSetsByAnimalType) {
    Player* p = Spawn(1, 2);  // the aquatic character
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->animalType, game::AnimalType::Aquatic);
    EXPECT_FLOAT_EQ(p->mAnimal->SpeedSet_Get("Underwater")->Speeds[1].Vertical, 2.005f);
    log_.Clear();
    // Changing the type on a living aquatic animal asks for speed sets it does not have. Ground
    // and Fly each log a warning, while Swim must log none.
    p->animalType = game::AnimalType::Fly;
    p->UpdatePlayerAttribute();
    EXPECT_TRUE(
        log_.Contains(engine::LogLevel::Warning, "SetSpeed失败: mAnimal或SpeedSet为空 (Ground)"));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "(Fly)"));
    EXPECT_FALSE(log_.Contains(engine::LogLevel::Warning, "(Swim)"));
}

TEST_F(PlayerTest, SpawnPositionFallbacks) {
    // Copied by value before the loop, so it stays usable after each Reset.
    const engine::Vector3 def =
        engine::Resources::Load<engine::Vector3Var>("DefaultPos/DefaultPosScene1")->Value;
    struct Case {
        const char* saved;  // nullptr: no key
        bool wantDefault;
        engine::Vector3 want;
    };
    // A saved point is used only if it parses completely and lies clearly away from the origin:
    // 0.05 on one axis still counts as unset, 5 does not. Text such as "12abc" is rejected as a
    // whole, not read as 12.
    const Case cases[] = {{nullptr, true, {}},
                          {"0,0,0", true, {}},
                          {"0.05,0,0", true, {}},
                          {"nan,1,2", true, {}},
                          {"12abc,1,2", true, {}},
                          {"5,0,0", false, {5, 0, 0}},
                          {"950.5,40,901", false, {950.5f, 40, 901}}};
    for (const Case& c : cases) {
        Reset();
        SetUp();
        // Skipping the write for the first row tests a missing key, which is a different case from
        // a stored zero position.
        if (c.saved) engine::Prefs::SetString("SceneSavePostion1", c.saved);
        Player* p = Spawn();
        ASSERT_NE(p, nullptr);
        engine::Vector3 want = c.wantDefault ? def : c.want;
        EXPECT_TRUE(p->homePostion == want) << (c.saved ? c.saved : "(none)");
    }
}

TEST_F(PlayerTest, ControlLayoutFollowsTheAnimalType) {
    Spawn(1, 2);
    engine::GameObject* holder = engine::GameObject::Find("AnimalController");
    ASSERT_NE(holder, nullptr);
    std::vector<bool> active;
    for (auto* c : holder->transform()->children())
        active.push_back(c->gameObject()->activeSelf());
    // The animal type serves as the child index: the aquatic layout is the second child, and the
    // others are switched off.
    EXPECT_EQ(active, (std::vector<bool>{false, true, false, false}));

    // With fewer children than the type's index no layout is active.
    auto* loader = game::LoadPlayer::main.get();
    engine::GameObject* small = engine::GameObject::Create("Small");
    engine::GameObject::Create("OnlyLand")->transform()->SetParent(small->transform());
    loader->animalCtrl = small;
    // Aquatic needs index 1, but there is a single child at index 0. It must be switched off and
    // not left showing as a wrong layout.
    loader->SetControllerUI(game::AnimalType::Aquatic);
    EXPECT_FALSE(small->transform()->GetChild(0)->gameObject()->activeSelf());
}

TEST_F(PlayerTest, SceneSystemsFollowTheNewPlayer) {
    Player* p = Spawn();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(game::SpawnManager::Instance.get(), nullptr);
    // Compares transform pointers, so each system must follow this very player and not merely
    // something at the same position.
    EXPECT_EQ(game::SpawnManager::Instance->PlayerTrans.get(), p->transform());
    EXPECT_EQ(engine::FindObjectOfType<engine::SkySystem>()->player.get(), p->transform());
    EXPECT_EQ(engine::FindObjectOfType<engine::FreeLookCamera>()->target.get(), p->transform());
}

TEST_F(PlayerTest, MissingCharacterFallsBackToTheFirst) {
    // No character has index 7. The spawn must still succeed, using template 0, and the warning
    // must name the index asked for.
    Player* p = Spawn(7);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(game::LoadPlayer::main->spawnedTemplate(), "GameScene/Animal0");
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Warning, "index 7"));
}

TEST_F(PlayerTest, AdaptMaterialsTable) {
    auto a = std::make_shared<engine::Material>();
    auto b = std::make_shared<engine::Material>();
    using V = std::vector<std::shared_ptr<engine::Material>>;
    // The second argument is the number of slots wanted. Zero leaves the list as it is, an empty
    // list yields null slots, and a short list repeats from its start: for {a, b} and 3 slots,
    // slot 2 takes 2 % 2 = 0, which is a.
    EXPECT_EQ(game::LoadPlayer::AdaptMaterials({a, b}, 0), (V{a, b}));
    EXPECT_EQ(game::LoadPlayer::AdaptMaterials({}, 2), (V{nullptr, nullptr}));
    EXPECT_EQ(game::LoadPlayer::AdaptMaterials({a, b}, 2), (V{a, b}));
    EXPECT_EQ(game::LoadPlayer::AdaptMaterials({a}, 3), (V{a, a, a}));
    EXPECT_EQ(game::LoadPlayer::AdaptMaterials({a, b}, 3), (V{a, b, a}));
}

// ---------------------------------------------------------------- survival

TEST_F(PlayerTest, HungerAndThirstPenalties) {
    Player* p = Spawn();
    ASSERT_NE(p, nullptr);
    auto* animal = p->mAnimal.get();
    // Read before hunger is touched, so it is the attack without a penalty.
    const float base = p->attackVar->Value;
    struct Case {
        float hunger;
        float factor;
    };
    // The rows run on one player, so they also test entering and leaving the penalty. It holds at
    // 25 and 10, ends at exactly 30, and does not apply at 0.
    for (const Case& c :
         {Case{25, 0.85f}, Case{30, 1.0f}, Case{10, 0.85f}, Case{0, 1.0f}, Case{80, 1.0f}}) {
        Stat("Hunger")->SetValue(c.hunger);
        EXPECT_FLOAT_EQ(p->attackVar->Value, base * c.factor) << c.hunger;
        EXPECT_FLOAT_EQ(p->doubleAttackVar->Value, 2.0f * base * c.factor) << c.hunger;
    }

    // A boost that starts and ends under the hunger penalty is neither lost nor kept.
    Stat("Hunger")->SetValue(20.0f);
    // Boost and penalty multiply: a base of 14 gives 14 * 1.5 * 0.85 = 17.85. With the boost's key
    // deleted and the attributes updated it must return to 14 * 0.85 = 11.9, and to 14 once hunger
    // recovers.
    SaveStore::SetItemEffect(game::ItemEffectType::BoostAttack, 100.0f);
    p->UpdatePlayerAttribute();
    EXPECT_FLOAT_EQ(p->attackVar->Value, base * 1.5f * 0.85f);
    engine::Prefs::DeleteKey("ItemEffect_BoostAttack");
    p->UpdatePlayerAttribute();
    EXPECT_FLOAT_EQ(p->attackVar->Value, base * 0.85f);
    Stat("Hunger")->SetValue(90.0f);
    EXPECT_FLOAT_EQ(p->attackVar->Value, base);

    const float speed = animal->AnimatorSpeed();
    Stat("Thirst")->SetValue(20.0f);
    EXPECT_FLOAT_EQ(animal->AnimatorSpeed(), speed * 0.8f);
    // Levelling recomputes the attributes while the thirst penalty is active. Applying the factor
    // to an already reduced speed would give 0.64 of the base.
    p->AddLevel();  // still 80 % of the same base
    EXPECT_FLOAT_EQ(animal->AnimatorSpeed(), speed * 0.8f);
    Stat("Thirst")->SetValue(90.0f);
    EXPECT_FLOAT_EQ(animal->AnimatorSpeed(), speed);
}

TEST_F(PlayerTest, EmptyNeedsDrainHealthTogether) {
    Player* p = Spawn();
    ASSERT_NE(p, nullptr);
    // Regeneration is off for health so that it cannot hide the loss, and off for air below so
    // that air stays empty for the whole second.
    Stat("Health")->Regenerate = false;
    Stat("Hunger")->SetValue(0.0f);
    Stat("Air")->SetValue(0.0f);
    Stat("Air")->Regenerate = false;
    const float before = Stat("Health")->Value;
    Run(1.0, 10000);
    // The 7 points are the hunger and air drains added together over one second; the tolerance
    // absorbs the stepping in frames.
    EXPECT_NEAR(before - Stat("Health")->Value, 7.0f, 0.15f);
    p->survivalSystem->Feed(30.0f);
    EXPECT_FALSE(p->survivalSystem->isHungerEmpty());
}

TEST_F(PlayerTest, FeedScalesWithLevelAndIdleHalvesDecay) {
    // Stored before the spawn so that the player starts at level 21. Feeding 30 then adds 36, a
    // factor of 1.2, taking hunger from 10 to 46.
    SaveStore::SetPlayerLevel(21);
    Player* p = Spawn();
    ASSERT_NE(p, nullptr);
    Stat("Hunger")->SetValue(10.0f);
    p->survivalSystem->Feed(30.0f);
    EXPECT_FLOAT_EQ(Stat("Hunger")->Value, 46.0f);

    // Standing still in Idle halves the decay; moving restores it.
    Frames(2);
    EXPECT_TRUE(p->survivalSystem->isIdle());
    EXPECT_FLOAT_EQ(Stat("Hunger")->DegenRate, 0.1f);
    // Simulated forward input; a few frames pass before the checks so that the animal can leave
    // Idle and the decay rate can go from 0.1 back to 0.2.
    engine::Input::State().SetAxis("Vertical", 1.0f);
    Frames(3);
    EXPECT_FALSE(p->survivalSystem->isIdle());
    EXPECT_FLOAT_EQ(Stat("Hunger")->DegenRate, 0.2f);
}

TEST_F(PlayerTest, AquaticAnimalNeverThirstsAndBreathesUnderWater) {
    Player* p = Spawn(1, 2);
    ASSERT_NE(p, nullptr);
    EXPECT_FALSE(Stat("Thirst")->Active);
    const float air = Stat("Air")->Value;
    // Dives and swims forward for ten seconds. Air must not fall below its starting value, and
    // thirst stays full because the stat is inactive.
    engine::Input::State().SetAxis("UpDown", -1.0f);
    engine::Input::State().SetAxis("Vertical", 1.0f);
    Run(10.0);
    EXPECT_FLOAT_EQ(Stat("Thirst")->Value, Stat("Thirst")->MaxValue);
    EXPECT_GE(Stat("Air")->Value, air);
    EXPECT_TRUE(p->mAnimal->InWater());
}

TEST_F(PlayerTest, LandAnimalLosesAirUnderWaterOnlyWhenDiving) {
    Player* p = Spawn(0, 1);
    ASSERT_NE(p, nullptr);
    // Into the lake: the surface first, where it breathes.
    const auto& map = content::FindMap(1)->layout;
    // Placing the animal exactly at the water level puts it in the water but at the surface, where
    // three seconds must cost no air.
    p->mAnimal->Teleport(engine::Vector3(map.waterCenter.x, map.waterLevel, map.waterCenter.z));
    Run(3.0);
    EXPECT_TRUE(p->mAnimal->InWater());
    EXPECT_FLOAT_EQ(Stat("Air")->Value, Stat("Air")->MaxValue);
}

TEST_F(PlayerTest, ReviveRestoresTheAnimal) {
    Player* p = Spawn();
    ASSERT_NE(p, nullptr);
    Stat("Health")->SetValue(0.0f);
    // Death is noticed during a frame, not at the moment health reaches zero.
    Frames(1);
    EXPECT_TRUE(p->mAnimal->IsDead());
    // Hunger is set low to show that reviving restores it to its reset value, whereas health goes
    // to its maximum.
    Stat("Hunger")->SetValue(3.0f);
    p->Revive();
    EXPECT_FALSE(p->mAnimal->IsDead());
    EXPECT_FLOAT_EQ(Stat("Health")->Value, Stat("Health")->MaxValue);
    EXPECT_FLOAT_EQ(Stat("Hunger")->Value, Stat("Hunger")->ResetValue);
    EXPECT_FALSE(SaveStore::isHomePostion) << "a land animal is revived where it fell";
    // Input may stay locked for a short time after reviving, so the lock is checked only after 1.2
    // seconds.
    Run(1.2);
    EXPECT_FALSE(p->mAnimal->InputLocked());
}

}  // namespace
