#pragma once

// The body every animal of the default game shares, the player's characters and the wild
// creatures alike: its controller, its named stats, a capsule along its length, an animator, a
// "Body" child with its skinned mesh and an "AttackTrigger" jaw in front of it. What differs
// (the player's scripts, a creature's brain and health bar) is added by the caller after it.

#include <string>
#include <vector>

#include "platform/animal/animal_controller.h"
#include "platform/animal/modes.h"
#include "platform/animal/speeds.h"
#include "platform/math.h"

namespace engine {
class Animator;
class AttackTrigger;
class CapsuleCollider;
class GameObject;
class Rigidbody;
class SkinnedMeshRenderer;
class SphereCollider;
class Stats;
}  // namespace engine

namespace content::kit {

// One stat of the animal's set; its id is the asset "Stats/" + name.
struct StatPlan {
    std::string name{};
    float max = 100.0f;  // also where it starts and what a reset restores
    bool degenerate = false;
    float degenRate = 0.0f;
    bool regenerate = false;
    float regenRate = 0.0f;
};

// One mode with one ability per index, named mode name + index.
struct ModePlan {
    int id = engine::ModeId::None;
    std::string name{};
    std::vector<int> abilities{1};
    float duration = 0.5f;
    float cooldown = 0.0f;
    bool attack = false;  // switches every attack trigger on while it plays
    float attackStart = 0.1f;
    // The abilities' own name; empty: the mode's name and the index.
    std::string abilityName{};
};

struct BodyPlan {
    engine::InputSource input = engine::InputSource::Player;
    float metresPerVertical = 2.0f;
    float sprintFactor = 1.5f;
    std::vector<engine::SpeedSet> speeds{};
    bool canDive = false;
    bool breathesWater = false;
    bool canJump = true;
    float swimDepth = 0.3f;
    std::vector<ModePlan> modes{};
    std::vector<StatPlan> stats{};

    // A kinematic rigid body (the player's); creatures go without.
    bool rigidBody = false;
    float mass = 40.0f;

    // The capsule lies along the animal's length (z).
    float length = 1.4f;
    float radius = 0.45f;
    engine::Vector3 capsuleCentre{};

    // Asset path of the animator controller; empty: the animator plays none.
    std::string animator{};
    std::string mesh{};  // asset path of the "Body" mesh
    engine::Bounds meshBounds{};
    std::string material{};  // empty: the mesh's own

    engine::Vector3 jawAt{};  // the "AttackTrigger" jaw, in the animal's space
    float jawRadius = 0.7f;
};

// What the builder made, for the caller to finish.
struct AnimalBody {
    engine::AnimalController* animal = nullptr;
    engine::Stats* stats = nullptr;
    engine::Rigidbody* body = nullptr;  // null without plan.rigidBody
    engine::CapsuleCollider* capsule = nullptr;
    engine::Animator* animator = nullptr;
    engine::SkinnedMeshRenderer* skin = nullptr;
    engine::AttackTrigger* jaw = nullptr;
};

// Builds the body on `root` (on layer "Animal"), in this component order: controller, stats,
// rigid body (when asked), capsule, animator; then the "Body" and "AttackTrigger" children.
AnimalBody BuildAnimalBody(engine::GameObject* root, const BodyPlan& plan);

// A set of speed gears named name + 1, name + 2, ... with these vertical speeds (speed units;
// the controller's metresPerVertical makes metres per second), starting in gear startIndex.
engine::SpeedSet Gears(const std::string& name, const std::vector<float>& verticals,
                       int startIndex);

engine::ControllerMode MakeMode(const ModePlan& plan);

}  // namespace content::kit
