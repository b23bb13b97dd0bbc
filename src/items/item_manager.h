#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "items/game_item.h"
#include "platform/game_object.h"
#include "platform/object.h"

namespace game {

// The item database: one template per item id, from the item assets under "GamePropsItems"
// or, when there are none, from the 28 built-in items. Templates are read, never changed;
// whoever needs an item of their own gets a clone.
class ItemManager : public engine::Script {
  public:
    static inline engine::Ref<ItemManager> Instance;

    // Templates in the order they were added.
    std::vector<std::shared_ptr<GameItem>> itemTemplates;
    bool loadFromResources = true;
    std::string resourcesPath = "GamePropsItems";

    void Awake() override;

    void InitializeItemDatabase();
    void LoadItemsFromResources();
    // Replaces itemTemplates by the built-in list (the id index is left alone).
    void CreateDefaultItems();
    static std::shared_ptr<GameItem> CreateItem(int id, std::string name, ItemType type,
                                                ItemQuality quality, std::string description,
                                                float effectValue, ItemEffectType effectType,
                                                int buyPrice = 0, int sellPrice = 0,
                                                int gemPrice = 0, float duration = 0.0f,
                                                DietType allowedDiets = DietType::All);

    // The template itself (warns and gives null for an unknown id).
    std::shared_ptr<const GameItem> GetItemTemplate(int itemId) const;
    // A fresh copy of the template with this quantity, or null for an unknown id.
    std::shared_ptr<GameItem> CreateItemInstance(int itemId, int quantity = 1) const;

    std::vector<std::shared_ptr<const GameItem>> GetItemsByType(ItemType itemType) const;
    std::vector<std::shared_ptr<const GameItem>> GetItemsByQuality(ItemQuality quality) const;
    std::vector<std::shared_ptr<const GameItem>> GetDroppableItems() const;
    std::vector<std::shared_ptr<const GameItem>> GetBuyableItems() const;
    std::vector<std::shared_ptr<const GameItem>> GetCraftableItems() const;
    // Weighted by dropRate x luck over the droppable templates; a copy with quantity 1.
    std::shared_ptr<GameItem> GetRandomDropItem(float luckModifier = 1.0f) const;
    std::vector<int> GetAllItemIds() const;
    bool ItemExists(int itemId) const;
    void AddItemTemplate(const std::shared_ptr<GameItem>& item);
    void RemoveItemTemplate(int itemId);

    // Number of ids in the database.
    std::size_t DatabaseSize() const { return order_.size(); }

  private:
    // Puts a template into the id index unless its id is there; false when it was.
    bool Index(const std::shared_ptr<GameItem>& item);
    template <class Pred>
    std::vector<std::shared_ptr<const GameItem>> Where(Pred pred) const;

    // The id index over the same template objects, and its insertion order (every query that
    // walks the database goes in that order).
    std::unordered_map<int, std::shared_ptr<GameItem>> itemDatabase_;
    std::vector<std::shared_ptr<GameItem>> order_;
};

}  // namespace game
