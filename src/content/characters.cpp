#include <memory>
#include <string>

#include "content/scenes.h"
#include "content/skills_content.h"
#include "core/animal_stats.h"
#include "core/animal_types.h"
#include "core/player.h"
#include "core/player_survival_system.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/attack_trigger.h"
#include "platform/animal/effect_manager.h"
#include "platform/animal/footstep_emitter.h"
#include "platform/animal/modes.h"
#include "platform/animal/stats.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/collider.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "platform/rigidbody.h"
#include "platform/value_assets.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Resources;

std::shared_ptr<engine::StatId> StatIdAsset(const std::string& name) {
    return Resources::Load<engine::StatId>("Stats/" + name);
}

void AddStatId(const std::string& name, int id) {
    auto s = std::make_shared<engine::StatId>();
    s->ID = id;
    Resources::Add("Stats/" + name, s);
}

engine::Stat MakeStat(const std::string& name, float max, bool degenerate, float degenRate,
                      bool regenerate, float regenRate) {
    engine::Stat s(name, max, max);
    s.ID = StatIdAsset(name);
    s.ResetValue = max;
    s.Degenerate = degenerate;
    s.DegenRate = degenRate;
    s.Regenerate = regenerate;
    s.RegenRate = regenRate;
    return s;
}

engine::SpeedSet Gears(const std::string& name) {
    engine::SpeedSet set;
    set.name = name;
    for (int i = 0; i < 3; ++i) {
        engine::SpeedModifier m;
        m.name = name + std::to_string(i + 1);
        m.Vertical = 1.0f + static_cast<float>(i);
        set.Speeds.push_back(m);
    }
    set.StartIndex = 2;
    return set;
}

engine::ControllerMode Mode(int id, const std::string& name, std::initializer_list<int> abilities,
                            float duration, float cooldown, bool attack) {
    std::vector<engine::ModeAbility> list;
    for (int index : abilities) {
        engine::ModeAbility a;
        a.Index = index;
        a.Name = name + std::to_string(index);
        a.duration = duration;
        a.cooldown = cooldown;
        a.AttackTrigger =
            attack ? engine::ModeAbility::kAllTriggers : engine::ModeAbility::kNoTriggers;
        a.attackStart = 0.1f;
        list.push_back(a);
    }
    return engine::ControllerMode(id, name, std::move(list));
}

struct CharacterSpec {
    int index;
    std::string className;
    game::AnimalType type;
    float bodyLength;
};

