/*
 * Holds the player's item stacks in one list, changes them on request and keeps them in storage
 * between runs. Awake claims the single instance and loads the list from the first stored copy
 * that can be read, or grants starter items. Adding, removing, using, sorting and clearing raise
 * events for listeners and then write the whole list back, to Prefs or, when the text is large, to
 * a file. loaded_ guards that path: until a load has run with an ItemManager present, nothing is
 * saved.
 */
#include "items/enhanced_inventory.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include <fmt/format.h>

#include "core/audio_manager.h"
#include "core/save_store.h"
#include "items/item_manager.h"
#include "items/item_notification_ui.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "progression/achievement_system.h"
#include "screens/start_scene_ui.h"

namespace game {
namespace {

using engine::Debug;
using engine::FileSystem;
using engine::Prefs;

constexpr std::string_view kStorageModeKey = "InventoryStorageMode";
constexpr std::string_view kInventoryKey = "EnhancedInventory";
constexpr std::string_view kBackupKey = "InventoryBackup";
constexpr std::string_view kSlotsKey = "InventorySlots";
constexpr std::string_view kCollectedKey = "ItemTypes_Collected";

std::string NewItemKey(int itemId) {
    return fmt::format("Item_New_{0}", itemId);
}

int DistinctIds(const std::vector<std::shared_ptr<GameItem>>& stacks) {
    std::vector<int> ids;
    ids.reserve(stacks.size());
    for (const auto& s : stacks)
        ids.push_back(s->id);
    // Sorted first because std::unique merges only neighbours: ids 1001, 1021, 1001 become 1001,
    // 1001, 1021 and count as 2.
    std::sort(ids.begin(), ids.end());
    return static_cast<int>(std::unique(ids.begin(), ids.end()) - ids.begin());
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

void EnhancedInventory::Awake() {
    // A duplicate leaves before registered_ is set, so its pause, focus and destroy handlers do
    // not save its list over the real one.
    if (EnhancedInventory* first = Instance.get(); first && first != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    registered_ = true;
    // ItemManager has to exist by now; otherwise the list stays empty and saves are refused until
    // LoadInventory runs again with one.
    LoadInventory();
}

void EnhancedInventory::Start() {
    if (!ItemManager::Instance) {
        Debug::LogWarning("EnhancedInventory: ItemManager未找到，某些功能可能无法正常工作");
    }
}

void EnhancedInventory::OnApplicationPause(bool paused) {
    if (paused && registered_) SaveInventory();
}

void EnhancedInventory::OnApplicationFocus(bool focused) {
    if (!focused && registered_) SaveInventory();
}

void EnhancedInventory::OnDestroy() {
    if (registered_) SaveInventory();
}

// ---------------------------------------------------------------- slots

int EnhancedInventory::CurrentSlots() const {
    // std::clamp needs its lower bound not above its upper one; the max keeps that true even when
    // maxSlots is set below initialSlots. With 20 initial and 50 maximum slots, a stored 70 reads
    // as 50.
    const int upper = std::max(initialSlots, maxSlots);
    return std::clamp(Prefs::GetInt(kSlotsKey, initialSlots), initialSlots, upper);
}

void EnhancedInventory::SetCurrentSlots(int value) {
    Prefs::SetInt(kSlotsKey, std::clamp(value, initialSlots, std::max(initialSlots, maxSlots)));
}

// ---------------------------------------------------------------- adding, removing, using

int EnhancedInventory::AddItem(int itemId, int quantity) {
    // A missing manager or an unknown id gives 0, the same answer as a full bag; only the log
    // tells them apart.
    ItemManager* db = ItemManager::Instance.get();
    if (!db) {
        Debug::LogWarning("ItemManager未初始化");
        return 0;
    }
    auto item = db->GetItemTemplate(itemId);
    if (!item) {
        Debug::LogWarning(fmt::format("未找到ID为 {0} 的道具", itemId));
        return 0;
    }
    return AddItem(item, quantity);
}

// Returns the units that found room; the caller keeps the rest. Adding 25 to a bag with one stack
// of 7 and a maxStack of 10 puts 3 on that stack, then opens stacks of 10, 10 and 2. With just two
// free slots the last 2 do not fit and the result is 23.
int EnhancedInventory::AddItem(const std::shared_ptr<const GameItem>& item, int quantity) {
    if (!item || quantity <= 0) return 0;
    int remaining = quantity;
    if (item->isStackable) {
        for (const auto& stack : items) {
            if (remaining <= 0) break;
            // Each existing stack is filled to its own maxStack, and full ones are passed over, so
            // room is at least 1 below.
            if (stack->id != item->id || stack->quantity >= stack->maxStack) continue;
            const int room = stack->maxStack - stack->quantity;
            const int take = std::min(remaining, room);
            stack->quantity += take;
            remaining -= take;
        }
    }
    // A stack holds at least one unit whatever the template says.
    const int perStack = item->isStackable ? std::max(1, item->maxStack) : 1;
    // perStack is at least 1, so every pass lowers remaining and the loop ends. Topping up
    // existing stacks first keeps slots free for this step.
    while (remaining > 0 && static_cast<int>(items.size()) < CurrentSlots()) {
        auto stack = item->Clone();
        stack->quantity = std::min(remaining, perStack);
        remaining -= stack->quantity;
        items.push_back(std::move(stack));
    }
    const int added = quantity - remaining;
    if (added == 0) return 0;

    MarkAsNewItem(item->id);
    // Listeners get the item passed in and the total added, not the individual stacks. They run
    // before the save, so changes they make to the bag are stored with it.
    OnItemAdded.Raise(item, added);
    OnInventoryChanged.Raise();
    SaveInventory();
    // Counts the different ids in the bag at this moment, not stacks or units.
    Prefs::SetInt(kCollectedKey, DistinctIds(items));
    CheckAchievements();
    Debug::Log(fmt::format("添加道具: {0} x{1}", item->itemName, added));
    return added;
}

// Takes units from the end of the list first and returns how many it got, which can be fewer than
// asked. Removing 5 from stacks of 10, 10 and 2 empties and erases the last, then takes 3 from the
// middle one, leaving 10 and 7.
int EnhancedInventory::RemoveItem(int itemId, int quantity) {
    if (quantity <= 0 || items.empty()) return 0;
    int remaining = quantity;
    // Walking backwards means an erase shifts only entries already visited. The index is tested
    // before it is lowered, so entry 0 is still reached.
    for (std::size_t i = items.size(); i-- > 0 && remaining > 0;) {
        if (i >= items.size()) continue;  // a handler shortened the list
        // A copy of the pointer, not a reference into the list: it keeps the stack alive for
        // OnItemRemoved after the erase.
        auto stack = items[i];
        if (stack->id != itemId || stack->quantity <= 0) continue;
        const int take = std::min(remaining, stack->quantity);
        stack->quantity -= take;
        remaining -= take;
        if (stack->quantity <= 0) {
            items.erase(items.begin() + static_cast<std::ptrdiff_t>(i));
            OnItemRemoved.Raise(stack);
        }
    }
    const int removed = quantity - remaining;
    if (removed > 0) {
        OnInventoryChanged.Raise();
        SaveInventory();
    }
    return removed;
}

bool EnhancedInventory::UseItem(int itemId, int quantity) {
    // Works on the first stack with this id alone; units in further stacks do not count towards
    // the requested quantity.
    std::shared_ptr<GameItem> stack = GetItem(itemId);
    if (!stack) return false;
    if (!stack->isUsable || stack->quantity < quantity) return false;
    if (!stack->CanPlayerUseDiet()) {
        if (ItemNotificationUI* toast = ItemNotificationUI::Instance.get())
            toast->ShowNotification(stack, "This food is not suitable for your animal's diet",
                                    ItemNotificationUI::NotificationType::ItemUsed);
        return false;
    }
    if (quantity <= 0) return false;
    bool usedAny = false;
    // Stops at the first refusal but keeps what was already used: if 3 are asked and the third Use
    // fails, OnItemUsed was raised twice and the method still returns true.
    for (int k = 0; k < quantity; ++k) {
        if (!stack->Use()) break;
        usedAny = true;
        OnItemUsed.Raise(stack);
    }
    if (!usedAny) return false;
    if (stack->quantity <= 0) {
        // Looked up again by pointer, since Use or an OnItemUsed listener may have changed the
        // list; if the stack is already out, no removal is announced.
        auto it = std::find(items.begin(), items.end(), stack);
        if (it != items.end()) {
            items.erase(it);
            OnItemRemoved.Raise(stack);
        }
    }
    OnInventoryChanged.Raise();
    SaveInventory();
    return true;
}

// ---------------------------------------------------------------- queries

std::shared_ptr<GameItem> EnhancedInventory::GetItem(int itemId) const {
    // Hands out the live stack, not a copy, so a caller that changes it changes the bag.
    for (const auto& s : items) {
        if (s->id == itemId) return s;
    }
    return nullptr;
}

int EnhancedInventory::GetItemCount(int itemId) const {
    // Summed in 64 bits and clamped at the end, so many large stacks give INT_MAX rather than
    // overflowing int.
    std::int64_t sum = 0;
    for (const auto& s : items) {
        if (s->id == itemId) sum += s->quantity;
    }
    return static_cast<int>(std::clamp<std::int64_t>(sum, INT_MIN, INT_MAX));
}

bool EnhancedInventory::HasItem(int itemId, int quantity) const {
    // Counts across all stacks of the id; a quantity of 0 is met even by an empty bag.
    return GetItemCount(itemId) >= quantity;
}

std::vector<std::shared_ptr<GameItem>> EnhancedInventory::GetItemsByType(ItemType itemType) const {
    std::vector<std::shared_ptr<GameItem>> out;
    for (const auto& s : items) {
        if (s->itemType == itemType) out.push_back(s);
    }
    return out;
}

std::vector<std::shared_ptr<GameItem>> EnhancedInventory::GetItemsByQuality(
    ItemQuality quality) const {
    std::vector<std::shared_ptr<GameItem>> out;
    for (const auto& s : items) {
        if (s->quality == quality) out.push_back(s);
    }
    return out;
}

void EnhancedInventory::ClearInventory() {
    items.clear();
    OnInventoryChanged.Raise();
    SaveInventory();
}

void EnhancedInventory::SortInventory() {
    // Empty stacks are dropped here without raising OnItemRemoved; listeners learn of it through
    // OnInventoryChanged.
    std::erase_if(items, [](const auto& s) { return s->quantity <= 0; });
    // Orders by type, then id, then higher quality first. The stable sort leaves stacks equal in
    // all three in their previous order, so sorting twice changes nothing.
    std::stable_sort(items.begin(), items.end(), [](const auto& a, const auto& b) {
        if (a->itemType != b->itemType) return a->itemType < b->itemType;
        if (a->id != b->id) return a->id < b->id;
        return a->quality > b->quality;
    });
    OnInventoryChanged.Raise();
    SaveInventory();
}

bool EnhancedInventory::ExpandInventory(int additionalSlots, int cost) {
    const int current = CurrentSlots();
    if (current >= maxSlots) {
        Debug::Log("背包已达到最大容量");
        return false;
    }
    if (SaveStore::GetGameCoins() < cost) {
        Debug::Log("金币不足，无法扩展背包");
        return false;
    }
    // The 64-bit sum cannot overflow before it is capped. At 45 of 50 slots, asking for 10 more
    // gives 50, and the full cost is still charged.
    const std::int64_t wanted = static_cast<std::int64_t>(current) + additionalSlots;
    SetCurrentSlots(static_cast<int>(std::min<std::int64_t>(wanted, maxSlots)));
    SaveStore::AddGameCoins(-cost);
    Debug::Log(fmt::format("背包扩展成功，当前槽位: {0}", CurrentSlots()));
    // No SaveInventory is needed: the slot count has its own Prefs key and the stacks are
    // unchanged.
    OnInventoryChanged.Raise();
    return true;
}

float EnhancedInventory::GetInventoryUsage() const {
    return static_cast<float>(items.size()) / static_cast<float>(CurrentSlots());
}

bool EnhancedInventory::IsInventoryFull() const {
    // Tests slots, not room: a full bag can still take units into a stack below its maxStack. The
    // comparison is >= because Restore does not check the slot count and may load more stacks than
    // there are slots.
    return static_cast<int>(items.size()) >= CurrentSlots();
}

// ---------------------------------------------------------------- saving

EnhancedInventory::InventorySaveData EnhancedInventory::ToSaveData() const {
    InventorySaveData data;
    data.items.reserve(items.size());
    for (const auto& s : items)
        data.items.push_back({s->id, s->quantity});
    return data;
}

void EnhancedInventory::SaveInventory() {
    if (!loaded_) {
        // Saving now would replace the stored inventory with an empty one.
        if (!warnedNotLoaded_) {
            warnedNotLoaded_ = true;
            Debug::LogWarning(
                "EnhancedInventory: "
                "背包未加载（创建时没有道具数据库），不保存，已存的背包保持不变");
        }
        return;
    }
    const std::string json = ToJson();
    // Text exactly at the threshold still goes to Prefs.
    if (json.size() > fileStorageThreshold) {
        Debug::Log("背包数据过大，切换到文件存储模式");
        if (engine::FileResult r = SaveToFile(json); !r) {
            Debug::LogError("保存背包数据失败: " + r.error);
            TryBackupSave();  // the storage mode stays where the last good copy is
            return;
        }
        // Set only after the write succeeded, because LoadInventory uses this flag to decide
        // whether to look at the files.
        Prefs::SetInt(kStorageModeKey, 1);
        return;
    }
    // A list that has shrunk returns to Prefs. An older, larger file may stay on disk, but mode 0
    // keeps LoadInventory from reading it.
    Prefs::SetString(kInventoryKey, json);
    Prefs::SetInt(kStorageModeKey, 0);
}

std::string EnhancedInventory::GetInventoryFilePath() {
    return FileSystem::DataPath("SaveData/inventory.dat");
}

engine::FileResult EnhancedInventory::SaveToFile(const std::string& json) {
    const std::string path = GetInventoryFilePath();
    // Each step below runs only if the one before succeeded, so a failed folder or backup copy
    // leaves the main file untouched. If the final write fails, the backup made just before still
    // holds the previous list.
    engine::FileResult r;
    if (path.empty()) {
        r = engine::FileResult::Fail("the game has no data folder");
    } else {
        r = FileSystem::CreateDirectory(FileSystem::DataPath("SaveData"));
    }
    // The previous file becomes the backup copy, unless it is unreadable: a damaged main file
    // must not replace a good backup.
    if (r && FileSystem::FileExists(path)) {
        std::string previous;
        if (FileSystem::ReadAllText(path, previous) && ReadInventoryJson(previous)) {
            r = FileSystem::Copy(path, path + ".backup");
        }
    }
    if (r) r = FileSystem::WriteAllText(path, json);
    if (!r) {
        Debug::LogError("保存到文件失败: " + r.error);
        return r;
    }
    Debug::Log("背包数据已保存到文件: " + path);
    return r;
}

void EnhancedInventory::TryBackupSave() {
    // Uses a separate text format under its own key, which LoadInventory turns to after the other
    // copies have failed.
    Prefs::SetString(kBackupKey, WriteFallbackText(ToSaveData()));
    Debug::Log("已创建简化备份");
}

// ---------------------------------------------------------------- loading

std::string EnhancedInventory::ReadFile(const std::string& path, bool quiet) {
    std::string text;
    if (engine::FileResult r = FileSystem::ReadAllText(path, text); !r) {
        if (!quiet) Debug::LogWarning("从文件加载失败: " + r.error);
        // A failed read looks like an empty file to the caller.
        return {};
    }
    return text;
}

std::string EnhancedInventory::LoadFromFile() {
    const std::string path = GetInventoryFilePath();
    // The backup is chosen only when the main file is missing, not when it is unreadable; the text
    // is returned without being parsed.
    if (FileSystem::FileExists(path)) {
        Debug::Log("从文件加载背包数据: " + path);
        return ReadFile(path, false);
    }
    if (FileSystem::FileExists(path + ".backup")) {
        Debug::Log("主文件不存在，从备份文件加载");
        return ReadFile(path + ".backup", false);
    }
    return {};
}

// Returns false for a missing or unreadable copy and leaves the current list alone, so the caller
// can try the next source. Invalid entries inside a readable copy are skipped and do not make it
// fail.
bool EnhancedInventory::TryLoadCopy(Source source) {
    std::string text;
    const char* what = "";
    const std::string path = GetInventoryFilePath();
    switch (source) {
        case Source::MainFile:
            what = "inventory.dat";
            if (!FileSystem::FileExists(path)) return false;
            Debug::Log("从文件加载背包数据: " + path);
            text = ReadFile(path, false);
            break;
        case Source::BackupFile:
            what = "inventory.dat.backup";
            if (!FileSystem::FileExists(path + ".backup")) return false;
            Debug::Log("从备份文件加载背包数据: " + path + ".backup");
            text = ReadFile(path + ".backup", false);
            break;
        case Source::Key:
            what = "EnhancedInventory";
            if (!Prefs::HasKey(kInventoryKey)) return false;
            text = Prefs::GetString(kInventoryKey, "");
            break;
    }
    int skipped = 0;
    std::string error;
    auto data = ReadInventoryJson(text, &skipped, &error);
    if (!data) {
        Debug::LogWarning(fmt::format("加载背包数据失败: {0}: {1}", what, error));
        return false;
    }
    if (skipped > 0) {
        Debug::LogWarning(
            fmt::format("加载背包数据: {0} 中有 {1} 个无效条目已跳过", what, skipped));
    }
    // Restored before the event, so listeners see the loaded stacks.
    Restore(*data);
    Debug::Log(fmt::format("成功加载 {0} 个道具", items.size()));
    OnInventoryChanged.Raise();
    return true;
}

// Replaces the list with one stack per valid entry, in saved order, without merging entries of the
// same id.
void EnhancedInventory::Restore(const InventorySaveData& data) {
    items.clear();
    ItemManager* db = ItemManager::Instance.get();
    if (!db) return;
    for (const ItemSaveData& e : data.items) {
        auto t = db->GetItemTemplate(e.id);
        if (!t) {
            Debug::LogWarning(fmt::format("加载道具失败: ID {0} 不存在", e.id));
            continue;
        }
        if (e.quantity <= 0) {
            Debug::LogWarning(
                fmt::format("加载道具: ID {0} 的数量 {1} 无效，已跳过", e.id, e.quantity));
            continue;
        }
        auto stack = t->Clone();
        stack->quantity = e.quantity;
        // The same limit as in AddItem, so a saved 120 of an item with maxStack 99 comes back as
        // 99, and an unstackable one as 1.
        const int cap = stack->isStackable ? std::max(1, stack->maxStack) : 1;
        if (stack->quantity > cap) {
            Debug::LogWarning(fmt::format("加载道具: ID {0} 的数量 {1} 超过堆叠上限，按 {2} 载入",
                                          e.id, e.quantity, cap));
            stack->quantity = cap;
        }
        items.push_back(std::move(stack));
    }
}

void EnhancedInventory::LoadInventory() {
    if (!ItemManager::Instance) {
        // Nothing resolves without templates; keep whatever is stored for a later run.
        loaded_ = false;
        items.clear();
        Debug::LogWarning("EnhancedInventory: 没有道具数据库，背包未加载");
        return;
    }
    // Has to be true before the starter items are given, since AddItem saves through
    // SaveInventory, which refuses while it is false.
    loaded_ = true;
    // Every stored copy in turn, newest first; an unreadable one gives way to the next.
    if (Prefs::GetInt(kStorageModeKey, 0) == 1) {
        if (TryLoadCopy(Source::MainFile) || TryLoadCopy(Source::BackupFile) ||
            TryLoadCopy(Source::Key)) {
            return;
        }
    } else if (TryLoadCopy(Source::Key)) {
        return;
    }
    if (TryLoadFromBackup()) {
        Debug::Log("已从备份恢复背包数据");
        return;
    }
    GiveStarterItems();
}

bool EnhancedInventory::TryLoadFromBackup() {
    const std::string text = Prefs::GetString(kBackupKey, "");
    if (text.empty()) return false;
    int skipped = 0;
    const InventorySaveData data = ReadFallbackText(text, &skipped);
    if (skipped > 0) {
        Debug::LogWarning(fmt::format("从备份恢复: {0} 个无效条目已跳过", skipped));
    }
    Restore(data);
    OnInventoryChanged.Raise();
    // A backup that yields no stacks counts as a failure and leads to starter items, whereas
    // TryLoadCopy accepts any readable copy, even one that restores nothing.
    return !items.empty();
}

void EnhancedInventory::GiveStarterItems() {
    if (!ItemManager::Instance) return;
    // Each call raises its own events and saves. An id without a template adds nothing and does
    // not stop the others.
    AddItem(1001, 2);
    AddItem(1011, 1);
    AddItem(1021, 2);
    Debug::Log("已给予新手道具");
    ShowStarterItemsDialog();
}

void EnhancedInventory::ShowStarterItemsDialog() {
    Debug::Log("EnhancedInventory: 准备显示新手道具对话框");
    StartSceneUI* menu = StartSceneUI::main.get();
    // Without a start menu only the dialog is lost; the items are already in the bag.
    if (!menu) {
        Debug::Log("EnhancedInventory: 开始菜单不存在，不显示新手道具对话框");
        return;
    }
    // This local list hides the member of the same name and holds templates for display, not the
    // player's stacks. Its ids have to match those in GiveStarterItems.
    std::vector<std::shared_ptr<const GameItem>> items;
    if (ItemManager* database = ItemManager::Instance.get()) {
        for (int id : {1001, 1011, 1021}) {
            if (auto item = database->GetItemTemplate(id)) items.push_back(item);
        }
    }
    if (AudioManager* audio = AudioManager::main.get()) audio->PlaySound("ItemGet");
    menu->ShowStarterItemsDialog(items);
}

// ---------------------------------------------------------------- new marks

void EnhancedInventory::MarkAsNewItem(int itemId) {
    const std::string key = NewItemKey(itemId);
    // Tests that the key exists, not its value: an id already viewed holds 0 and is not marked new
    // when more of it arrives.
    if (Prefs::HasKey(key)) return;
    Prefs::SetInt(key, 1);
    Debug::Log(fmt::format("道具 {0} 标记为新道具", itemId));
}

void EnhancedInventory::MarkItemAsViewed(int itemId) {
    // Stores 0 instead of deleting the key, since a missing key means the id was never marked.
    Prefs::SetInt(NewItemKey(itemId), 0);
}

bool EnhancedInventory::IsNewItem(int itemId) const {
    return Prefs::GetInt(NewItemKey(itemId), 0) == 1;
}

int EnhancedInventory::GetNewItemCount() const {
    int n = 0;
    for (const auto& s : items) {
        // Counts stacks, so a new id spread over two stacks adds 2.
        if (IsNewItem(s->id)) ++n;
    }
    return n;
}

void EnhancedInventory::ClearAllNewItemMarks() {
    // Reaches only ids in the bag now; an item that has left it keeps its mark.
    for (const auto& s : items)
        MarkItemAsViewed(s->id);
    Debug::Log("已清除所有新道具标记");
}

// ---------------------------------------------------------------- diagnostics

int EnhancedInventory::GetStorageSize() const {
    // Measures the list as it is now, serialized as SaveInventory would write it, not what is
    // currently stored.
    return static_cast<int>(ToJson().size());
}

std::string EnhancedInventory::GetStorageInfo() const {
    const int bytes = GetStorageSize();
    const bool fileMode = Prefs::GetInt(kStorageModeKey, 0) == 1;
    // The item count is a number of stacks, which is why argument 3 serves for both the count and
    // the slots in use. Dividing by 1024.0 keeps the fraction: 1536 bytes show as 1.50 KB.
    return fmt::format(
        "存储模式: {0}\n数据大小: {1} 字节 ({2:.2f} KB)\n道具数量: {3}\n槽位使用: {3}/{4}",
        fileMode ? "文件存储" : "Prefs", bytes, bytes / 1024.0, items.size(), CurrentSlots());
}

// Removes the stored lists, both files and the mode flag, but leaves the slot count, new marks and
// collected count.
void EnhancedInventory::ClearAllStorageData() {
    Prefs::DeleteKey(kInventoryKey);
    Prefs::DeleteKey(kBackupKey);
    Prefs::DeleteKey(kStorageModeKey);
    const std::string path = GetInventoryFilePath();
    for (const std::string& p : {path, path + ".backup"}) {
        if (p.empty() || !FileSystem::FileExists(p)) continue;
        if (engine::FileResult r = FileSystem::Delete(p); !r) {
            Debug::LogWarning("清理文件失败: " + r.error);
        }
    }
    // Emptied without a save, so the keys just deleted are not written back here; the next
    // SaveInventory stores whatever the list holds then.
    items.clear();
    OnInventoryChanged.Raise();
    Debug::Log("已清理所有存储数据");
}

}  // namespace game
