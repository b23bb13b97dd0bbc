#include "content/creatures.h"

#include <memory>
#include <optional>
#include <string>

#include "content/map_layout.h"
#include "content/pack_ai_content.h"
#include "core/animal_stats.h"
#include "core/animal_types.h"
#include "creatures/auto_destroy.h"
#include "creatures/group_state.h"
#include "creatures/school_volume.h"
#include "creatures/x_tweener.h"
#include "platform/ai_brain.h"
#include "platform/animal/ai_movement.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/attack_trigger.h"
#include "platform/animal/ground_probe.h"
#include "platform/animal/modes.h"
#include "platform/animal/stats.h"
#include "platform/animator.h"
#include "platform/collider.h"
#include "platform/flock.h"
#include "platform/per_run.h"
#include "platform/physics.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "platform/terrain.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_helpers.h"

namespace content {
namespace {

using engine::GameObject;
using engine::Resources;
using engine::Vector2;
using engine::Vector3;

constexpr float kMetresPerVertical = 2.0f;

// The water volume of the map being played (its box as the scene builds it).
struct WaterBox {
    Vector3 min;
    Vector3 max;
};
engine::PerRun<std::optional<WaterBox>> currentWater;

// Where wild creatures walk and swim: read straight from the terrain's heights and the map's
// water box, so a crowd of creatures costs no physics query per creature and frame. Without a
// terrain or a map it asks physics, as every other animal does.
class CreatureProbe : public engine::GroundProbe {
  public:
    std::optional<float> GroundHeight(const Vector3& point, float above,
                                      float below) const override {
        const engine::Terrain* terrain = engine::Terrain::activeTerrain.get();
        if (!terrain || !terrain->terrainData) {
            return engine::GroundProbe::GroundHeight(point, above, below);
        }
        const Vector3 corner = terrain->GetPosition();
        const Vector3 size = terrain->terrainData->size();
        if (point.x < corner.x || point.x > corner.x + size.x || point.z < corner.z ||
            point.z > corner.z + size.z) {
            return std::nullopt;
        }
        const float h = terrain->SampleHeight(point) + corner.y;
        if (h > point.y + above || h < point.y - below) return std::nullopt;
        return h;
    }

