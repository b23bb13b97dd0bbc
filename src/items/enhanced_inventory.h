#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "items/game_item.h"
#include "items/inventory_save_format.h"
#include "platform/event.h"
#include "platform/file_system.h"
#include "platform/game_object.h"
#include "platform/object.h"

namespace game {

// The player's item bag: an ordered list of stacks (each its own copy of a database template)
// that adds, removes, uses, sorts and grows, marks first-time items as new, and keeps itself in
// the key-value store (or, when large, in a file with a backup copy and a plain-text fallback).
// Every change saves before it returns.
class EnhancedInventory : public engine::Script {
  public:
    using ItemSaveData = game::ItemSaveData;
    using InventorySaveData = game::InventorySaveData;

    static inline engine::Ref<EnhancedInventory> Instance;

    int maxSlots = 50;
    int initialSlots = 20;
    std::vector<std::shared_ptr<GameItem>> items;
    // A save text longer than this many UTF-8 bytes goes to the file instead of the key.
    std::size_t fileStorageThreshold = 512000;

    // Once per successful add, with the item passed in (for adds by id: the template, whose
    // quantity is not what was added) and the number of units added.
    static inline engine::StaticEvent<const std::shared_ptr<const GameItem>&, int> OnItemAdded;
    // For each stack taken out because it became empty.
    static inline engine::StaticEvent<const std::shared_ptr<GameItem>&> OnItemRemoved;
    // For each unit used, with the stack.
    static inline engine::StaticEvent<const std::shared_ptr<GameItem>&> OnItemUsed;
    // After any change of the list or of the slot count.
    static inline engine::StaticEvent<> OnInventoryChanged;

    void Awake() override;
    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationFocus(bool focused) override;
    void OnDestroy() override;

    // Slot count, stored under "InventorySlots" and kept within [initialSlots, maxSlots].
    int CurrentSlots() const;
    void SetCurrentSlots(int value);

    int AddItem(int itemId, int quantity = 1);
    int AddItem(const std::shared_ptr<const GameItem>& item, int quantity = 1);
    int RemoveItem(int itemId, int quantity = 1);
    bool UseItem(int itemId, int quantity = 1);
    std::shared_ptr<GameItem> GetItem(int itemId) const;
    int GetItemCount(int itemId) const;
    bool HasItem(int itemId, int quantity = 1) const;
    std::vector<std::shared_ptr<GameItem>> GetAllItems() const { return items; }
    std::vector<std::shared_ptr<GameItem>> GetItemsByType(ItemType itemType) const;
    std::vector<std::shared_ptr<GameItem>> GetItemsByQuality(ItemQuality quality) const;
    void ClearInventory();
    void SortInventory();
    bool ExpandInventory(int additionalSlots, int cost);
    float GetInventoryUsage() const;
    bool IsInventoryFull() const;

    void SaveInventory();
    void LoadInventory();
    engine::FileResult SaveToFile(const std::string& json);
    static std::string GetInventoryFilePath();
    void TryBackupSave();
    // The main file, else its backup copy, else "".
    std::string LoadFromFile();
    bool TryLoadFromBackup();
    void GiveStarterItems();
    void ShowStarterItemsDialog();

    void MarkAsNewItem(int itemId);
    void MarkItemAsViewed(int itemId);
    bool IsNewItem(int itemId) const;
    int GetNewItemCount() const;
    void ClearAllNewItemMarks();

    int GetStorageSize() const;
    std::string GetStorageInfo() const;
    void ClearAllStorageData();

    // The record the next save writes, and its JSON text.
    InventorySaveData ToSaveData() const;
    std::string ToJson() const { return WriteInventoryJson(ToSaveData()); }
    // False while the inventory could not load (no item database when it was created); it then
    // never saves, so the stored inventory is kept.
    bool loaded() const { return loaded_; }

  private:
    enum class Source { MainFile, BackupFile, Key };
    // Reads one stored copy; false when it is missing or unreadable.
    bool TryLoadCopy(Source source);
    // Replaces the list by the entries that resolve to templates, with checked quantities.
    void Restore(const InventorySaveData& data);
    std::string ReadFile(const std::string& path, bool quiet);

    bool registered_ = false;
    bool loaded_ = false;
    bool warnedNotLoaded_ = false;
};

}  // namespace game
