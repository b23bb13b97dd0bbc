/*
 * Registers the playable characters as templates, together with the stat ids, meshes and attack
 * values they load by path. A small definition gives each character its index, name, kind and
 * length; CharacterBody turns that into a body plan, and BuildCharacter builds the body and adds
 * the player's components around it. Those components share the same controller, stats and rigid
 * body, so they are added and wired in a fixed order. Registration has to come before a character
 * is built, because the builder looks its assets up by name.
 */
#include <memory>
#include <string>

#include "content/kit/animal_body.h"
#include "content/scenes.h"
#include "content/skills_content.h"
#include "core/animal_stats.h"
#include "core/animal_types.h"
#include "core/player.h"
#include "core/player_survival_system.h"
#include "packs/family_damage_receiver.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/animal_input.h"
#include "platform/animal/attack_trigger.h"
#include "platform/animal/effect_manager.h"
#include "platform/animal/footstep_emitter.h"
#include "platform/animal/modes.h"
#include "platform/animal/stats.h"
#include "platform/animator.h"
#include "platform/audio.h"
#include "platform/collider.h"
#include "platform/physics.h"
#include "platform/quests/quest.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "platform/rigidbody.h"
#include "platform/value_assets.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Resources;

// Finds an id stored by AddStatId under the same "Stats/" prefix, so the name must be one that
// RegisterCharacters has added.
std::shared_ptr<engine::StatId> StatIdAsset(const std::string& name) {
    return Resources::Load<engine::StatId>("Stats/" + name);
}

void AddStatId(const std::string& name, int id) {
    auto s = std::make_shared<engine::StatId>();
    s->ID = id;
    Resources::Add("Stats/" + name, s);
}

// The few values in which the characters differ. The index becomes part of the asset and template
// paths, so two characters must not share one.
struct CharacterDef {
    int index = 0;
    std::string className{};
    game::AnimalType type = game::AnimalType::Land;
    float bodyLength = 1.6f;
};

// Derives the whole body from the animal's kind and length. An aquatic one dives, breathes water,
// cannot jump and does not grow thirsty. The jaw sits 0.4 beyond half the body length, so it stays
// just ahead of the nose: 1.2 for a length of 1.6, and 1.5 for 2.2.
kit::BodyPlan CharacterBody(const CharacterDef& kind) {
    const bool aquatic = kind.type == game::AnimalType::Aquatic;
    const std::vector<float> gears = {1.0f, 2.0f, 3.0f};
    // Designated initialisers must follow the order in which BodyPlan declares its fields, so a
    // new entry has to go in at its declared place.
    kit::BodyPlan plan{
        .canDive = aquatic,
        .breathesWater = aquatic,
        .canJump = !aquatic,
        .swimDepth = aquatic ? 1.5f : 0.3f,
        .modes =
            {
                {.id = engine::ModeId::Attack1,
                 .name = "Attack1",
                 .abilities = {1, 2, 3},
                 .duration = 0.6f,
                 .cooldown = 0.2f,
                 .attack = true},
                {.id = engine::ModeId::Attack2,
                 .name = "Attack2",
                 .duration = 0.8f,
                 .cooldown = 0.5f,
                 .attack = true},
                {.id = engine::ModeId::Attack1Air,
                 .name = "Attack1Air",
                 .duration = 0.6f,
                 .cooldown = 0.2f,
                 .attack = true},
                {.id = engine::ModeId::Action,
                 .name = "Action",
                 .abilities = {20, 30},
                 .duration = 1.5f},
                {.id = engine::ModeId::Damage, .name = "Damage", .duration = 0.3f},
            },
        // A minute of play shows the needs falling without putting the animal in danger.
        .stats =
            {
                {.name = "Health"},
                {.name = "Hunger", .degenerate = true, .degenRate = 0.2f},
                {.name = "Thirst", .degenerate = !aquatic, .degenRate = 0.25f},
                {.name = "Air", .degenRate = 8.0f, .regenerate = true, .regenRate = 20.0f},
            },
        .rigidBody = true,
        .mass = 40.0f,
        .length = kind.bodyLength,
        .radius = 0.45f,
        .capsuleCentre = engine::Vector3(0.0f, 0.5f, 0.0f),
        .mesh = "Meshes/Animal" + std::to_string(kind.index),
        .meshBounds = engine::Bounds(engine::Vector3(0, 0.5f, 0),
                                     engine::Vector3(0.9f, 1.0f, kind.bodyLength)),
        .material = "Materials/AnimalBody",
        .jawAt = engine::Vector3(0.0f, 0.6f, kind.bodyLength * 0.5f + 0.4f),
        .jawRadius = 0.9f,
    };
    // Both kinds can swim, but only land animals get ground gears and only aquatic ones get
    // underwater gears. The set for the animal's usual surroundings comes first.
    if (aquatic) {
        plan.speeds = {kit::Gears("Swim", gears, 2), kit::Gears("Underwater", gears, 2)};
    } else {
        plan.speeds = {kit::Gears("Ground", gears, 2), kit::Gears("Swim", gears, 2)};
    }
    return plan;
}

