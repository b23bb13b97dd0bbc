/*
 * Defines the wild species and registers the builders that turn them into templates. A land
 * creature and a fish start from the same body, stats and health bar; then the land one gets a
 * movement and a state-driven brain, the fish a flock agent. The stats component is the hub: the
 * builders store the parts they made in it, and later steps take the controller from there. A fish
 * school is a volume that refers to its fish by template, so schools and fish are registered
 * separately. Land creatures and fish use one terrain probe, which the map scene gives its water.
 */
#include "content/creatures.h"

#include <memory>
#include <string>

#include "content/creature_ai.h"
#include "content/kit/animal_body.h"
#include "content/kit/popups.h"
#include "content/kit/ui_kit.h"
#include "content/pack_ai_content.h"
#include "core/animal_stats.h"
#include "core/animal_types.h"
#include "creatures/group_state.h"
#include "creatures/school_volume.h"
#include "platform/ai_brain.h"
#include "platform/animal/ai_movement.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/attack_trigger.h"
#include "platform/animal/stats.h"
#include "platform/animal/terrain_probe.h"
#include "platform/animator.h"
#include "platform/flock.h"
#include "platform/per_run.h"
#include "platform/quests/quest.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "progression/creature_codex.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Resources;
using engine::Vector2;
using engine::Vector3;

// Divides metres per second into the controller's vertical speed values: a Wolf walking at 1.6 and
// running at 4.0 gets gears 0.8 and 2.0.
constexpr float kMetresPerVertical = 2.0f;

engine::PerRun<std::shared_ptr<engine::TerrainProbe>> sharedProbe;

// The 0.6 cooldown is shorter than the wild AI's default attack interval of 1.2, so with the
// defaults the interval sets the pace of bites.
kit::ModePlan Bite() {
    return {.id = engine::ModeId::Attack1,
            .name = "Attack1",
            .duration = 0.6f,
            .cooldown = 0.6f,
            .attack = true,
            .attackStart = 0.15f,
            .abilityName = "Bite"};
}

// Idle and walking on land, a one-way death, and "swim" for fish; every copy shares it.
std::shared_ptr<engine::AnimatorController> CreatureAnimator(bool fish) {
    auto c = std::make_shared<engine::AnimatorController>();
    // Both kinds get the same two states and only the order differs: swim comes first for fish,
    // Idle first for the rest.
    if (fish) {
        c->AddState("swim");
        c->AddState("Idle");
    } else {
        c->AddState("Idle");
        c->AddState("swim");
    }
    c->AddState("Locomotion");
    c->AddState("Death", 1.5f, false);
    c->AddTransition("Idle", "Locomotion").If("Movement");
    c->AddTransition("Locomotion", "Idle").IfNot("Movement");
    // Reachable from any state by its trigger, and no transition added here leads out of Death
    // again.
    c->AddAnyStateTransition("Death").When("Death");
    return c;
}

}  // namespace

// Builds the bar under the creature's own transform and then hands the pieces to the stats, which
// must therefore exist first. The slider is for display only; it is set to full without notifying
// listeners, so no change event fires while the bar is still being wired.
void BuildHealthBar(GameObject* root, game::AnimalStats* stats, float height) {
    engine::Canvas* canvas = kit::MakeBarCanvas(root->transform(), {.height = height});
    engine::Transform* ui = canvas->transform();
    engine::Text* nameText =
        kit::Label(ui, {.name = "Name", .box = {.at = {0, 16}}, .fontSize = 14, .outline = true});
    engine::Image* back = kit::Panel(
        ui,
        {.name = "HealthBar", .box = {.size = {120, 10}}, .color = engine::Color(0, 0, 0, 0.6f)});
    engine::Image* fill = kit::Picture(
        back->transform(), {.name = "Fill", .color = engine::Color(0.85f, 0.15f, 0.15f, 1)});
    auto* slider = back->gameObject()->AddComponent<engine::Slider>();
    slider->fillRect = fill->rectTransform();
    slider->SetInteractable(false);
    slider->SetValueWithoutNotify(1.0f);
    engine::Text* healthText =
        kit::Label(ui, {.name = "Health", .box = {.at = {0, -12}}, .fontSize = 10});

    stats->AnimalUITran = ui;
    stats->NameText = nameText;
    stats->healthText = healthText;
    stats->healthSlider = slider;
}

