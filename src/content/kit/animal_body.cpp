/*
 * Turns plain plan structs into the components of one animal, built on a root object the caller
 * supplies. BuildAnimalBody makes the controller first, then links the stats and animator to it as
 * they are made, and returns pointers to the parts so the caller can finish them. MakeMode and
 * MakeStat each translate one plan entry on the way. Gears is not called by the builder: its
 * result goes into the plan's speeds beforehand.
 */
#include "content/kit/animal_body.h"

#include <memory>

#include "platform/animal/attack_trigger.h"
#include "platform/animal/stats.h"
#include "platform/animator.h"
#include "platform/collider.h"
#include "platform/game_object.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "platform/rigidbody.h"

namespace content::kit {
namespace {

using engine::GameObject;
using engine::Resources;

engine::Stat MakeStat(const StatPlan& p) {
    engine::Stat s(p.name, p.max, p.max);
    // The name doubles as the asset key, so a plan named "Health" loads "Stats/Health"; renaming a
    // stat means renaming its asset too.
    s.ID = Resources::Load<engine::StatId>("Stats/" + p.name);
    s.ResetValue = p.max;
    s.Degenerate = p.degenerate;
    s.DegenRate = p.degenRate;
    s.Regenerate = p.regenerate;
    s.RegenRate = p.regenRate;
    return s;
}

GameObject* Child(GameObject* root, const char* name) {
    GameObject* go = GameObject::Create(name);
    go->transform()->SetParent(root->transform(), false);
    return go;
}

}  // namespace

engine::SpeedSet Gears(const std::string& name, const std::vector<float>& verticals,
                       int startIndex) {
    engine::SpeedSet set;
    set.name = name;
    for (float vertical : verticals) {
        engine::SpeedModifier m;
        // The size is read before the push, so numbering starts at 1: name "Walk" with two
        // verticals gives "Walk1" and "Walk2".
        m.name = name + std::to_string(set.Speeds.size() + 1);
        m.Vertical = vertical;
        set.Speeds.push_back(m);
    }
    set.StartIndex = startIndex;
    return set;
}

engine::ControllerMode MakeMode(const ModePlan& p) {
    std::vector<engine::ModeAbility> list;
    for (int index : p.abilities) {
        engine::ModeAbility a;
        a.Index = index;
        // Mode "Attack" with abilities {1, 2} gives "Attack1" and "Attack2". With abilityName set,
        // every ability gets that same name and only Index tells them apart.
        a.Name = p.abilityName.empty() ? p.name + std::to_string(index) : p.abilityName;
        a.duration = p.duration;
        a.cooldown = p.cooldown;
        a.AttackTrigger =
            p.attack ? engine::ModeAbility::kAllTriggers : engine::ModeAbility::kNoTriggers;
        a.attackStart = p.attackStart;
        list.push_back(a);
    }
    return engine::ControllerMode(p.id, p.name, std::move(list));
}

AnimalBody BuildAnimalBody(GameObject* root, const BodyPlan& plan) {
    const int animalLayer = engine::LayerMask::NameToLayer("Animal");
    root->SetLayer(animalLayer);
    AnimalBody b;

    // First, so it wakes before the scripts that configure or read it.
    auto* animal = root->AddComponent<engine::AnimalController>();
    animal->inputSource = plan.input;
    animal->metresPerVertical = plan.metresPerVertical;
    animal->sprintFactor = plan.sprintFactor;
    animal->speedSets = plan.speeds;
    animal->canDive = plan.canDive;
    animal->breathesWater = plan.breathesWater;
    animal->canJump = plan.canJump;
    animal->swimDepth = plan.swimDepth;
    for (const ModePlan& m : plan.modes)
        animal->modes.push_back(MakeMode(m));
    b.animal = animal;

    auto* stats = root->AddComponent<engine::Stats>();
    for (const StatPlan& s : plan.stats)
        stats->Add(MakeStat(s));
    animal->stats = stats;
    b.stats = stats;

    // Without a rigid body in the plan, b.body keeps its null default, so callers must check the
    // plan or the pointer before using it.
    if (plan.rigidBody) {
        auto* body = root->AddComponent<engine::Rigidbody>();
        body->isKinematic = true;
        body->useGravity = false;
        body->mass = plan.mass;
        b.body = body;
    }

    auto* capsule = root->AddComponent<engine::CapsuleCollider>();
    // Direction 2 is the z axis. Height includes both round ends: with the default length 1.4 and
    // radius 0.45, the straight middle is 1.4 - 2 * 0.45 = 0.5 long.
    capsule->direction = 2;
    capsule->radius = plan.radius;
    capsule->height = plan.length;
    capsule->center = plan.capsuleCentre;
    b.capsule = capsule;

    auto* animator = root->AddComponent<engine::Animator>();
    // An empty path skips the load and leaves the controller unset; the material below works the
    // same way, while the mesh path is always loaded.
    if (!plan.animator.empty())
        animator->controller = Resources::Load<engine::AnimatorController>(plan.animator);
    animal->animator = animator;
    b.animator = animator;

    GameObject* mesh = Child(root, "Body");
    auto* skin = mesh->AddComponent<engine::SkinnedMeshRenderer>();
    skin->sharedMesh = Resources::Load<engine::Mesh>(plan.mesh);
    skin->localBounds = plan.meshBounds;
    if (!plan.material.empty())
        skin->materials = {Resources::Load<engine::Material>(plan.material)};
    b.skin = skin;

    GameObject* jaw = Child(root, "AttackTrigger");
    jaw->transform()->SetLocalPosition(plan.jawAt);
    // The jaw is an object of its own, so it is put on the animal layer separately from the root.
    jaw->SetLayer(animalLayer);
    auto* jawCollider = jaw->AddComponent<engine::SphereCollider>();
    // A trigger reports overlaps without pushing bodies apart, so the jaw can reach into a target.
    jawCollider->isTrigger = true;
    jawCollider->radius = plan.jawRadius;
    auto* trigger = jaw->AddComponent<engine::AttackTrigger>();
    trigger->owner = animal;
    b.jaw = trigger;
    return b;
}

}  // namespace content::kit