// Fills an empty root with a complete player character. The order matters in several places: the
// body is built first because nearly everything after it points at its parts, and the attack value
// is loaded before the jaw is given it.
void BuildCharacter(GameObject* root, const CharacterDef& kind) {
    root->SetTag("Player");
    const bool aquatic = kind.type == game::AnimalType::Aquatic;

    // The controller comes first so it wakes before the Player that configures it.
    const kit::AnimalBody b = kit::BuildAnimalBody(root, CharacterBody(kind));
    engine::AnimalController* animal = b.animal;
    // The player's keys, axes and on-screen controls reach the controller through it.
    root->AddComponent<engine::AnimalInput>()->animal = animal;

    auto* effects = root->AddComponent<engine::EffectManager>();
    // Two entries that carry only an id and a name: 0 is the left trail and 1 the right.
    for (int id : {0, 1}) {
        engine::AnimalEffect e;
        e.ID = id;
        e.Name = id == 0 ? "TrailLeft" : "TrailRight";
        effects->Effects.push_back(e);
    }
    auto* steps = root->AddComponent<engine::FootstepEmitter>();
    steps->animal = animal;

    auto* player = root->AddComponent<game::Player>();
    root->AddComponent<engine::QuestJournal>();  // the player's story quests
    player->className = kind.className;
    player->animalType = kind.type;
    player->mAnimal = animal;
    player->mStats = b.stats;
    player->rigid = b.body;
    player->effectManager = effects;
    // The paths are built from the index exactly as in RegisterCharacters, so character 0 gets
    // "Vars/Animal0Attack" and "Vars/Animal0DoubleAttack".
    player->attackVar =
        Resources::Load<engine::FloatVar>("Vars/Animal" + std::to_string(kind.index) + "Attack");
    player->doubleAttackVar = Resources::Load<engine::FloatVar>(
        "Vars/Animal" + std::to_string(kind.index) + "DoubleAttack");
    // Repeats the canJump choice made in CharacterBody. The body and the player each hold their
    // own flag, so a change to one has to be made to the other.
    player->CanJump = !aquatic;
    player->playerSkin = b.skin;
    // The jaw takes the same variable as the player and not a copy of its number, so a later
    // change of the player's attack reaches the bite with no further wiring. It must stay below
    // the load of attackVar, or the jaw would be given an empty reference.
    b.jaw->damageVar = player->attackVar;

    // The survival system names its stats by id asset. The four names match both the stats in the
    // body plan and the ids added in RegisterCharacters.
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
    animalStats->Stats = b.stats;
    animalStats->animator = b.animator;
    animalStats->rigid = b.body;
    animalStats->bindControllerDeath = true;
    animalStats->bindHealthChange = true;
    // Male: the family's litters then come from the character's own cub template.
    animalStats->gender = game::AnimalGender::Male;
    // Refuses hits among the player and its family; every other hit as before.
    auto* receiver = root->AddComponent<game::FamilyDamageReceiver>();
    receiver->animal = animal;

    // Left to the end so that the skills are added to a root that already carries the body, the
    // player and its stats.
    AddCharacterSkills(root, kind.bodyLength);
}

}  // namespace

// Stores what BuildCharacter will load, then registers one template for each character. To add a
// character, give it a row in the table with an index not yet used; its mesh, attack values and
// template follow from that.
void RegisterCharacters() {
    RegisterSkillContent();
    // The ids must differ from one another, and the names are the keys by which BuildCharacter
    // finds them.
    AddStatId("Health", 1);
    AddStatId("Hunger", 2);
    AddStatId("Thirst", 3);
    AddStatId("Air", 4);
    auto material = std::make_shared<engine::Material>();
    Resources::Add("Materials/AnimalBody", material);
    const CharacterDef kinds[] = {
        {.index = 0, .className = "Wolf", .type = game::AnimalType::Land, .bodyLength = 1.6f},
        {.index = 1, .className = "Dolphin", .type = game::AnimalType::Aquatic, .bodyLength = 2.2f},
    };
    for (const CharacterDef& kind : kinds) {
        const std::string i = std::to_string(kind.index);
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->vertexCount = 4096;
        Resources::Add("Meshes/Animal" + i, mesh);
        // Each character has its own attack values: the player writes them, its attacks read them.
        Resources::Add("Vars/Animal" + i + "Attack", std::make_shared<engine::FloatVar>());
        Resources::Add("Vars/Animal" + i + "DoubleAttack", std::make_shared<engine::FloatVar>());
        // The definition is captured by value because the table is local to this function and is
        // gone once it returns, while the template can be built later.
        Resources::RegisterTemplate("GameScene/Animal" + i,
                                    [kind](GameObject* root) { BuildCharacter(root, kind); });
    }
}

}  // namespace content
