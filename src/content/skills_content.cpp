// The default skills' effect objects. Each hurting effect carries attack triggers whose owner
// becomes the caster's animal when the skill creates it, so it never hits its caster; effects
// flying free of the animal carry a kinematic body of their own for their trigger contacts.
#include "content/skills_content.h"

#include <memory>
#include <string>

#include "core/player.h"
#include "core/skills/scriptable_skill.h"
#include "core/skills/skill_effects.h"
#include "core/skills/skillbar.h"
#include "core/skills/skills.h"
#include "platform/animal/attack_trigger.h"
#include "platform/animal/bool_event.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/collider.h"
#include "platform/effect_settings.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/quests/quest.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "platform/rigidbody.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Resources;
using engine::Vector3;

// Registers the effect objects, materials, clips and sprint event under resource names, and fits a
// character with the components that use them. The builders put each effect together from a few
// small helpers and fetch their assets by name, so those names have to be registered before a
// builder runs. AddCharacterSkills takes its skills from the ScriptableSkill catalogue, which has
// to be filled beforehand. The sprint event links the two halves: the Sprint effect and the
// character's listener both load it by this one name.
constexpr const char* kSprintEvent = "Events/AnimalSprint";
// Every character has these skills in this order (one set of save records serves them all);
// index 3 is the teleport home that the revive casts.
constexpr const char* kSkillNames[] = {"DoubleClaw", "Frozen", "Shield",
                                       "Teleport",   "Sprint", "IceBall"};

int AnimalLayer() {
    return engine::LayerMask::NameToLayer("Animal");
}

// The body is kinematic, so forces don't push it and whatever moves the effect keeps full control.
// Frozen and IceBall get one; the claw, buffs and teleport go without.
void KinematicBody(GameObject* go) {
    auto* body = go->AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
}

// A trigger sphere that hurts what it touches by the player's attack times the factor.
engine::SphereCollider* HurtingSphere(GameObject* go, float radius, float factor) {
    go->SetLayer(AnimalLayer());
    auto* sphere = go->AddComponent<engine::SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = radius;
    auto* trigger = go->AddComponent<engine::AttackTrigger>();
    // With an attack of 10, the claw's factor 2 gives 20, the frost burst's 0.5 gives 5 and the
    // ice ball's 1.5 gives 15.
    trigger->damageMultiplier = factor;
    return sphere;
}

GameObject* Child(GameObject* parent, const std::string& name, const Vector3& local) {
    GameObject* child = GameObject::Create(name);
    // Passing false keeps the child's local values instead of its world pose, so the position set
    // next is an offset from the parent and turns with it.
    child->transform()->SetParent(parent->transform(), false);
    child->transform()->SetLocalPosition(local);
    return child;
}

void Visual(GameObject* go, const std::string& material, const Vector3& size) {
    auto* r = go->AddComponent<engine::MeshRenderer>();
    r->materials = {Resources::Load<engine::Material>(material)};
    r->localBounds = engine::Bounds(Vector3::zero, size);
}

void BuildDoubleClaw(GameObject* root) {
    auto* claw = root->AddComponent<game::DoubleClaw>();
    claw->destroyAfter = 0.8f;
    // Each use counts for the quest "Use Double Claw".
    root->AddComponent<engine::QuestMessageList>()->messages = {{"Skill", "DoubleClaw", {}}};
    // The sphere's centre lies as far ahead as its radius, 1.4, so it spans 0 to 2.8 in front of
    // the root and doesn't reach behind it.
    GameObject* strike = Child(root, "ClawStrike", Vector3(0.0f, 0.6f, 1.4f));
    HurtingSphere(strike, 1.4f, 2.0f);
    Visual(strike, "Materials/SkillClaw", Vector3(1.5f, 1.0f, 1.5f));
}

// Not a skill of its own: BuildFrozen loads this template as the object in its Effect field.
void BuildIceCover(GameObject* root) {
    auto* onHit = root->AddComponent<engine::MaterialOnHit>();
    onHit->material = Resources::Load<engine::Material>("Materials/Ice");
}

void BuildFrozen(GameObject* root) {
    auto* settings = root->AddComponent<engine::EffectSettings>();
    settings->EffectRadius = 9.0f;
    // This is a bit mask, unlike the layer index from AnimalLayer: index 8, say, would give the
    // mask 256. The two can't be swapped.
    settings->LayerMask = engine::LayerMask::GetMask({"Animal"});
    auto* frozen = root->AddComponent<game::Frozen>();
    frozen->effectSetting = settings;
    frozen->Effect = Resources::Load<GameObject>("SkillEffects/IceCover");
    KinematicBody(root);
    HurtingSphere(Child(root, "FrostBurst", Vector3(0.0f, 0.5f, 0.0f)), 4.0f, 0.5f);
}

void BuildIceBall(GameObject* root) {
    // The body has to be added before the projectile is set up, because GetComponent below looks
    // it up on the root.
    KinematicBody(root);
    auto* sphere = HurtingSphere(root, 0.6f, 1.5f);
    auto* projectile = root->AddComponent<game::Projectile>();
    projectile->rigidBody = root->GetComponent<engine::Rigidbody>();
    projectile->collider = sphere;
    projectile->speed = 20.0f;
    // If the speed holds, 20 units a second for 1.5 seconds gives a reach of about 30 units, so
    // changing either value changes the range.
    projectile->destroyAfter = 1.5f;
    Visual(root, "Materials/Ice", Vector3(0.6f, 0.6f, 0.6f));
}

