/*
 * Provides the shared ground for the registry tests: a PackManager with a default config and a
 * quick way to make creatures it accepts. SetUp builds the registry, Creature and Creatures place
 * animals, and RecordsOf checks the registry's lists from outside.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "core/animal_stats.h"
#include "creatures/enemy_state.h"
#include "creatures/spawn_manager.h"
#include "engine_fixture.h"
#include "packs/pack_data.h"
#include "packs/pack_manager.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/pool.h"
#include "platform/random.h"
#include "platform/time.h"

namespace testing_support {

// A registry with a default config (or the one a test sets before Start), and plain creatures:
// an object on "Animal" with a small sphere collider and spawned AnimalStats.
class PackTest : public EngineTest {
  protected:
    void SetUp() override {
        config_ = std::make_shared<game::PackConfig>();
        // The scope holds back the component's set-up until it closes, so the config is in place
        // by then.
        engine::BuildScope scope;
        registry_ = engine::GameObject::Create("Registry")->AddComponent<game::PackManager>();
        registry_->config = config_;
    }

    game::AnimalStats* Creature(const engine::Vector3& at, const std::string& species = "Wolf",
                                float health = 100.0f) {
        engine::BuildScope scope;
        // The running number keeps object names distinct, so a failure message can tell which
        // creature it concerns.
        engine::GameObject* go = engine::GameObject::Create(species + std::to_string(++made_));
        go->SetLayer(engine::LayerMask::NameToLayer("Animal"));
        go->transform()->SetPosition(at);
        go->AddComponent<engine::SphereCollider>()->radius = 0.5f;
        auto* s = go->AddComponent<game::AnimalStats>();
        s->AnimalStateType = game::AnimalStateType::Enemy;
        s->CreatureName = species;
        s->HealthMax = health;
        // Automatic pack formation passes over creatures that are not marked as spawned.
        s->IsSpawned = true;
        return s;
    }

    std::vector<game::AnimalStats*> Creatures(int n, const engine::Vector3& at,
                                              float spacing = 2.0f) {
        std::vector<game::AnimalStats*> out;
        for (int i = 0; i < n; ++i)
            out.push_back(Creature(at + engine::Vector3(spacing * static_cast<float>(i), 0, 0)));
        return out;
    }

    // The creature's records over every registered pack.
    int RecordsOf(const game::AnimalStats* s) const {
        // Counts in the packs' lists and not through the creature's own links, so a stale or
        // doubled record shows up: 0 means none, and more than 1 breaks the rule of one record per
        // creature.
        int n = 0;
        for (const auto& p : registry_->activePacks) {
            for (const auto& m : p->members)
                n += m->animalStats.get() == s ? 1 : 0;
        }
        return n;
    }

    std::shared_ptr<game::PackConfig> config_;
    game::PackManager* registry_ = nullptr;
    int made_ = 0;
};

}  // namespace testing_support