namespace {

// The parts every creature has, land or fish: the body with its "Health", stats, the shared
// probe and the health bar. Returns the stats for the caller to finish.
game::AnimalStats* BuildCreatureBody(GameObject* root, const SpeciesInfo& s, bool fish) {
    // The pivot is at the feet: the capsule and the mesh bounds are raised by the radius, so the
    // body rests on height 0. The jaw sits just ahead of the body; for a Wolf of length 1.5 that
    // is 1.5 * 0.5 + 0.3 = 1.05 forward.
    kit::BodyPlan plan{
        .input = engine::InputSource::AI,
        .metresPerVertical = kMetresPerVertical,
        .sprintFactor = 1.2f,
        .canDive = fish,
        .breathesWater = fish,
        .canJump = false,
        .modes = {Bite()},
        .stats = {{.name = "Health", .max = s.health}},
        .length = s.bodyLength,
        .radius = s.bodyRadius,
        .capsuleCentre = Vector3(0.0f, s.bodyRadius, 0.0f),
        .animator = fish ? "Animators/Fish" : "Animators/WildCreature",
        .mesh = "Meshes/Creature",
        .meshBounds = engine::Bounds(Vector3(0, s.bodyRadius, 0),
                                     Vector3(s.bodyRadius * 2, s.bodyRadius * 2, s.bodyLength)),
        .jawAt = Vector3(0.0f, s.bodyRadius, s.bodyLength * 0.5f + 0.3f),
        .jawRadius = 0.7f,
    };
    // Slow gear first, fast gear second. The wild AI asks for speed index 1 to wander and 2 to
    // chase or flee, so the order must hold.
    const std::vector<float> gears = {s.walkSpeed / kMetresPerVertical,
                                      s.runSpeed / kMetresPerVertical};
    // Land creatures swim at 60 per cent of their pace: a Deer's 1.4 and 3.2 become 0.42 and 0.96.
    // Fish use the full gears in both of their sets and have no Ground set.
    const std::vector<float> swimGears = {s.walkSpeed * 0.6f / kMetresPerVertical,
                                          s.runSpeed * 0.6f / kMetresPerVertical};
    if (fish) {
        plan.speeds = {kit::Gears("Underwater", gears, 1), kit::Gears("Swim", gears, 1)};
    } else {
        plan.speeds = {kit::Gears("Ground", gears, 1), kit::Gears("Swim", swimGears, 1)};
    }
    const kit::AnimalBody body = kit::BuildAnimalBody(root, plan);
    body.animal->probe = CreatureProbe();

    // After the controller, so it finds it when it wakes.
    auto* stats = root->AddComponent<game::AnimalStats>();
    stats->AnimalStateType = game::AnimalStateType::Enemy;
    stats->CreatureName = s.name;
    stats->isAnimal = !fish;
    stats->HealthMax = s.health;
    stats->DefaultAttack = s.attack;
    stats->Coins = s.coins;
    stats->LevelExperience = s.experience;
    // Skill experience is half the level experience: a Wolf's 100 gives 50.
    stats->SkillExperience = s.experience * 0.5f;
    stats->animator = body.animator;
    stats->mAnimal = body.animal;
    stats->Stats = body.stats;
    stats->aiAttack = body.jaw;
    stats->skinRender = body.skin;
    // The bar clears the top of the body, at twice the radius, by 0.8: a Wolf's hangs at 1.6, a
    // Bear's at 2.2.
    BuildHealthBar(root, stats, s.bodyRadius * 2.0f + 0.8f);
    // Its death reaches the quests; its body, seen or come near, enters the codex.
    root->AddComponent<engine::QuestMessageList>()->messages = {{"Kill", "Any", {}},
                                                                {"Kill", s.name, {}}};
    // The trigger goes on the skin's object, not on the root; a body without a skin gets none.
    if (body.skin) body.skin->gameObject()->AddComponent<game::CodexTrigger>();
    return stats;
}

// BuildCreatureBody has to run first, because the movement and the brain both need the controller
// it leaves in mAnimal. Both are then stored back in the stats.
void BuildLandCreature(GameObject* root, const SpeciesInfo& s) {
    game::AnimalStats* stats = BuildCreatureBody(root, s, false);
    auto* movement = root->AddComponent<engine::AIMovement>();
    movement->animal = stats->mAnimal;
    auto* brain = root->AddComponent<engine::AIBrain>();
    // Must match the path RegisterCreatures makes from the same name.
    brain->stateSet = Resources::Load<engine::AIStateSet>("AI/Wild" + s.name);
    brain->movement = movement;
    brain->animal = stats->mAnimal;
    stats->aiControl = movement;
    stats->aiBrain = brain;
}

// A fish gets no state set and no AIMovement: the flock agent takes the controller instead. Its
// speed is the species' walkSpeed as it stands, not divided into a gear value.
void BuildFish(GameObject* root, const SpeciesInfo& s) {
    game::AnimalStats* stats = BuildCreatureBody(root, s, true);
    auto* agent = root->AddComponent<engine::FlockAgent>();
    agent->speed = s.walkSpeed;
    agent->animal = stats->mAnimal;
    stats->agend = agent;
}

// A school of fish: the group the spawner places in deep water, filled from "FishPool".
void BuildFishSchool(GameObject* root) {
    auto* group = root->AddComponent<game::GroupState>();
    // The school has no body of its own, so this child, which has bounds but is given no mesh,
    // serves as the group's skinRender.
    GameObject* marker = GameObject::Create("Marker");
    marker->transform()->SetParent(root->transform(), false);
    auto* sprite = marker->AddComponent<engine::MeshRenderer>();
    sprite->localBounds = engine::Bounds(Vector3::zero, Vector3(12, 4, 12));
    group->skinRender = sprite;
    auto* volume = root->AddComponent<game::SchoolVolume>();
    volume->size = Vector3(16.0f, 2.5f, 16.0f);
    game::SchoolVolume::AgentPopulation pop;
    pop.prefab = Resources::Load<GameObject>("EnemyFish/" + SchoolFish().name);
    pop.population = 6;
    volume->populations.push_back(pop);
    // Group and volume refer to each other, so both components must exist before either link is
    // set.
    volume->groupStat = group;
    group->schoolVolume = volume;
}

}  // namespace

