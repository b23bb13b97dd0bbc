#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/audio_manager.h"
#include "core/player.h"
#include "creatures/feedback_fixture.h"
#include "items/enhanced_inventory.h"
#include "items/item_manager.h"
#include "platform/audio.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/resources.h"
#include "platform/ui/text.h"

namespace items_testing {

// The creature world (default content, spawner with its popups), an audio service with the
// game's interface clips, and helpers to read what was played and shown.
class DropsTest : public testing_support::CreatureTest {
  protected:
    void SetUp() override {
        CreatureTest::SetUp();
        engine::Resources::RegisterTemplate("Popups/CraftSuccess", [](engine::GameObject* root) {
            root->AddComponent<engine::RectTransform>();
            engine::CreateUIObject("Board", root->transform());
        });
        pool_->CreatePrefabPool(engine::Resources::Load<engine::GameObject>("Popups/CraftSuccess"));

        engine::BuildScope scope;
        engine::GameObject* audioObj = engine::GameObject::Create("AudioManager");
        engine::GameObject* ui = engine::GameObject::Create("UI");
        ui->transform()->SetParent(audioObj->transform());
        uiSource_ = ui->AddComponent<engine::AudioSource>();
        uiSource_->playOnAwake = false;
        auto* audio = audioObj->AddComponent<game::AudioManager>();
        audio->uiSource = uiSource_;
        auto clip = [](const char* name) {
            return engine::Resources::Load<engine::AudioClip>(std::string("Audio/UI/") + name);
        };
        audio->ItemDrop = clip("ItemDrop");
        audio->ItemGet = clip("ItemGet");
        audio->ItemUse = clip("ItemUse");
        audio->CraftItem = clip("CraftItem");
        audio->CraftSuccess = clip("CraftSuccess");
        audio->DailyReward = clip("DailyReward");
    }

    // Database, then the inventory (which loads what is stored, or the starter items).
    game::EnhancedInventory* Services() {
        engine::BuildScope scope;
        engine::GameObject::Create("ItemManager")->AddComponent<game::ItemManager>();
        return engine::GameObject::Create("EnhancedInventory")
            ->AddComponent<game::EnhancedInventory>();
    }
    // The same with an empty bag.
    game::EnhancedInventory* EmptyInventory() {
        game::EnhancedInventory* inv = Services();
        inv->ClearInventory();
        return inv;
    }
    // Fills every free slot with stacks of `id` at their limit.
    static void FillInventory(game::EnhancedInventory* inv, int id) {
        while (!inv->IsInventoryFull())
            inv->AddItem(id, 99);
    }

    // Names of the sounds played on the interface source, in order.
    std::vector<std::string> Sounds() const {
        std::vector<std::string> out;
        for (const engine::AudioPlay& p : uiSource_->history())
            out.push_back(p.clip);
        return out;
    }
    int CountSound(const std::string& name) const {
        int n = 0;
        for (const std::string& s : Sounds())
            n += s == name ? 1 : 0;
        return n;
    }
    // Titles of the live popups of a template, oldest first ("" for popups without one).
    std::vector<std::string> PopupTitles(const std::string& name) const {
        std::vector<std::string> out;
        for (engine::Transform* t : Popups(name)) {
            engine::Transform* title = t->Find("Board/Title");
            engine::Text* text =
                title ? title->gameObject()->GetComponent<engine::Text>() : nullptr;
            out.push_back(text ? text->text : "");
        }
        return out;
    }

    // The land character with a level.
    game::Player* PlayerAtLevel(int level) {
        game::Player* p = game::Player::Instance ? game::Player::Instance.get() : SpawnPlayer();
        if (p) p->CurrentLevel = level;
        return p;
    }

    engine::AudioSource* uiSource_ = nullptr;
};

}  // namespace items_testing