    std::optional<float> WaterSurface(const Vector3& point, float radius) const override {
        const std::optional<WaterBox>& water = currentWater.get();
        if (!water) return engine::GroundProbe::WaterSurface(point, radius);
        if (point.x < water->min.x - radius || point.x > water->max.x + radius ||
            point.z < water->min.z - radius || point.z > water->max.z + radius ||
            point.y < water->min.y - radius || point.y > water->max.y + radius) {
            return std::nullopt;
        }
        return water->max.y;
    }
};

SpeciesInfo Kind(std::string name, bool hostile, float health, float attack, int coins,
                 float experience, float walk, float run, float length, float radius) {
    SpeciesInfo s;
    s.name = std::move(name);
    s.hostile = hostile;
    s.health = health;
    s.attack = attack;
    s.coins = coins;
    s.experience = experience;
    s.walkSpeed = walk;
    s.runSpeed = run;
    s.bodyLength = length;
    s.bodyRadius = radius;
    return s;
}

engine::SpeedSet Gears(const std::string& name, float walk, float run) {
    engine::SpeedSet set;
    set.name = name;
    for (float speed : {walk, run}) {
        engine::SpeedModifier m;
        m.name = name + std::to_string(set.Speeds.size() + 1);
        m.Vertical = speed / kMetresPerVertical;
        set.Speeds.push_back(m);
    }
    set.StartIndex = 1;
    return set;
}

engine::ControllerMode Bite(float duration, float cooldown) {
    engine::ModeAbility a;
    a.Index = 1;
    a.Name = "Bite";
    a.duration = duration;
    a.cooldown = cooldown;
    a.AttackTrigger = engine::ModeAbility::kAllTriggers;
    a.attackStart = 0.15f;
    return engine::ControllerMode(engine::ModeId::Attack1, "Attack1", {a});
}

// Idle and walking on land, a one-way death, and "swim" for fish; every copy shares it.
std::shared_ptr<engine::AnimatorController> CreatureAnimator(bool fish) {
    auto c = std::make_shared<engine::AnimatorController>();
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
    c->AddAnyStateTransition("Death").When("Death");
    return c;
}

// The floating name and health bar over a creature.
void BuildHealthBar(GameObject* root, game::AnimalStats* stats, float height) {
    GameObject* ui = engine::CreateUIObject("UI", root->transform());
    auto* canvas = ui->AddComponent<engine::Canvas>();
    canvas->renderMode = engine::RenderMode::WorldSpace;
    ui->transform()->SetLocalPosition(Vector3(0.0f, height, 0.0f));
    ui->transform()->SetLocalScale(Vector3(0.01f, 0.01f, 0.01f));
    ui->GetComponent<engine::RectTransform>()->SetSizeDelta(Vector2(160, 40));

    GameObject* name = engine::CreateUIObject("Name", ui->transform());
    name->GetComponent<engine::RectTransform>()->SetAnchoredPosition(Vector2(0, 16));
    auto* nameText = name->AddComponent<engine::Text>();
    nameText->alignment = engine::TextAnchor::MiddleCenter;
    name->AddComponent<engine::Outline>();

    GameObject* bar = engine::CreateUIObject("HealthBar", ui->transform());
    bar->GetComponent<engine::RectTransform>()->SetSizeDelta(Vector2(120, 10));
    bar->AddComponent<engine::Image>()->color = engine::Color(0, 0, 0, 0.6f);
    GameObject* fill = engine::CreateUIObject("Fill", bar->transform());
    fill->AddComponent<engine::Image>()->color = engine::Color(0.85f, 0.15f, 0.15f, 1);
    auto* slider = bar->AddComponent<engine::Slider>();
    slider->fillRect = fill->GetComponent<engine::RectTransform>();
    slider->SetInteractable(false);
    slider->SetValueWithoutNotify(1.0f);

    GameObject* health = engine::CreateUIObject("Health", ui->transform());
    health->GetComponent<engine::RectTransform>()->SetAnchoredPosition(Vector2(0, -12));
    auto* healthText = health->AddComponent<engine::Text>();
    healthText->alignment = engine::TextAnchor::MiddleCenter;
    healthText->fontSize = 10;

    stats->AnimalUITran = ui->transform();
    stats->NameText = nameText;
    stats->healthText = healthText;
    stats->healthSlider = slider;
}

// The parts every creature has, land or fish: controller with its "Health", body collider on
// "Animal", stats, animator, renderer, jaw and the health bar. Returns the stats for the caller
// to finish.
game::AnimalStats* BuildCreatureBody(GameObject* root, const SpeciesInfo& s, bool fish) {
    root->SetLayer(engine::LayerMask::NameToLayer("Animal"));
    auto* animal = root->AddComponent<engine::AnimalController>();
    animal->inputSource = engine::InputSource::AI;
    animal->metresPerVertical = kMetresPerVertical;
    animal->sprintFactor = 1.2f;
    if (fish) {
        animal->speedSets = {Gears("Underwater", s.walkSpeed, s.runSpeed),
                             Gears("Swim", s.walkSpeed, s.runSpeed)};
        animal->canDive = true;
        animal->breathesWater = true;
        animal->canJump = false;
    } else {
        animal->speedSets = {Gears("Ground", s.walkSpeed, s.runSpeed),
                             Gears("Swim", s.walkSpeed * 0.6f, s.runSpeed * 0.6f)};
        animal->canJump = false;
    }
    animal->modes = {Bite(0.6f, 0.6f)};

    auto* statSet = root->AddComponent<engine::Stats>();
    engine::Stat health("Health", s.health, s.health);
    health.ID = Resources::Load<engine::StatId>("Stats/Health");
    health.ResetValue = s.health;
    statSet->Add(health);
    animal->stats = statSet;

    auto* body = root->AddComponent<engine::CapsuleCollider>();
    body->direction = 2;
    body->radius = s.bodyRadius;
    body->height = s.bodyLength;
    body->center = Vector3(0.0f, s.bodyRadius, 0.0f);

    auto* animator = root->AddComponent<engine::Animator>();
    animator->controller = Resources::Load<engine::AnimatorController>(
        fish ? "Animators/Fish" : "Animators/WildCreature");
    animal->animator = animator;
    static const auto probe = std::make_shared<const CreatureProbe>();
    animal->probe = probe;

    GameObject* mesh = GameObject::Create("Body");
    mesh->transform()->SetParent(root->transform(), false);
    auto* skin = mesh->AddComponent<engine::SkinnedMeshRenderer>();
    skin->sharedMesh = Resources::Load<engine::Mesh>("Meshes/Creature");
    skin->localBounds = engine::Bounds(Vector3(0, s.bodyRadius, 0),
                                       Vector3(s.bodyRadius * 2, s.bodyRadius * 2, s.bodyLength));

    GameObject* jaw = GameObject::Create("AttackTrigger");
    jaw->transform()->SetParent(root->transform(), false);
    jaw->transform()->SetLocalPosition(Vector3(0.0f, s.bodyRadius, s.bodyLength * 0.5f + 0.3f));
    jaw->SetLayer(engine::LayerMask::NameToLayer("Animal"));
    auto* jawCollider = jaw->AddComponent<engine::SphereCollider>();
    jawCollider->isTrigger = true;
    jawCollider->radius = 0.7f;
    auto* trigger = jaw->AddComponent<engine::AttackTrigger>();
    trigger->owner = animal;

    // After the controller, so it finds it when it wakes.
    auto* stats = root->AddComponent<game::AnimalStats>();
    stats->AnimalStateType = game::AnimalStateType::Enemy;
    stats->CreatureName = s.name;
    stats->isAnimal = !fish;
    stats->HealthMax = s.health;
    stats->DefaultAttack = s.attack;
    stats->Coins = s.coins;
    stats->LevelExperience = s.experience;
    stats->SkillExperience = s.experience * 0.5f;
    stats->animator = animator;
    stats->mAnimal = animal;
    stats->Stats = statSet;
    stats->aiAttack = trigger;
    stats->skinRender = skin;
    BuildHealthBar(root, stats, s.bodyRadius * 2.0f + 0.8f);
    return stats;
}

void BuildLandCreature(GameObject* root, const SpeciesInfo& s) {
    game::AnimalStats* stats = BuildCreatureBody(root, s, false);
    auto* movement = root->AddComponent<engine::AIMovement>();
    movement->animal = stats->mAnimal;
    auto* brain = root->AddComponent<engine::AIBrain>();
    brain->stateSet = Resources::Load<engine::AIStateSet>("AI/Wild" + s.name);
    brain->movement = movement;
    brain->animal = stats->mAnimal;
    stats->aiControl = movement;
    stats->aiBrain = brain;
}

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
    volume->groupStat = group;
    group->schoolVolume = volume;
}

// ---- popups of "EffectPool" ----

void PopupRoot(GameObject* root, float life) {
    root->AddComponent<engine::RectTransform>();
    auto* end = root->AddComponent<game::AutoDestroy>();
    end->IsDespawn = true;
    end->DestroyTime = life;
}

GameObject* Label(GameObject* parent, const char* name, int size) {
    GameObject* go = engine::CreateUIObject(name, parent->transform());
    auto* text = go->AddComponent<engine::Text>();
    text->fontSize = size;
    text->alignment = engine::TextAnchor::MiddleCenter;
    go->AddComponent<engine::Outline>();
    return go;
}

GameObject* Board(GameObject* root) {
    GameObject* b = engine::CreateUIObject("Board", root->transform());
    b->GetComponent<engine::RectTransform>()->SetSizeDelta(Vector2(420, 90));
    b->AddComponent<engine::Image>()->color = engine::Color(0, 0, 0, 0.55f);
    auto* grow = b->AddComponent<game::XTweenScale>();
    grow->from = Vector3(0.6f, 0.6f, 0.6f);
    grow->to = Vector3::one;
    grow->duration = 0.25f;
    auto* fade = b->AddComponent<game::XTweenAlpha>();
    fade->from = 1.0f;
    fade->to = 0.0f;
    fade->startDelay = 2.0f;
    fade->duration = 0.5f;
    return b;
}

void IconTitle(GameObject* board) {
    GameObject* icon = engine::CreateUIObject("Icon", board->transform());
    icon->GetComponent<engine::RectTransform>()->SetAnchoredPosition(Vector2(-170, 0));
    icon->AddComponent<engine::Image>();
    Label(board, "Title", 22);
}

void RegisterPopups() {
    Resources::RegisterTemplate("PopupTemplates/HealthNum", [](GameObject* root) {
        PopupRoot(root, 1.2f);
        GameObject* header = Label(root, "Header", 28);
        auto* rise = header->AddComponent<game::XTweenPosition>();
        rise->relativeToObject = true;
        rise->to = Vector3(0, 60, 0);
        rise->duration = 1.0f;
        auto* pop = header->AddComponent<game::XTweenScale>();
        pop->from = Vector3(1.4f, 1.4f, 1.4f);
        pop->to = Vector3::one;
        pop->duration = 0.3f;
        header->SetActive(false);
    });
    Resources::RegisterTemplate("PopupTemplates/XP", [](GameObject* root) {
        PopupRoot(root, 1.5f);
        root->GetComponent<engine::RectTransform>()->SetAnchoredPosition(Vector2(0, 120));
        GameObject* num = Label(root, "Num", 30);
        auto* rise = num->AddComponent<game::XTweenPosition>();
        rise->relativeToObject = true;
        rise->to = Vector3(0, 50, 0);
        auto* fade = num->AddComponent<game::XTweenAlpha>();
        fade->from = 1.0f;
        fade->to = 0.0f;
        fade->startDelay = 0.8f;
        fade->duration = 0.6f;
    });
    Resources::RegisterTemplate("PopupTemplates/MissionTips", [](GameObject* root) {
        PopupRoot(root, 3.0f);
        GameObject* b = Board(root);
        IconTitle(b);
        GameObject* bar = engine::CreateUIObject("Slider", b->transform());
        GameObject* fill = engine::CreateUIObject("Fill", bar->transform());
        fill->AddComponent<engine::Image>();
        auto* slider = bar->AddComponent<engine::Slider>();
        slider->fillRect = fill->GetComponent<engine::RectTransform>();
        slider->SetInteractable(false);
        Label(b, "Num", 18);
        engine::CreateUIObject("Complete", b->transform())->AddComponent<engine::Image>();
    });
    Resources::RegisterTemplate("PopupTemplates/ItemPickup", [](GameObject* root) {
        PopupRoot(root, 3.0f);
        GameObject* b = Board(root);
        IconTitle(b);
        Label(b, "Num", 20);
    });
    for (const char* name : {"ItemUse", "ItemDrop"}) {
        Resources::RegisterTemplate(std::string("PopupTemplates/") + name, [](GameObject* root) {
            PopupRoot(root, 3.0f);
            IconTitle(Board(root));
        });
    }
    // Fixed banners: their board carries the message.
    const std::pair<const char*, const char*> banners[] = {{"DailyReward", "Daily reward claimed"},
                                                           {"InventoryFull", "Inventory full"},
                                                           {"CraftSuccess", "Crafted"},
                                                           {"LevelUp", "Level up!"}};
    for (const auto& [name, message] : banners) {
        const std::string text = message;
        Resources::RegisterTemplate(
            std::string("PopupTemplates/") + name, [text](GameObject* root) {
                PopupRoot(root, 3.0f);
                GameObject* b = Board(root);
                Label(b, "Title", 24)->GetComponent<engine::Text>()->text = text;
            });
    }
    // The level-up burst around the player, created outside the pool.
    Resources::RegisterTemplate("Effect/LevelUpEffect", [](GameObject* root) {
        auto* burst = root->AddComponent<engine::ParticleSystem>();
        burst->duration = 2.0f;
        auto* end = root->AddComponent<game::AutoDestroy>();
        end->DestroyTime = 2.5f;
    });
}

}  // namespace