void BuildCharacter(GameObject* root, const CharacterSpec& kind) {
    root->SetTag("Player");
    root->SetLayer(engine::LayerMask::NameToLayer("Animal"));
    const bool aquatic = kind.type == game::AnimalType::Aquatic;

    // The controller comes first so it wakes before the Player that configures it.
    auto* animal = root->AddComponent<engine::AnimalController>();
    if (aquatic) {
        animal->speedSets = {Gears("Swim"), Gears("Underwater")};
        animal->canDive = true;
        animal->breathesWater = true;
        animal->canJump = false;
        animal->swimDepth = 1.5f;
    } else {
        animal->speedSets = {Gears("Ground"), Gears("Swim")};
    }
    animal->modes = {Mode(engine::ModeId::Attack1, "Attack1", {1, 2, 3}, 0.6f, 0.2f, true),
                     Mode(engine::ModeId::Attack2, "Attack2", {1}, 0.8f, 0.5f, true),
                     Mode(engine::ModeId::Attack1Air, "Attack1Air", {1}, 0.6f, 0.2f, true),
                     Mode(engine::ModeId::Action, "Action", {20, 30}, 1.5f, 0.0f, false),
                     Mode(engine::ModeId::Damage, "Damage", {1}, 0.3f, 0.0f, false)};

    auto* stats = root->AddComponent<engine::Stats>();
    // A minute of play shows the needs falling without putting the animal in danger.
    stats->Add(MakeStat("Health", 100.0f, false, 0.0f, false, 0.0f));
    stats->Add(MakeStat("Hunger", 100.0f, true, 0.2f, false, 0.0f));
    stats->Add(MakeStat("Thirst", 100.0f, !aquatic, 0.25f, false, 0.0f));
    stats->Add(MakeStat("Air", 100.0f, false, 8.0f, true, 20.0f));
    animal->stats = stats;

    auto* body = root->AddComponent<engine::Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
    body->mass = 40.0f;

    auto* capsule = root->AddComponent<engine::CapsuleCollider>();
    capsule->direction = 2;
    capsule->radius = 0.45f;
    capsule->height = kind.bodyLength;
    capsule->center = engine::Vector3(0.0f, 0.5f, 0.0f);

    auto* animator = root->AddComponent<engine::Animator>();
    animal->animator = animator;
    auto* effects = root->AddComponent<engine::EffectManager>();
    for (int id : {0, 1}) {
        engine::AnimalEffect e;
        e.ID = id;
        e.Name = id == 0 ? "TrailLeft" : "TrailRight";
        effects->Effects.push_back(e);
    }
    auto* steps = root->AddComponent<engine::FootstepEmitter>();
    steps->animal = animal;

    auto* player = root->AddComponent<game::Player>();
    player->className = kind.className;
    player->animalType = kind.type;
    player->mAnimal = animal;
    player->mStats = stats;
    player->rigid = body;
    player->effectManager = effects;
    player->attackVar =
        Resources::Load<engine::FloatVar>("Vars/Animal" + std::to_string(kind.index) + "Attack");
    player->doubleAttackVar = Resources::Load<engine::FloatVar>(
        "Vars/Animal" + std::to_string(kind.index) + "DoubleAttack");
    player->CanJump = !aquatic;

    auto* survival = root->AddComponent<game::PlayerSurvivalSystem>();
    survival->hungerID = StatIdAsset("Hunger");
    survival->thirstID = StatIdAsset("Thirst");
    survival->healthID = StatIdAsset("Health");
    survival->airID = StatIdAsset("Air");
    player->survivalSystem = survival;

    // After the Player, whose wake sets the health it reads. The controller's death and the
    // Health stat's changes reach it; creatures' bites take the controller's own way, through
    // the receiver to the Health stat.
    auto* animalStats = root->AddComponent<game::AnimalStats>();
    animalStats->isPlayer = true;
    animalStats->AnimalStateType = game::AnimalStateType::Player;
    animalStats->CreatureName = kind.className;
    animalStats->isAnimal = !aquatic;
    animalStats->mAnimal = animal;
    animalStats->Stats = stats;
    animalStats->animator = animator;
    animalStats->rigid = body;
    animalStats->bindControllerDeath = true;
    animalStats->bindHealthChange = true;
    auto* receiver = root->AddComponent<engine::DamageReceiver>();
    receiver->animal = animal;

    GameObject* mesh = GameObject::Create("Body");
    mesh->transform()->SetParent(root->transform(), false);
    auto* skin = mesh->AddComponent<engine::SkinnedMeshRenderer>();
    skin->sharedMesh = Resources::Load<engine::Mesh>("Meshes/Animal" + std::to_string(kind.index));
    skin->localBounds =
        engine::Bounds(engine::Vector3(0, 0.5f, 0), engine::Vector3(0.9f, 1.0f, kind.bodyLength));
    skin->materials = {Resources::Load<engine::Material>("Materials/AnimalBody")};
    player->playerSkin = skin;

    GameObject* jaw = GameObject::Create("AttackTrigger");
    jaw->transform()->SetParent(root->transform(), false);
    jaw->transform()->SetLocalPosition(engine::Vector3(0.0f, 0.6f, kind.bodyLength * 0.5f + 0.4f));
    jaw->SetLayer(engine::LayerMask::NameToLayer("Animal"));
    auto* jawCollider = jaw->AddComponent<engine::SphereCollider>();
    jawCollider->isTrigger = true;
    jawCollider->radius = 0.9f;
    auto* trigger = jaw->AddComponent<engine::AttackTrigger>();
    trigger->owner = animal;
    trigger->damageVar = player->attackVar;

    AddCharacterSkills(root, kind.bodyLength);
}

}  // namespace

void RegisterCharacters() {
    RegisterSkillContent();
    AddStatId("Health", 1);
    AddStatId("Hunger", 2);
    AddStatId("Thirst", 3);
    AddStatId("Air", 4);
    auto material = std::make_shared<engine::Material>();
    Resources::Add("Materials/AnimalBody", material);
    const CharacterSpec kinds[] = {{0, "Wolf", game::AnimalType::Land, 1.6f},
                                   {1, "Dolphin", game::AnimalType::Aquatic, 2.2f}};
    for (const CharacterSpec& kind : kinds) {
        const std::string i = std::to_string(kind.index);
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->vertexCount = 4096;
        Resources::Add("Meshes/Animal" + i, mesh);
        // Each character has its own attack values: the player writes them, its attacks read them.
        Resources::Add("Vars/Animal" + i + "Attack", std::make_shared<engine::FloatVar>());
        Resources::Add("Vars/Animal" + i + "DoubleAttack", std::make_shared<engine::FloatVar>());
        Resources::RegisterTemplate("GameScene/Animal" + i,
                                    [kind](GameObject* root) { BuildCharacter(root, kind); });
    }
}

}  // namespace content
