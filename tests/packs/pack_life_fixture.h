#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "creatures/feedback_fixture.h"
#include "packs/pack_data.h"
#include "packs/pack_manager.h"
#include "platform/ai_brain.h"
#include "platform/animal/ground_probe.h"

namespace testing_support {

// Ground everywhere at height 0.
class FlatGroundProbe : public engine::GroundProbe {
  public:
    std::optional<float> GroundHeight(const engine::Vector3&, float, float) const override {
        return 0.0f;
    }
    std::optional<float> WaterSurface(const engine::Vector3&, float) const override {
        return std::nullopt;
    }
};

// The creature test world with a pack registry (default tuning, its repeating jobs stopped) and
// helpers for creatures that a brain can steer. Services are added stopped too: tests run their
// jobs by hand unless they start them.
class PackLifeTest : public CreatureTest {
  protected:
    void SetUp() override {
        CreatureTest::SetUp();
        config_ = std::make_shared<game::PackConfig>();
        config_->enableAutoPackDetection = false;
        {
            engine::BuildScope scope;
            holder_ = engine::GameObject::Create("PackSystemManagers");
            registry_ = holder_->AddComponent<game::PackManager>();
            registry_->config = config_;
            registry_->debugMode = false;
        }
        // The registry's own jobs (clean-up, cohesion) would rewrite what the tests set up.
        Frames(1);
        registry_->CancelInvoke();
    }

    template <class T>
    T* AddService(bool running = false) {
        T* s = holder_->AddComponent<T>();
        s->debugMode = false;
        if constexpr (requires(T & t) { t.enableAgeing; }) s->enableAgeing = running;
        if constexpr (requires(T & t) { t.enableBreeding; }) s->enableBreeding = running;
        if constexpr (requires(T & t) { t.enableChallenges; }) s->enableChallenges = running;
        if constexpr (requires(T & t) { t.enableTerritory; }) s->enableTerritory = running;
        return s;
    }

    // A wolf with a controller on flat ground, its AI movement and an empty brain.
    game::AnimalStats* Wolf(const engine::Vector3& at, float healthMax = 100.0f,
                            float attack = 10.0f, bool steered = true) {
        CreatureOptions o;
        o.parts = false;
        o.healthMax = healthMax;
        o.defaultAttack = attack;
        game::AnimalStats* s = MakeCreature("Wolf", at, o);
        s->IsSpawned = true;
        s->mAnimal->probe = ground_;
        if (steered) {
            auto* m = s->gameObject()->AddComponent<engine::AIMovement>();
            m->animal = s->mAnimal;
            auto* b = s->gameObject()->AddComponent<engine::AIBrain>();
            b->movement = m;
            b->animal = s->mAnimal;
            s->aiBrain = b;
        }
        return s;
    }

    // n wolves 3 m apart along x from `centre`, made a pack with the first as alpha; the rest
    // are given `role`, loyalty 100 and may breed at once.
    std::shared_ptr<game::PackData> Pack(int n, const engine::Vector3& centre,
                                         game::PackRole role = game::PackRole::Hunter) {
        std::vector<game::AnimalStats*> list;
        for (int i = 0; i < n; ++i)
            list.push_back(Wolf(centre + engine::Vector3(3.0f * static_cast<float>(i), 0, 0)));
        auto pack = registry_->CreatePack(list.front(), list, centre);
        for (const auto& m : pack->members) {
            if (m != pack->leader) m->role = role;
            m->lastBreedingTime = -1000.0f;
        }
        return pack;
    }

    static engine::AIBrain* BrainOf(const std::shared_ptr<game::PackMember>& m) {
        return m->animalStats->aiBrain.get();
    }
    static engine::AIMovement* MovementOf(const std::shared_ptr<game::PackMember>& m) {
        return m->animalStats->GetComponent<engine::AIMovement>();
    }

    std::shared_ptr<game::PackConfig> config_;
    engine::GameObject* holder_ = nullptr;
    game::PackManager* registry_ = nullptr;
    std::shared_ptr<FlatGroundProbe> ground_ = std::make_shared<FlatGroundProbe>();
};

}  // namespace testing_support
