/*
 * Assembles the persistent item services of the start scene and the buff manager of a game scene.
 * The services hang under one root that survives scene loads, and the holder on that root lets the
 * first copy win. Components are added and configured inside a build scope, so their fields are
 * filled before they wake.
 */
#include "content/item_content.h"

#include "content/progression_content.h"
#include "items/buff_manager.h"
#include "items/enhanced_inventory.h"
#include "items/game_system_manager.h"
#include "items/item_drop_system.h"
#include "items/item_manager.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "progression/daily_reward_system.h"

namespace content {

void ItemServicesHolder::Awake() {
    // Destroying the root takes its service children along, and the early return leaves Instance
    // on the first copy.
    if (ItemServicesHolder* first = Instance.get(); first && first != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
}

void BuildItemServices() {
    using engine::GameObject;
    engine::BuildScope scope;  // nothing wakes before the whole tree exists
    GameObject* root = GameObject::Create("GameSystemManager");
    root->AddComponent<ItemServicesHolder>();
    engine::DontDestroyOnLoad(root);

    auto child = [&](const char* name) {
        GameObject* g = GameObject::Create(name);
        g->transform()->SetParent(root->transform());
        return g;
    };
    auto* database = child("ItemManager")->AddComponent<game::ItemManager>();
    auto* inventory = child("EnhancedInventory")->AddComponent<game::EnhancedInventory>();
    auto* drops = child("ItemDropSystem")->AddComponent<game::ItemDropSystem>();
    drops->enable3DDroppedItems = true;
    drops->defaultDroppedItemPrefab =
        engine::Resources::Load<GameObject>(kDefaultDroppedItemTemplate);
    // A failed load is not fatal: the pointer stays null and the build goes on after the warning.
    if (!drops->defaultDroppedItemPrefab) {
        engine::Debug::LogWarning(
            "[ItemContent] no world model for drops; drops that do not fit are lost");
    }

    game::DailyRewardSystem* signIn = BuildSignInService(root);

    // Added last, so the services above wake before it adopts them.
    auto* bootstrap = root->AddComponent<game::GameSystemManager>();
    // Set before the scope ends, so the bootstrap has all four when it wakes.
    bootstrap->itemManager = database;
    bootstrap->enhancedInventory = inventory;
    bootstrap->itemDropSystem = drops;
    bootstrap->dailyRewardSystem = signIn;
}

void AddBuffManager() {
    engine::GameObject::Create("BuffManager")->AddComponent<game::BuffManager>();
}

}  // namespace content