// Built on the first call and kept from then on, so references to the entries stay valid. No entry
// sets wanderRadius or sightDistance, so they all take 25 and 14 from SpeciesInfo.
const std::vector<SpeciesInfo>& LandSpecies() {
    // Hunters bite back (lightly: the player has no way to heal yet); prey runs, slower than
    // the player's sprint.
    static const std::vector<SpeciesInfo> list = {
        {.name = "Wolf",
         .hostile = true,
         .health = 60.0f,
         .attack = 1.5f,
         .coins = 10,
         .experience = 100.0f,
         .walkSpeed = 1.6f,
         .runSpeed = 4.0f,
         .bodyLength = 1.5f,
         .bodyRadius = 0.4f},
        {.name = "Deer",
         .hostile = false,
         .health = 50.0f,
         .attack = 0.0f,
         .coins = 8,
         .experience = 80.0f,
         .walkSpeed = 1.4f,
         .runSpeed = 3.2f,
         .bodyLength = 1.6f,
         .bodyRadius = 0.45f},
        {.name = "Rabbit",
         .hostile = false,
         .health = 20.0f,
         .attack = 0.0f,
         .coins = 4,
         .experience = 40.0f,
         .walkSpeed = 1.0f,
         .runSpeed = 3.0f,
         .bodyLength = 0.6f,
         .bodyRadius = 0.25f},
        {.name = "Boar",
         .hostile = true,
         .health = 80.0f,
         .attack = 1.5f,
         .coins = 12,
         .experience = 120.0f,
         .walkSpeed = 1.2f,
         .runSpeed = 3.6f,
         .bodyLength = 1.4f,
         .bodyRadius = 0.45f},
        {.name = "Goat",
         .hostile = false,
         .health = 40.0f,
         .attack = 0.0f,
         .coins = 6,
         .experience = 60.0f,
         .walkSpeed = 1.2f,
         .runSpeed = 3.0f,
         .bodyLength = 1.2f,
         .bodyRadius = 0.4f},
        {.name = "Fox",
         .hostile = false,
         .health = 30.0f,
         .attack = 0.0f,
         .coins = 6,
         .experience = 60.0f,
         .walkSpeed = 1.4f,
         .runSpeed = 3.4f,
         .bodyLength = 1.0f,
         .bodyRadius = 0.3f},
        {.name = "Bear",
         .hostile = true,
         .health = 120.0f,
         .attack = 2.0f,
         .coins = 20,
         .experience = 160.0f,
         .walkSpeed = 1.2f,
         .runSpeed = 3.4f,
         .bodyLength = 2.0f,
         .bodyRadius = 0.7f},
    };
    return list;
}

