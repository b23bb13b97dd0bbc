/*
 * Builds creatures and a player on ground of height 0 without water, and steps frames until a
 * condition holds, so that brain tests need no terrain or physics. MakeCreature and MakePlayer
 * both go through AddController, which gives them the same gears, bite and ground probe; the probe
 * is one object shared by them all. Both build inside a BuildScope, since components wake when it
 * closes and must find their fields set by then.
 */
#pragma once

// A brain on a creature as the templates make one, on flat ground, and a player to notice.

#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine_fixture.h"
#include "platform/ai_brain.h"
#include "platform/animal/ai_movement.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/ground_probe.h"
#include "platform/engine.h"

namespace engine::ai_testing {

class FlatGround : public GroundProbe {
  public:
    // The arguments are ignored, so a point 30 m up still gets 0 as its ground.
    std::optional<float> GroundHeight(const Vector3&, float, float) const override { return 0.0f; }
    std::optional<float> WaterSurface(const Vector3&, float) const override { return std::nullopt; }
};

inline float FlatDist(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

class AIBrainTest : public testing_support::EngineTest {
  protected:
    // A creature as the templates make it: controller (2, 4 and 6 m/s gears, a bite), movement and
    // brain, every field set before it wakes.
    AIBrain* MakeCreature(const std::string& name, const Vector3& at,
                          const std::function<void(AIBrain&)>& setup) {
        GameObject* g;
        {
            BuildScope scope;
            g = GameObject::Create(name);
            g->transform()->SetPosition(at);
            AddController(g);
            g->AddComponent<AIMovement>();
            setup(*g->AddComponent<AIBrain>());
        }
        return g->GetComponent<AIBrain>();
    }
    AnimalController* AddController(GameObject* g) {
        auto* c = g->AddComponent<AnimalController>();
        c->probe = ground_;
        SpeedSet set;
        set.name = "Ground";
        for (float v : {1.0f, 2.0f, 3.0f}) {
            set.Speeds.push_back(SpeedModifier{});
            // Each unit of Vertical is worth 2 m/s, so 1, 2 and 3 give the 2, 4 and 6 m/s gears.
            set.Speeds.back().Vertical = v;
        }
        c->speedSets = {set};
        ModeAbility bite{1, "Bite", 0.5f, 0.0f};
        c->modes = {ControllerMode(ModeId::Attack1, "Attack1", {bite})};
        return c;
    }
    GameObject* MakePlayer(const Vector3& at) {
        GameObject* p;
        {
            BuildScope scope;
            p = GameObject::Create("PlayerAnimal");
            p->SetTag("Player");
            p->transform()->SetPosition(at);
            AddController(p);
        }
        return p;
    }
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        // Steps are sixtieths of a second: 0.5 s allows 31 frames. The condition is tested before
        // each one, so nothing runs if it already holds.
        for (int i = 0; i < static_cast<int>(seconds * 60) + 1; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
    static std::string StateName(const AIBrain* b) {
        return b->currentState ? b->currentState->name : "";
    }

    std::shared_ptr<FlatGround> ground_ = std::make_shared<FlatGround>();
};

}  // namespace engine::ai_testing