const std::vector<SpeciesInfo>& LandSpecies() {
    // Hunters bite back (lightly: the player has no way to heal yet); prey runs, slower than
    // the player's sprint.
    static const std::vector<SpeciesInfo> list = {
        Kind("Wolf", true, 60.0f, 1.5f, 10, 100.0f, 1.6f, 4.0f, 1.5f, 0.4f),
        Kind("Deer", false, 50.0f, 0.0f, 8, 80.0f, 1.4f, 3.2f, 1.6f, 0.45f),
        Kind("Rabbit", false, 20.0f, 0.0f, 4, 40.0f, 1.0f, 3.0f, 0.6f, 0.25f),
        Kind("Boar", true, 80.0f, 1.5f, 12, 120.0f, 1.2f, 3.6f, 1.4f, 0.45f),
        Kind("Goat", false, 40.0f, 0.0f, 6, 60.0f, 1.2f, 3.0f, 1.2f, 0.4f),
        Kind("Fox", false, 30.0f, 0.0f, 6, 60.0f, 1.4f, 3.4f, 1.0f, 0.3f),
        Kind("Bear", true, 120.0f, 2.0f, 20, 160.0f, 1.2f, 3.4f, 2.0f, 0.7f),
    };
    return list;
}

const SpeciesInfo& SchoolFish() {
    static const SpeciesInfo fish =
        Kind("Salmon", false, 20.0f, 0.0f, 5, 50.0f, 1.5f, 2.5f, 0.8f, 0.2f);
    return fish;
}