const SpeciesInfo& SchoolFish() {
    static const SpeciesInfo fish = {.name = "Salmon",
                                     .hostile = false,
                                     .health = 20.0f,
                                     .attack = 0.0f,
                                     .coins = 5,
                                     .experience = 50.0f,
                                     .walkSpeed = 1.5f,
                                     .runSpeed = 2.5f,
                                     .bodyLength = 0.8f,
                                     .bodyRadius = 0.2f};
    return fish;
}

const std::string& FishSchoolName() {
    static const std::string name = "FishBox";
    return name;
}

// Creates the probe on first use and hands out the stored pointer after that, so templates built
// before a map sets its water see the change too.
const std::shared_ptr<engine::TerrainProbe>& CreatureProbe() {
    std::shared_ptr<engine::TerrainProbe>& probe = sharedProbe.get();
    if (!probe) probe = std::make_shared<engine::TerrainProbe>();
    return probe;
}

// The mesh is made at once, while animators, behaviours and templates are registered as functions
// that build them. The paths here are repeated by the body builders and must stay the same in both
// places.
void RegisterCreatures() {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertexCount = 2048;
    Resources::Add("Meshes/Creature", mesh);
    Resources::RegisterAsset("Animators/WildCreature", [] { return CreatureAnimator(false); });
    Resources::RegisterAsset("Animators/Fish", [] { return CreatureAnimator(true); });
    for (const SpeciesInfo& s : LandSpecies()) {
        // Takes the species by value, so the function holds its own copy. The forgetting distance
        // is twice the sight distance, 28 for the default 14; attack range, attack interval and
        // speed indexes stay at the option defaults.
        Resources::RegisterAsset("AI/Wild" + s.name, [s] {
            const WildCreatureAIOptions o{.hostile = s.hostile,
                                          .wanderRadius = s.wanderRadius,
                                          .sightDistance = s.sightDistance,
                                          .loseDistance = s.sightDistance * 2.0f};
            // Pack animals and loners receive the same options; the species name alone picks
            // between the two behaviours.
            if (RunsPackAI(s.name)) return MakePackCreatureAI(o);
            return MakeWildCreatureAI(o);
        });
        Resources::RegisterTemplate("Enemy/" + s.name,
                                    [s](GameObject* root) { BuildLandCreature(root, s); });
    }
    Resources::RegisterTemplate("EnemyFish/" + SchoolFish().name,
                                [](GameObject* root) { BuildFish(root, SchoolFish()); });
    // The school is registered under "Enemy/" like a land species, so a map's species list can
    // name it and BuildCreatureSystems pools it through the same path.
    Resources::RegisterTemplate("Enemy/" + FishSchoolName(), BuildFishSchool);
    kit::RegisterPopups();
}

}  // namespace content
