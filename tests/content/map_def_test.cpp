// The map definitions: found by id, checked on the way in, and read by the scene builders by
// name rather than by position.
#include "content/maps/map_def.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "content/content.h"
#include "content/creatures.h"
#include "creatures/emeny_spawn_manager.h"
#include "creatures/spawn_manager.h"
#include "engine_fixture.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics.h"

namespace content {
namespace {

using engine::GameObject;
using MapDefTest = testing_support::EngineTest;

TEST_F(MapDefTest, FindMapKnowsTheDefaultMapsOnly) {
    const struct {
        int id;
        bool found;
    } table[] = {{1, true}, {2, true}, {9, false}, {0, false}};
    for (const auto& row : table) {
        // An unknown id gives null, not a default map, so callers have to check.
        const MapDef* m = FindMap(row.id);
        EXPECT_EQ(m != nullptr, row.found) << row.id;
        if (m) {
            EXPECT_EQ(m->id, row.id);
        }
    }
    // Each default map's zone names one of its own species, dormant until the zone wakes it.
    for (const MapDef& m : Maps()) {
        ASSERT_TRUE(m.zone) << m.id;
        const int i = m.SpeciesIndex(m.zone->species);
        // A species that is not in the map gives a negative index. It is ruled out here because
        // the cast on the next line would turn -1 into a huge position.
        ASSERT_GE(i, 0) << m.id;
        EXPECT_FALSE(m.species[static_cast<std::size_t>(i)].awake) << m.zone->species;
    }
}

TEST_F(MapDefTest, ADuplicateIdOrAZoneForAMissingSpeciesIsLeftOutWithAnError) {
    MapDef first = MapOneDef();
    // The two definitions share an id, so the camera distance is the mark that tells them apart: 3
    // for the first, 99 for the second.
    first.cameraDistance = 3.0f;
    MapDef again = MapOneDef();
    again.cameraDistance = 99.0f;
    MapDef stray = MapTwoDef();
    stray.zone->species = "Unicorn";

    // The input has ids 2, 1, 1 and the result has 1, 2: the kept maps come out ordered by id, not
    // in the order given.
    const std::vector<MapDef> kept = CheckedMaps({stray, first, again});
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].id, 1);
    EXPECT_FLOAT_EQ(kept[0].cameraDistance, 3.0f) << "the first definition is kept";
    EXPECT_EQ(kept[1].id, 2);
    EXPECT_FALSE(kept[1].zone) << "no zone rather than one that wakes the wrong species";
    EXPECT_EQ(kept[1].species.size(), stray.species.size()) << "the rest of the map stays";
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "map 1 is defined twice"));
    EXPECT_TRUE(log_.Contains(engine::LogLevel::Error, "\"Unicorn\""));
}

// The plans are reversed so that a builder that found species by position would wake the wrong
// one.
TEST_F(MapDefTest, EachZoneWakesItsNamedSpeciesWhateverTheOrderOfThePlans) {
    RegisterAll();
    for (const MapDef& original : Maps()) {
        SCOPED_TRACE(original.id);
        // Each map gets a fresh engine, and the content is registered again after the reset.
        // Otherwise the zone and spawner of the map before could be found in place of this one's.
        Reset();
        RegisterAll();
        // A copy, so that reversing the plans leaves the shared definition as it is.
        MapDef m = original;
        std::reverse(m.species.begin(), m.species.end());
        {
            engine::BuildScope scope;  // as a scene builds: nothing wakes before it is all there
            GameObject* camera = GameObject::Create("Main Camera");
            GameObject* water = GameObject::Create("Water");
            water->AddComponent<engine::BoxCollider>()->isTrigger = true;
            BuildCreatureSystems(m, camera, water);
        }
        // The build scope has closed, so the objects are awake, and this frame lets their start
        // work run before the pools are looked at.
        Frames(1);

        auto* zone = engine::FindObjectOfType<game::EmenySpawnManager>();
        ASSERT_TRUE(zone);
        game::SpawnManager* spawner = game::SpawnManager::Instance.get();
        ASSERT_TRUE(spawner);
        const auto named = spawner->FindState(m.zone->species);
        ASSERT_TRUE(named);
        // Checked before the walker enters, since a pool that existed from the start would make
        // the later check pass for nothing.
        EXPECT_FALSE(named->IsPoolCreated);

        // Something on the "Animal" layer walks in.
        GameObject* walker = GameObject::Create("Walker");
        walker->SetLayer(engine::LayerMask::NameToLayer("Animal"));
        // The handler is called directly, so no physics step or real overlap is needed and only
        // the walker's layer decides.
        zone->OnTriggerEnter(walker->AddComponent<engine::SphereCollider>());
        EXPECT_TRUE(named->IsPoolCreated) << m.zone->species << " is awake";
        for (const auto& state : spawner->Enemys) {
            const SpeciesPlan& plan =
                m.species[static_cast<std::size_t>(m.SpeciesIndex(state->EnemyName))];
            // The named species is skipped because its plan still says dormant although the zone
            // has just woken it. All others must match their plan, so a zone that woke everything
            // would fail here.
            if (state != named) {
                EXPECT_EQ(state->IsPoolCreated, plan.awake) << state->EnemyName;
            }
        }
    }
}

}  // namespace
}  // namespace content