const std::string& FishSchoolName() {
    static const std::string name = "FishBox";
    return name;
}

void SetCreatureWater(const engine::Bounds& water) {
    currentWater = WaterBox{water.min(), water.max()};
}

void RegisterCreatures() {
    auto mesh = std::make_shared<engine::Mesh>();
    mesh->vertexCount = 2048;
    Resources::Add("Meshes/Creature", mesh);
    Resources::RegisterAsset("Animators/WildCreature", [] { return CreatureAnimator(false); });
    Resources::RegisterAsset("Animators/Fish", [] { return CreatureAnimator(true); });
    for (const SpeciesInfo& s : LandSpecies()) {
        Resources::RegisterAsset("AI/Wild" + s.name, [s] {
            engine::WildCreatureAIOptions o;
            o.hostile = s.hostile;
            o.wanderRadius = s.wanderRadius;
            o.sightDistance = s.sightDistance;
            o.loseDistance = s.sightDistance * 2.0f;
            if (RunsPackAI(s.name)) return MakePackCreatureAI(o);
            return engine::MakeWildCreatureAI(o);
        });
        Resources::RegisterTemplate("Enemy/" + s.name,
                                    [s](GameObject* root) { BuildLandCreature(root, s); });
    }
    Resources::RegisterTemplate("EnemyFish/" + SchoolFish().name,
                                [](GameObject* root) { BuildFish(root, SchoolFish()); });
    Resources::RegisterTemplate("Enemy/" + FishSchoolName(), BuildFishSchool);
    RegisterPopups();
}

}  // namespace content
