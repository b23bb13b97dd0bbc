/*
 * Assembles a lake creature in code: a root with named child parts, colliders, a rigidbody, an
 * animator and two audio sources, all wired into one SpinosaurusAI component.
 * RegisterLakeCreatureAssets stores the sound clips that BuildLakeCreature later loads by the same
 * path, so it has to run first. RexController supplies a single animation state machine that the
 * creatures share. Sizes and positions of the body parts mostly scale with the definition's
 * length, width and withers height.
 */
#include "content/lake_creatures.h"

#include <string>

#include "creatures/spinosaurus_ai.h"
#include "platform/animator.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/collider.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/resources.h"

namespace content {

using engine::GameObject;
using engine::Vector3;

namespace {

// BuildLakeCreature asks for these names one by one, so a new or renamed sound needs the same
// spelling here and there.
constexpr const char* kClips[] = {"Waterflush", "Hit_jaw",     "Hit_head",  "Hit_tail",
                                  "Bigstep",    "Largesplash", "Largestep", "Idlecarn",
                                  "Bite",       "Swallow",     "Sniff1",    "Rex1",
                                  "Rex2",       "Rex3",        "Rex4",      "Rex5"};

std::shared_ptr<engine::AudioClip> Clip(const std::string& name) {
    return engine::Resources::Load<engine::AudioClip>("Audio/Creatures/" + name);
}

GameObject* Child(GameObject* parent, const std::string& name, const Vector3& local) {
    GameObject* g = GameObject::Create(name);
    // Passing false keeps the child's local values instead of its world pose, so the part follows
    // the root's position and heading.
    g->transform()->SetParent(parent->transform(), false);
    g->transform()->SetLocalPosition(local);
    return g;
}

// Creature parts stay out of the default-layer casts the creatures see the world with.
void Part(GameObject* g) {
    g->SetLayer(engine::LayerMask::NameToLayer("Ignore Raycast"));
}

}  // namespace

std::shared_ptr<const engine::AnimatorController> RexController() {
    // The controller is built on the first call and then shared as const, so per-creature state
    // can't be kept in it.
    static const auto controller = [] {
        auto c = std::make_shared<engine::AnimatorController>();
        c->AddState("Rex|Idle1A", 3.0f);
        c->AddState("Rex|Walk", 1.2f);
        c->AddState("Rex|Run", 0.8f);
        c->AddState("Rex|Step1-", 1.0f);
        c->AddState("Rex|Strafe1+", 1.0f);
        c->AddState("Rex|Strafe1-", 1.0f);
        c->AddState("Rex|IdleAtk1", 1.0f);
        c->AddState("Rex|WalkAtk1", 1.0f);
        c->AddState("Rex|Idle1B", 2.0f);
        c->AddState("Rex|Die1", 2.0f, false);
        // The state follows the parameters; death holds while "Idle" stays -1.
        constexpr float kBlend = 0.15f;
        c->AddAnyStateTransition("Rex|Die1").Equals("Idle", -1).Duration(kBlend);
        // Adds the "not dead" condition to every transition made through it. Without it, a dead
        // creature with Move at 0 would also match an idle state and could get up again.
        const auto alive = [&](const std::string& to) -> engine::AnimatorTransition& {
            return c->AddAnyStateTransition(to).NotEqual("Idle", -1).Duration(kBlend);
        };
        // The conditions exclude one another, so at most one target fits. Attack with Move 2 gives
        // "Rex|WalkAtk1", not "Rex|Run", because the movement states require Attack to be off. A
        // Move value not listed, such as 3 without Attack, matches nothing, and the current state
        // stays.
        alive("Rex|IdleAtk1").If("Attack").Equals("Move", 0);
        alive("Rex|WalkAtk1").If("Attack").NotEqual("Move", 0);
        alive("Rex|Walk").IfNot("Attack").Equals("Move", 1);
        alive("Rex|Run").IfNot("Attack").Equals("Move", 2);
        alive("Rex|Step1-").IfNot("Attack").Equals("Move", -1);
        alive("Rex|Strafe1-").IfNot("Attack").Equals("Move", 10);
        alive("Rex|Strafe1+").IfNot("Attack").Equals("Move", -10);
        // Standing still splits on Idle: 1 picks this variant, and other values except -1 pick
        // "Rex|Idle1A".
        alive("Rex|Idle1B").IfNot("Attack").Equals("Move", 0).Equals("Idle", 1);
        alive("Rex|Idle1A").IfNot("Attack").Equals("Move", 0).NotEqual("Idle", 1);
        return c;
    }();
    return controller;
}

void RegisterLakeCreatureAssets() {
    for (const char* name : kClips) {
        auto clip = std::make_shared<engine::AudioClip>();
        // The clips are given just a length of one second and no sound data here.
        clip->length = 1.0f;
        engine::Resources::Add(std::string("Audio/Creatures/") + name, clip);
    }
}

game::SpinosaurusAI* BuildLakeCreature(const LakeCreatureDef& def) {
    GameObject* root = GameObject::Create(def.species + " " + (def.herbivorous ? "H" : "C"));
    root->SetTag("Creature");
    root->transform()->SetPosition(def.position);
    root->transform()->SetRotation(engine::Quaternion::Euler(0, def.heading, 0));

    const float half = def.length * 0.5f;
    GameObject* model = Child(root, def.species, Vector3::zero);
    auto* skin = model->AddComponent<engine::SkinnedMeshRenderer>();
    // Centred at 0.6 of the withers height and 1.2 times as tall, the bounds start at the root's
    // own level: withers of 2 give a span from 0 to 2.4.
    skin->localBounds = engine::Bounds(Vector3(0, def.withers * 0.6f, 0),
                                       Vector3(def.width, def.withers * 1.2f, def.length));
    GameObject* skeleton = Child(root, "Skeleton", Vector3::zero);
    Child(skeleton, "Withers", Vector3(0, def.withers, 0));
    GameObject* head = Child(root, "Head", Vector3(0, def.withers * 1.1f, half + 0.6f));
    GameObject* jaw = Child(head, "jaw", Vector3(0, -0.3f, 0.4f));
    Child(jaw, "mouth", Vector3(0, 0, 0.5f));

    // "Head" and this child "head" differ only in case. The outer one is the pivot handed to the
    // AI, and this one carries the collider.
    GameObject* skull = Child(head, "head", Vector3(0, 0.1f, 0));
    skull->AddComponent<engine::SphereCollider>()->radius = 0.5f;
    Part(skull);
    jaw->AddComponent<engine::SphereCollider>()->radius = 0.35f;
    Part(jaw);
    GameObject* bodyPart = Child(root, "body", Vector3(0, def.withers * 0.7f, 0));
    bodyPart->AddComponent<engine::BoxCollider>()->size =
        Vector3(def.width, def.withers * 0.7f, def.length * 0.6f);
    Part(bodyPart);
    // For a length of 10, the box is 3 long and centred at -4, so it covers -5.5 to -2.5 and
    // overlaps the body box, which runs from -3 to 3.
    GameObject* tail = Child(root, "root", Vector3(0, def.withers * 0.6f, -half * 0.8f));
    tail->AddComponent<engine::BoxCollider>()->size = Vector3(0.6f, 0.6f, def.length * 0.3f);
    Part(tail);

    auto* body = root->AddComponent<engine::Rigidbody>();
    // With gravity off, physics won't pull the creature down, so its height has to be governed by
    // other code.
    body->useGravity = false;
    auto* anm = root->AddComponent<engine::Animator>();
    anm->controller = RexController();
    // The jaw is the first and only bone in the list, so code that indexes `bones` finds it at 0.
    // Its collider and the "mouth" child move with it.
    anm->bones.emplace_back(jaw->transform());
    auto* voice = root->AddComponent<engine::AudioSource>();
    auto* effects = root->AddComponent<engine::AudioSource>();
    voice->playOnAwake = effects->playOnAwake = false;

    auto* ai = root->AddComponent<game::SpinosaurusAI>();
    ai->UseAI = def.useAI;
    ai->CanWalk = true;
    ai->Herbivorous = def.herbivorous;
    ai->CanAttack = def.canAttack;
    ai->Water = def.water;
    ai->Food = def.food;
    ai->waterY = def.waterY;
    ai->moveSpeed = def.moveSpeed;
    ai->body = body;
    ai->anm = anm;
    // Order matters to code that indexes the sources: voice is 0 and effects is 1.
    ai->source = {voice, effects};
    ai->rend = {skin};
    ai->Head = head->transform();
    ai->Waterflush = Clip("Waterflush");
    ai->Hit_jaw = Clip("Hit_jaw");
    ai->Hit_head = Clip("Hit_head");
    ai->Hit_tail = Clip("Hit_tail");
    ai->Bigstep = Clip("Bigstep");
    ai->Largesplash = Clip("Largesplash");
    ai->Largestep = Clip("Largestep");
    ai->Idlecarn = Clip("Idlecarn");
    ai->Bite = Clip("Bite");
    ai->Swallow = Clip("Swallow");
    ai->Sniff1 = Clip("Sniff1");
    ai->Rex1 = Clip("Rex1");
    ai->Rex2 = Clip("Rex2");
    ai->Rex3 = Clip("Rex3");
    ai->Rex4 = Clip("Rex4");
    ai->Rex5 = Clip("Rex5");
    return ai;
}

}  // namespace content
