/*
 * Builds the play world the creature and popup tests share, and the parts of a test creature.
 * SetUp installs a recording analytics backend, registers the popup templates, lays out camera,
 * pool, canvas and spawner inside one build scope, and then gives the pool a prefab pool per
 * template. A test adds a creature or the player, drives the spawner, and reads the outcome back
 * through the pool's live popups or the recorded analytics ids. The order in SetUp matters: a
 * template has to be registered before it can be loaded, and the backend has to be in place before
 * the analytics manager appears.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "core/analytics_manager.h"
#include "core/animal_stats.h"
#include "core/player.h"
#include "creatures/auto_destroy.h"
#include "creatures/spawn_manager.h"
#include "creatures/x_tweener.h"
#include "engine_fixture.h"
#include "platform/analytics.h"
#include "platform/animal/ai_movement.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/attack_trigger.h"
#include "platform/animal/stats.h"
#include "platform/animator.h"
#include "platform/camera.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/pool.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "platform/rigidbody.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/outline.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_helpers.h"

namespace testing_support {

// Settings of a test creature.
struct CreatureOptions {
    float healthMax = 100.0f;
    float defaultAttack = 10.0f;
    float levelExperience = 100.0f;
    int coins = 5;
    bool parts = true;  // animator, rigid body (no gravity), AI movement, UI bar
};

// A small play world for the creature and popup tests: the default content registered, the
// popup templates in an "EffectPool" as the game scenes lay them out, a spawner with its
// anchors, a main camera at the origin looking along +z, and analytics recorded.
class CreatureTest : public EngineTest {
  protected:
    void SetUp() override {
        content::RegisterAll();
        // The raw pointer is kept for reading the record later, while ownership moves to
        // engine::Analytics two lines down. It is therefore usable only as long as this backend
        // stays installed, and must not be deleted here.
        analytics_ = new engine::RecordingAnalyticsBackend();
        analytics_->replyOnInitialize = true;
        engine::Analytics::SetBackend(std::unique_ptr<engine::AnalyticsBackend>(analytics_));
        RegisterPopupTemplates();
        {
            // Components added inside the scope wake when it closes. That lets the spawner find
            // its canvas and anchor already assigned, although they are set after AddComponent.
            engine::BuildScope scope;
            engine::GameObject* cam = engine::GameObject::Create("Main Camera");
            cam->SetTag("MainCamera");
            camera_ = cam->AddComponent<engine::Camera>();
            engine::GameObject::Create("AnalyticsManager")->AddComponent<game::AnalyticsManager>();

            engine::GameObject* poolObj = engine::GameObject::Create("EffectPool");
            pool_ = poolObj->AddComponent<engine::SpawnPool>();
            // The spawner's EffectPool field is not assigned in this set-up, so the pool has to be
            // reached by this name. Renaming it would cut the spawner off from its popups.
            pool_->poolName = "EffectPool";

            engine::Canvas* canvas = engine::CreateCanvas("UICanvas");
            otherUI_ = engine::CreateUIObject("OtherUIPos", canvas->transform())->transform();
            engine::GameObject* spawnerObj = engine::GameObject::Create("SpawnManager");
            spawner_ = spawnerObj->AddComponent<game::SpawnManager>();
            spawner_->UICanvas = canvas;
            spawner_->OtherUIPos = otherUI_;
        }
        // Each name needs a template registered as "Popups/" plus that name. A test that wants
        // another popup, such as the pick effect, registers the template and adds the prefab pool
        // itself.
        for (const char* name :
             {"HealthNum", "XP", "MissionTips", "ItemPickup", "ItemUse", "ItemDrop", "LevelUp"}) {
            pool_->CreatePrefabPool(
                engine::Resources::Load<engine::GameObject>(std::string("Popups/") + name));
        }
        Frames(1);
    }

    // The builders hold the small helper lambdas by value, so they stay usable after this function
    // has returned. Child names and nesting are a contract: popups are filled in and checked by
    // paths such as "Board/Title", so a renamed child breaks the lookup.
    static void RegisterPopupTemplates() {
        using engine::GameObject;
        auto popupRoot = [](GameObject* root) {
            root->AddComponent<engine::RectTransform>();
            auto* life = root->AddComponent<game::AutoDestroy>();
            // Makes the popup go back to its pool when its life ends. Without it the same object
            // could not be handed out again by a later spawn.
            life->IsDespawn = true;
        };
        auto label = [](GameObject* parent, const char* name) {
            GameObject* go = engine::CreateUIObject(name, parent->transform());
            go->AddComponent<engine::Text>();
            return go;
        };
        engine::Resources::RegisterTemplate("Popups/HealthNum", [=](GameObject* root) {
            popupRoot(root);
            GameObject* header = label(root, "Header");
            header->AddComponent<engine::Outline>();
            auto* move = header->AddComponent<game::XTweenPosition>();
            // The target becomes an offset from where the header starts: from (10, 20), an offset
            // of (0, 40) ends at (10, 60).
            move->relativeToObject = true;
            move->to = engine::Vector3(0, 40, 0);
            auto* grow = header->AddComponent<game::XTweenScale>();
            grow->from = engine::Vector3(0.5f, 0.5f, 0.5f);
            // The header is inactive in the template, so its text and tweens do nothing until it
            // is switched on for a spawned number.
            header->SetActive(false);
        });
        engine::Resources::RegisterTemplate("Popups/XP", [=](GameObject* root) {
            popupRoot(root);
            GameObject* num = label(root, "Num");
            num->AddComponent<game::XTweenAlpha>();
        });
        auto board = [=](GameObject* root) {
            GameObject* b = engine::CreateUIObject("Board", root->transform());
            // Only the start is set, so the board grows from nothing to the tween's default end,
            // which is full size.
            auto* grow = b->AddComponent<game::XTweenScale>();
            grow->from = engine::Vector3::zero;
            return b;
        };
        engine::Resources::RegisterTemplate("Popups/MissionTips", [=](GameObject* root) {
            popupRoot(root);
            GameObject* b = board(root);
            engine::CreateUIObject("Icon", b->transform())->AddComponent<engine::Image>();
            label(b, "Title");
            engine::CreateUIObject("Slider", b->transform())->AddComponent<engine::Slider>();
            label(b, "Num");
            engine::CreateUIObject("Complete", b->transform());
        });
        for (const char* name : {"ItemPickup", "ItemUse", "ItemDrop"}) {
            engine::Resources::RegisterTemplate(
                std::string("Popups/") + name, [=](GameObject* root) {
                    popupRoot(root);
                    GameObject* b = board(root);
                    engine::CreateUIObject("Icon", b->transform())->AddComponent<engine::Image>();
                    label(b, "Title");
                    label(b, "Num");
                });
        }
        engine::Resources::RegisterTemplate("Popups/LevelUp", [=](GameObject* root) {
            popupRoot(root);
            board(root);
        });
    }

    // The land character, 500 m away along -x so nothing it carries touches the creatures.
    game::Player* SpawnPlayer() {
        engine::GameObject* t = engine::Resources::Load<engine::GameObject>("GameScene/Animal0");
        engine::Instantiate(t, engine::Vector3(-500, 0, 0), engine::Quaternion::identity);
        // The result comes from the singleton, not from the object just instantiated, so callers
        // check it for null before use.
        return game::Player::Instance.get();
    }

    // A wild creature behind the camera (unseen), awake with every field set.
    game::AnimalStats* MakeCreature(const std::string& species, const engine::Vector3& position,
                                    const CreatureOptions& o = {}) {
        // The return value is worked out before the scope closes, and closing it wakes the
        // components. The caller thus gets a creature that is already awake, with the fields set
        // by BuildCreature in place.
        engine::BuildScope scope;
        engine::GameObject* root = engine::GameObject::Create(species);
        root->transform()->SetPosition(position);
        return BuildCreature(root, species, o);
    }

    // A creature's parts on `root` (a live object or a template), as the species templates
    // have them.
    static game::AnimalStats* BuildCreature(engine::GameObject* root, const std::string& species,
                                            const CreatureOptions& o = {}) {
        using engine::GameObject;
        // No build scope is opened here. A caller working on a live root opens one first, as
        // MakeCreature does, or the components would wake before the fields below are filled.
        auto* animal = root->AddComponent<engine::AnimalController>();
        engine::SpeedSet ground;
        ground.name = "Ground";
        ground.Speeds.resize(1);
        animal->speedSets = {ground};
        auto* set = root->AddComponent<engine::Stats>();
        // This stat starts from 100 whatever the options say. With healthMax at 250, HealthMax
        // becomes 250 while the stat is still created with 100.
        set->Add(engine::Stat("Health", 100.0f, 100.0f));
        animal->stats = set;
        root->AddComponent<engine::SphereCollider>()->radius = 0.5f;
        auto* stats = root->AddComponent<game::AnimalStats>();
        stats->AnimalStateType = game::AnimalStateType::Enemy;
        stats->CreatureName = species;
        stats->isAnimal = true;
        stats->HealthMax = o.healthMax;
        stats->DefaultAttack = o.defaultAttack;
        stats->LevelExperience = o.levelExperience;
        stats->Coins = o.coins;
        stats->mAnimal = animal;
        stats->Stats = set;

        GameObject* body = GameObject::Create("Body");
        // Passing false keeps the local placement, so the body sits on the root even though
        // MakeCreature has already moved it. Keeping the world placement would leave the body
        // behind at the origin.
        body->transform()->SetParent(root->transform(), false);
        stats->skinRender = body->AddComponent<engine::SkinnedMeshRenderer>();

        GameObject* jaw = GameObject::Create("Jaw");
        jaw->transform()->SetParent(root->transform(), false);
        // One unit ahead of the root, the jaw's centre lies half a unit beyond the body's sphere
        // of radius 0.5. As a trigger it reports contact without pushing anything.
        jaw->transform()->SetLocalPosition(engine::Vector3(0, 0, 1));
        auto* jawShape = jaw->AddComponent<engine::SphereCollider>();
        jawShape->isTrigger = true;
        auto* trigger = jaw->AddComponent<engine::AttackTrigger>();
        trigger->owner = animal;
        stats->aiAttack = trigger;
        // A creature without parts keeps the default values in the animator, rigid body, AI and
        // bar fields, so it has no AnimalUITran to show numbers under.
        if (!o.parts) return stats;

        auto* animator = root->AddComponent<engine::Animator>();
        animal->animator = animator;
        stats->animator = animator;
        auto* rb = root->AddComponent<engine::Rigidbody>();
        // With no gravity and a kinematic body, physics does not move the creature from where the
        // test put it.
        rb->useGravity = false;
        rb->isKinematic = true;
        stats->rigid = rb;
        stats->aiControl = root->AddComponent<engine::AIMovement>();

        GameObject* bar = GameObject::Create("UI");
        bar->transform()->SetParent(root->transform(), false);
        bar->transform()->SetLocalPosition(engine::Vector3(0, 2, 0));
        // Health numbers of this creature are parented here, so they follow it and inherit its
        // scale.
        stats->AnimalUITran = bar->transform();
        stats->NameText =
            engine::CreateUIObject("Name", bar->transform())->AddComponent<engine::Text>();
        stats->healthText =
            engine::CreateUIObject("Health", bar->transform())->AddComponent<engine::Text>();
        stats->healthSlider =
            engine::CreateUIObject("Bar", bar->transform())->AddComponent<engine::Slider>();
        return stats;
    }

    // Live popups of a template (spawned from the pool), oldest first.
    std::vector<engine::Transform*> Popups(const std::string& name) const {
        return pool_->Spawned(name);
    }
    // Gives the newest live popup, or null when none is out. Popups that have gone back to the
    // pool do not count, so a pointer from an earlier call may name an object that is now
    // inactive.
    engine::GameObject* LastPopup(const std::string& name) const {
        auto all = Popups(name);
        return all.empty() ? nullptr : all.back()->gameObject();
    }
    std::vector<std::string> DesignIds() const { return analytics_->DesignIds(); }
    // Compares whole ids, so a prefix of a recorded id does not match.
    bool HasDesign(const std::string& id) const {
        for (const std::string& d : DesignIds()) {
            if (d == id) return true;
        }
        return false;
    }

    // None of these pointers own anything. The backend belongs to engine::Analytics and the others
    // to scene objects, so a test that destroys the pool must not call Popups or LastPopup
    // afterwards.
    engine::RecordingAnalyticsBackend* analytics_ = nullptr;
    engine::Camera* camera_ = nullptr;
    engine::SpawnPool* pool_ = nullptr;
    engine::Transform* otherUI_ = nullptr;
    game::SpawnManager* spawner_ = nullptr;
};

}  // namespace testing_support