// Shared by Shield and Sprint. The sphere is a trigger without an AttackTrigger, so it deals no
// damage by itself.
void BuildBuffEffect(GameObject* root, float radius) {
    auto* sphere = root->AddComponent<engine::SphereCollider>();
    sphere->isTrigger = true;
    sphere->radius = radius;
    auto* effect = root->AddComponent<game::BuffSkillEffect>();
    effect->collider = sphere;
}

void BuildShield(GameObject* root) {
    BuildBuffEffect(root, 1.6f);
    root->AddComponent<game::Shield>();
    Visual(root, "Materials/SkillShield", Vector3(3.0f, 2.0f, 3.0f));
}

void BuildSprint(GameObject* root) {
    BuildBuffEffect(root, 1.0f);
    auto* sprint = root->AddComponent<game::Sprint>();
    sprint->sprintEvent = Resources::Load<engine::BoolEvent>(kSprintEvent);
}

void BuildTeleport(GameObject* root) {
    auto* teleport = root->AddComponent<game::Teleport>();
    GameObject* shown = Child(root, "TeleportGlow", Vector3::zero);
    Visual(shown, "Materials/SkillTeleport", Vector3(2.0f, 3.0f, 2.0f));
    // The glow starts inactive; the pointer in effectObj lets the teleport reach it in that state.
    shown->SetActive(false);
    teleport->effectObj = shown;
    teleport->TelportClip = Resources::Load<engine::AudioClip>("Audio/SkillTeleport");
}

}  // namespace

void RegisterSkillContent() {
    for (const char* name : {"Materials/Ice", "Materials/SkillClaw", "Materials/SkillShield",
                             "Materials/SkillTeleport"}) {
        Resources::Add(name, std::make_shared<engine::Material>());
    }
    for (const char* name : {"Audio/SkillCast", "Audio/SkillTeleport"}) {
        auto clip = std::make_shared<engine::AudioClip>();
        clip->length = 0.8f;
        Resources::Add(name, clip);
    }
    // A single event instance serves raisers and listeners alike; a second one under another name
    // would leave the listeners unreached.
    Resources::Add(kSprintEvent, std::make_shared<engine::BoolEvent>());
    Resources::RegisterTemplate("SkillEffects/DoubleClaw", BuildDoubleClaw);
    Resources::RegisterTemplate("SkillEffects/IceCover", BuildIceCover);
    Resources::RegisterTemplate("SkillEffects/Frozen", BuildFrozen);
    Resources::RegisterTemplate("SkillEffects/IceBall", BuildIceBall);
    Resources::RegisterTemplate("SkillEffects/Shield", BuildShield);
    Resources::RegisterTemplate("SkillEffects/Sprint", BuildSprint);
    Resources::RegisterTemplate("SkillEffects/Teleport", BuildTeleport);
}

// Expects RegisterSkillContent to have run, and should be called once per root, since each call
// adds a new set of components. A root without a Player still gets its skills and bar, but no link
// back and no sprint response.
void AddCharacterSkills(GameObject* root, float bodyLength) {
    auto* player = root->GetComponent<game::Player>();

    auto* voice = root->AddComponent<engine::AudioSource>();
    voice->playOnAwake = false;

    // The mount sits 0.3 beyond half the body length: a length of 2 puts it at z = 1.3, just ahead
    // of a body centred on the root.
    GameObject* mount = Child(root, "EffectMount", Vector3(0.0f, 0.6f, bodyLength * 0.5f + 0.3f));
    // The mount's first child marks the way its projectiles fly: straight ahead.
    Child(mount, "Aim", Vector3(0.0f, 0.0f, 1.0f));

    auto* skills = root->AddComponent<game::PlayerSkills>();
    skills->playerCreature = player;
    skills->effectMount = mount->transform();
    const auto& catalogue = game::ScriptableSkill::dict();
    for (const char* name : kSkillNames) {
        auto it = catalogue.find(name);
        if (it == catalogue.end()) {
            engine::Debug::LogWarning(std::string("[Content] skill \"") + name +
                                      "\" is missing from \"Skills\"; the character goes without");
            continue;
        }
        // Appending in the order of kSkillNames puts Teleport at index 3 as long as the catalogue
        // holds the names before it.
        skills->defaultSkills.push_back(it->second);
    }
    if (player) player->mSkill = skills;

    auto* bar = root->AddComponent<game::Skillbar>();
    bar->skills = skills;

    auto* sprint = root->AddComponent<engine::BoolEventListener>();
    sprint->event = Resources::Load<engine::BoolEvent>(kSprintEvent);
    // Raising the event passes its bool to SetAnimalSprint on this player, so the Sprint effect
    // needs no pointer to the character.
    if (player) sprint->response.AddPersistentListener(player, &game::Player::SetAnimalSprint);
}

}  // namespace content
