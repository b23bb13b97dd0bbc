/*
 * Sets up the pack registry and its four companion services on one shared object. Each part is
 * added only while its static Instance is empty, so running the setup again does not add a second
 * copy. The registry comes first because its branch creates the holder object the services are
 * attached to. When the registry already exists, the holder is looked up by name instead.
 */
#include "packs/pack_system_initializer.h"

#include "packs/ageing_system.h"
#include "packs/breeding_system.h"
#include "packs/hierarchy_system.h"
#include "packs/pack_data.h"
#include "packs/pack_manager.h"
#include "packs/territory_system.h"
#include "platform/engine.h"
#include "platform/log.h"

namespace game {

void PackSystemInitializer::Awake() {
    if (autoInitialize) InitializePackSystem();
}

// Can also be called directly when autoInitialize is off.
void PackSystemInitializer::InitializePackSystem() {
    // Every service is set up before any of them wakes.
    engine::BuildScope scope;
    if (!PackManager::Instance) {
        engine::GameObject* holder = engine::GameObject::Create(kManagerObjectName);
        engine::DontDestroyOnLoad(holder);
        managerObject = holder;
        auto* registry = holder->AddComponent<PackManager>();
        // The config reaches only a registry created here; one that already exists keeps its own.
        registry->config = packConfig;
        registry->debugMode = true;
    } else {
        engine::Debug::LogWarning("[PackSystemInitializer] PackManager已存在,跳过创建");
    }

    // Prefers the object remembered from this run and falls back to a search by name. If both come
    // up empty, the service asking for it is not added.
    auto holder = [this]() -> engine::GameObject* {
        if (engine::GameObject* go = managerObject.get()) return go;
        return engine::GameObject::Find(kManagerObjectName);
    };
    if (!BreedingSystem::Instance) {
        if (engine::GameObject* go = holder()) {
            auto* s = go->AddComponent<BreedingSystem>();
            s->enableBreeding = true;
            s->debugMode = true;
            s->breedingCheckInterval = 60.0f;
        }
    }
    if (!AgeingSystem::Instance) {
        if (engine::GameObject* go = holder()) {
            auto* s = go->AddComponent<AgeingSystem>();
            s->enableAgeing = true;
            s->debugMode = true;
            s->ageUpdateInterval = 10.0f;
        }
    }
    if (!TerritorySystem::Instance) {
        if (engine::GameObject* go = holder()) {
            auto* s = go->AddComponent<TerritorySystem>();
            s->territoryCheckInterval = 5.0f;
            s->enableTerritory = true;
            s->debugMode = true;
        }
    }
    if (!HierarchySystem::Instance) {
        if (engine::GameObject* go = holder()) {
            auto* s = go->AddComponent<HierarchySystem>();
            s->challengeCheckInterval = 30.0f;
            s->enableChallenges = true;
            s->debugMode = true;
        }
    }

    // Checked last, so a missing config only produces warnings and the services are still built.
    if (!packConfig) {
        engine::Debug::LogWarning(
            "[PackSystemInitializer] 未设置PackConfig! 族群系统将无法创建族群");
        engine::Debug::LogWarning(
            "[PackSystemInitializer] 提示: 在 data/ 下放一个 \"type\": \"PackConfig\" 的资源, "
            "再把它交给 PackSystemInitializer::packConfig");
    }
    // Destroys this component, not the game object it sits on.
    if (destroyAfterInit) engine::Destroy(this);
}

}  // namespace game
