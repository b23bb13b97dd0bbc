#include "content/item_content.h"

#include "items/buff_manager.h"
#include "items/enhanced_inventory.h"
#include "items/item_manager.h"
#include "platform/engine.h"

namespace content {

void ItemServicesHolder::Awake() {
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

    GameObject* database = GameObject::Create("ItemManager");
    database->transform()->SetParent(root->transform());
    database->AddComponent<game::ItemManager>();

    GameObject* inventory = GameObject::Create("EnhancedInventory");
    inventory->transform()->SetParent(root->transform());
    inventory->AddComponent<game::EnhancedInventory>();
}

void AddBuffManager() {
    engine::GameObject::Create("BuffManager")->AddComponent<game::BuffManager>();
}

}  // namespace content
