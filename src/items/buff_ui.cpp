/*
 * Draws the running boosts in three independent ways, all taking their times from SaveStore.
 * BuffUIManager keeps one BuffItemUI per boost and adds, updates or removes it as the store
 * changes; BuffManager also calls it directly so that changes show at once. BuffDisplayUI instead
 * discards its entries and builds them again on each refresh, while ItemEffectIndicatorUI switches
 * fixed icons and timers on and off. BuffUIManager must find its container and template through
 * Initialize before it can show anything, and it does so again after each scene load. The
 * refreshes are throttled by game time, but each entry updates itself every frame.
 */
#include "items/buff_ui.h"

#include <fmt/format.h>

#include <cmath>

#include "core/save_store.h"
#include "items/item_manager.h"
#include "items/item_screen_helpers.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/math.h"
#include "platform/number_text.h"
#include "platform/resources.h"
#include "platform/scene_manager.h"
#include "platform/time.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace game {

using engine::Debug;
using engine::Mathf;
using item_screens::SetText;
using item_screens::SetVisible;

// ---------------------------------------------------------------- BuffItemUI

void BuffItemUI::Awake() {
    engine::Transform* t = transform();
    // Child lookups fill only references that are still empty, so anything assigned beforehand is
    // kept. A child that is not found leaves its reference empty, and the display code skips that
    // part.
    if (!buffIcon) {
        if (engine::Transform* icon = t->Find("Icon"))
            buffIcon = icon->gameObject()->GetComponent<engine::Image>();
    }
    if (!timeText) {
        if (engine::Transform* text = t->Find("Text"))
            timeText = text->gameObject()->GetComponent<engine::Text>();
    }
    if (!buffName) {
        for (engine::Text* label : gameObject()->GetComponentsInChildren<engine::Text>()) {
            // The time label was resolved above and is passed over, so it cannot also be taken as
            // the name label.
            if (label == timeText.get()) continue;
            if (label->gameObject()->name().find("Name") != std::string::npos) {
                buffName = label;
                break;
            }
        }
    }
}

void BuffItemUI::Begin(const std::string& name, float remaining) {
    buffNameStr = name;
    // The starting time becomes the full length of the bar, so a new entry begins at a fill of 1.
    totalTime = remaining;
    remainingTime = remaining;
    SetText(buffName, name);
    UpdateDisplay();
}

void BuffItemUI::Setup(ItemEffectType type, const std::string& name, const std::string& description,
                       float remaining) {
    // Setting a type other than None makes Update follow the store; the other two overloads leave
    // effectType as it is, which by default means a plain countdown.
    effectType = type;
    buffDescription = description;
    Begin(name, remaining);
}

void BuffItemUI::Setup(const std::string& name, const std::string& description, float remaining) {
    buffDescription = description;
    Begin(name, remaining);
}

void BuffItemUI::Setup(const std::shared_ptr<engine::Sprite>& icon, const std::string& name,
                       float remaining) {
    // A null icon keeps the sprite the image already has.
    if (engine::Image* image = buffIcon.get(); image && icon) image->sprite = icon;
    Begin(name, remaining);
}

void BuffItemUI::UpdateDisplay() {
    if (engine::Text* t = timeText.get()) {
        // Saturates for an expiry far ahead.
        const int second = Mathf::FloorToInt(remainingTime);
        if (second != shownSecond_) {
            shownSecond_ = second;
            t->text = std::to_string(second);
        }
    }
    // The check on totalTime prevents a division by zero. With 15 of 60 seconds left the fill is
    // 0.25.
    if (engine::Image* bar = timeProgressBar.get(); bar && totalTime > 0.0f)
        bar->SetFillAmount(remainingTime / totalTime);
}

void BuffItemUI::Update() {
    if (effectType != ItemEffectType::None) {
        remainingTime = SaveStore::GetItemEffectRemainingTime(effectType);
        // Raises the total when the stored time grows, keeping the fill at 1 or below: a total of
        // 60 with the boost extended to 90 becomes 90 of 90, a full bar.
        totalTime = std::max(totalTime, remainingTime);
    } else if (remainingTime > 0.0f) {
        remainingTime -= engine::Time::deltaTime();
    }
    UpdateDisplay();
    DestroyWhenDone();
}

void BuffItemUI::UpdateRemainingTime(float remaining) {
    totalTime = std::max(totalTime, remaining);
    remainingTime = remaining;
    UpdateDisplay();
    DestroyWhenDone();
}

void BuffItemUI::DestroyWhenDone() {
    // Both Update and UpdateRemainingTime end here, so the mark is checked to avoid destroying the
    // object twice. The negated comparison also counts a NaN time as finished.
    if (!(remainingTime > 0.0f) && !gameObject()->isMarkedForDestroy())
        engine::Destroy(gameObject());
}

// ---------------------------------------------------------------- BuffUIManager

void BuffUIManager::EnsureInstance() {
    // Lets AddBuff be called without a manager placed in the scene; an existing instance is
    // reused.
    if (Instance) return;
    engine::GameObject* go = engine::GameObject::Create("BuffUIManager");
    Instance = go->AddComponent<BuffUIManager>();
}

void BuffUIManager::Awake() {
    if (BuffUIManager* first = Instance.get(); first && first != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    // Set only on the surviving instance. A duplicate never subscribes to scene loads, and Start
    // and Update do nothing on it.
    primary_ = true;
    sceneLoaded_ = engine::SceneManager::sceneLoaded().Subscribe(
        [this](const std::string&) { OnSceneLoaded(); });
}

void BuffUIManager::Start() {
    if (primary_) Initialize();
}

void BuffUIManager::Update() {
    if (!primary_ || !IsGameScene()) return;
    const float now = engine::Time::time();
    // With the default interval of 0.5, a refresh at 10.0 means a frame at 10.4 is skipped and one
    // at 10.5 refreshes again.
    if (now - lastRefreshTime < refreshInterval) return;
    RefreshBuffs();
    lastRefreshTime = now;
}

void BuffUIManager::OnDestroy() {
    // A duplicate being destroyed must not clear the reference to the surviving instance. For the
    // survivor, dropping the subscription matters because its callback captures this.
    if (Instance.get() != this) return;
    sceneLoaded_.Reset();
    Instance = engine::Ref<BuffUIManager>();
}

void BuffUIManager::OnSceneLoaded() {
    // Entries and cached references belong to the previous scene, and the template may have been a
    // child of the old container, so all are dropped. RefreshBuffs does nothing until Initialize
    // succeeds, either from the delayed call here or from an AddBuff that arrives sooner.
    ClearAllBuffs();
    isInitialized = false;
    buffsContainer = engine::Ref<engine::Transform>();
    buffPrefab = engine::Ref<engine::GameObject>();
    Invoke(&BuffUIManager::Initialize, 0.1f);
}

bool BuffUIManager::IsGameScene() {
    return item_screens::InGameScene();
}

void BuffUIManager::Initialize() {
    // Each early return leaves isInitialized false, so the next AddBuff tries again. A container
    // found before a failed template search is kept for that retry.
    if (!IsGameScene()) return;
    if (!buffsContainer) {
        engine::GameObject* grid = engine::GameObject::Find(kContainerName);
        if (!grid) {
            Debug::LogWarning(std::string("BuffUIManager: 找不到容器 \"") + kContainerName + "\"");
            return;
        }
        buffsContainer = grid->transform();
    }
    if (!buffPrefab) {
        // The resource template is preferred. Failing that, the container's first child serves,
        // provided it carries a BuffItemUI.
        if (engine::GameObject* prefab =
                engine::Resources::Load<engine::GameObject>(kTemplatePath)) {
            buffPrefab = prefab;
        } else if (engine::Transform* c = buffsContainer.get();
                   c->childCount() > 0 &&
                   c->GetChild(0)->gameObject()->GetComponent<BuffItemUI>()) {
            buffPrefab = c->GetChild(0)->gameObject();
        }
    }
    if (!buffPrefab) {
        Debug::LogWarning(std::string("BuffUIManager: 找不到Buff预制体 ") + kTemplatePath);
        return;
    }
    isInitialized = true;
    Debug::Log("BuffUIManager: 初始化完成");
}

void BuffUIManager::RefreshBuffs() {
    if (!isInitialized || !buffsContainer) return;
    // Brings the row in line with the store: active and shown updates the time, active but missing
    // adds an entry, and inactive but shown removes it.
    for (ItemEffectType type : kDisplayedBoosts) {
        if (SaveStore::IsItemEffectActive(type)) {
            if (activeBuffs.count(type) > 0) {
                UpdateBuffTime(type);
            } else {
                // A duration of zero makes AddBuff read the time left from the store.
                AddBuff(type, 0.0f);
            }
        } else if (activeBuffs.count(type) > 0) {
            RemoveBuff(type);
        }
    }
}

void BuffUIManager::AddBuff(ItemEffectType effectType, float duration) {
    EnsureInstance();
    if (!isInitialized) {
        Initialize();
        if (!isInitialized) return;
    }
    engine::Transform* container = buffsContainer.get();
    const engine::GameObject* prefab = buffPrefab.get();
    if (!container || !prefab) return;
    // Replaces rather than updates, so a renewed boost gets a fresh entry whose bar starts full.
    // The old entry goes even if no time turns out to be left and nothing takes its place.
    if (activeBuffs.count(effectType) > 0) RemoveBuff(effectType);
    if (!(duration > 0.0f)) duration = SaveStore::GetItemEffectRemainingTime(effectType);
    if (!(duration > 0.0f)) return;
    engine::GameObject* entry = engine::Instantiate(prefab, container);
    // Shown explicitly, so the entry does not depend on whether the template itself is visible.
    SetVisible(entry, true);
    auto* ui = entry->GetComponent<BuffItemUI>();
    if (!ui) {
        Debug::LogError("BuffUIManager: Buff预制体缺少BuffItemUI组件");
        engine::Destroy(entry);
        return;
    }
    ui->Setup(effectType, GetBuffName(effectType), GetBuffDescription(effectType), duration);
    // Without an icon the entry keeps the template's own sprite.
    if (auto icon = GetBuffIcon(effectType); icon && ui->buffIcon) ui->buffIcon->sprite = icon;
    activeBuffs[effectType] = ui;
}

void BuffUIManager::UpdateBuffTime(ItemEffectType effectType) {
    auto it = activeBuffs.find(effectType);
    if (it == activeBuffs.end()) return;
    // The entry may have removed itself at zero while its map slot remains, so the reference is
    // checked before use.
    if (BuffItemUI* entry = it->second.get())
        entry->UpdateRemainingTime(SaveStore::GetItemEffectRemainingTime(effectType));
}

void BuffUIManager::RemoveBuff(ItemEffectType effectType) {
    auto it = activeBuffs.find(effectType);
    if (it == activeBuffs.end()) return;
    // The slot is erased even when the entry has already gone, which lets a later AddBuff start
    // clean.
    if (BuffItemUI* entry = it->second.get()) item_screens::Discard(entry->gameObject());
    activeBuffs.erase(it);
}

void BuffUIManager::ClearAllBuffs() {
    for (auto& [type, entry] : activeBuffs) {
        if (BuffItemUI* e = entry.get()) item_screens::Discard(e->gameObject());
    }
    activeBuffs.clear();
}

int BuffUIManager::GetBuffItemId(ItemEffectType effectType) const {
    auto it = effectTypeToItemId.find(effectType);
    // Zero means the type has no item; GetBuffIcon relies on this to stop early.
    return it == effectTypeToItemId.end() ? 0 : it->second;
}

std::shared_ptr<engine::Sprite> BuffUIManager::GetBuffIcon(ItemEffectType effectType) const {
    const int id = GetBuffItemId(effectType);
    const ItemManager* db = ItemManager::Instance.get();
    // The icon is borrowed from the item that stands for the boost, for example item 2004 for
    // BoostSpeed. An unmapped type, a missing item manager or an unknown id gives null.
    if (id == 0 || !db || !db->ItemExists(id)) return nullptr;
    auto item = db->GetItemTemplate(id);
    return item ? item->icon : nullptr;
}

std::string BuffUIManager::GetBuffName(ItemEffectType effectType) {
    // Labels for both entry-based displays. They are held here, separately from the names
    // BuffManager takes from GameItem, so a changed name has to be considered in both places.
    switch (effectType) {
        case ItemEffectType::BoostExpMultiplier:
            return "双倍经验";
        case ItemEffectType::BoostCoinMultiplier:
            return "双倍金币";
        case ItemEffectType::BoostSpeed:
            return "速度加成";
        case ItemEffectType::BoostAttack:
            return "攻击加成";
        default:
            return "未知Buff";
    }
}

std::string BuffUIManager::GetBuffDescription(ItemEffectType effectType) {
    return GameItem::GetBuffDescription(effectType);
}

// ---------------------------------------------------------------- BuffDisplayUI

void BuffDisplayUI::Awake() {
    // Unlike BuffUIManager, the newest instance takes over and the earlier one is not destroyed.
    Instance = this;
}

void BuffDisplayUI::Start() {
    if (autoCreateUI) AutoCreateUI();
}

void BuffDisplayUI::Update() {
    const float now = engine::Time::time();
    if (now - lastUpdateTime < updateInterval) return;
    RefreshBuffs();
    lastUpdateTime = now;
}

void BuffDisplayUI::AutoCreateUI() {
    using engine::Vector2;
    // A container that is already assigned is used as it is, and no panel is built.
    if (buffsContainer) return;
    engine::GameObject* panel = CreatePanel("BuffPanel", Vector2(300, 100), Vector2(0, 0));
    engine::GameObject* container =
        CreateContainer("BuffsContainer", Vector2(250, 80), Vector2(0, 0), panel->transform());
    buffsContainer = container->transform();
    auto* row = container->AddComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 5;
    row->childAlignment = engine::TextAnchor::MiddleCenter;
    // The layout group positions the entries but leaves their sizes alone, and with expansion off
    // they sit together in the centre, 5 units apart.
    row->childControlWidth = row->childControlHeight = false;
    row->childForceExpandWidth = row->childForceExpandHeight = false;
    SetVisible(panel, true);
}

void BuffDisplayUI::RefreshBuffs() {
    if (!buffsContainer) return;
    // Old entries must go first, because the loop below creates a new one for every active boost
    // without checking for an existing entry.
    ClearBuffItems();
    for (ItemEffectType type : kDisplayedBoosts)
        CheckAndAddBuff(type, BuffUIManager::GetBuffName(type),
                        BuffUIManager::GetBuffDescription(type));
}

void BuffDisplayUI::ClearBuffItems() {
    for (const auto& entry : buffItems) {
        if (BuffItemUI* e = entry.get()) item_screens::Discard(e->gameObject());
    }
    buffItems.clear();
}

void BuffDisplayUI::CheckAndAddBuff(ItemEffectType effectType, const std::string& buffName,
                                    const std::string& buffDescription) {
    if (!SaveStore::IsItemEffectActive(effectType)) return;
    const float remaining = SaveStore::GetItemEffectRemainingTime(effectType);
    // A boost may count as active yet have no time left; an entry made then would destroy itself
    // on its first update.
    if (remaining > 0.0f) CreateBuffItem(effectType, buffName, buffDescription, remaining);
}

void BuffDisplayUI::CreateBuffItem(ItemEffectType effectType, const std::string& buffName,
                                   const std::string& buffDescription, float remainingTime) {
    const engine::GameObject* prefab = buffItemPrefab.get();
    engine::Transform* container = buffsContainer.get();
    if (!prefab || !container) {
        Debug::LogWarning("BuffDisplayUI: buffItemPrefab或buffsContainer为空");
        return;
    }
    SetVisible(container->gameObject(), true);
    engine::GameObject* entry = engine::Instantiate(prefab, container);
    SetVisible(entry, true);
    if (auto* rt = entry->GetComponent<engine::RectTransform>()) {
        // Clears any scale or offset the clone took from its template, leaving the final placement
        // to the container.
        entry->transform()->SetLocalScale(engine::Vector3(1, 1, 1));
        entry->transform()->SetLocalPosition(engine::Vector3::zero);
        rt->SetAnchoredPosition(engine::Vector2(0, 0));
    }
    // The search includes inactive parents, since a hidden canvas is exactly the case handled
    // here: it is switched on so the new entry can be seen.
    if (auto* canvas = entry->GetComponentInParent<engine::Canvas>(true);
        canvas && !canvas->gameObject()->activeInHierarchy())
        canvas->gameObject()->SetActive(true);
    auto* ui = entry->GetComponent<BuffItemUI>();
    if (!ui) {
        Debug::LogWarning("BuffItemUI组件未找到，销毁克隆的对象: " + entry->name());
        engine::Destroy(entry);
        return;
    }
    ui->Setup(effectType, buffName, buffDescription, remainingTime);
    // Recorded so that the next ClearBuffItems can discard it. Clones without the component were
    // destroyed above and never reach the list.
    buffItems.emplace_back(ui);
    Debug::Log(fmt::format("Buff条目创建成功: {0}, 剩余时间: {1}秒", buffName,
                           engine::FloatText(remainingTime)));
}

// ---------------------------------------------------------------- ItemEffectIndicatorUI

void ItemEffectIndicatorUI::Awake() {
    Instance = this;
}

void ItemEffectIndicatorUI::Update() {
    const float now = engine::Time::time();
    if (now - lastUpdateTime < updateInterval) return;
    RefreshEffects();
    lastUpdateTime = now;
}

void ItemEffectIndicatorUI::RefreshEffects() {
    UpdateEffect(ItemEffectType::BoostExpMultiplier, expBoostIcon, expBoostTimeText);
    UpdateEffect(ItemEffectType::BoostCoinMultiplier, coinBoostIcon, coinBoostTimeText);
    UpdateEffect(ItemEffectType::BoostSpeed, speedBoostIcon, speedBoostTimeText);
    UpdateEffect(ItemEffectType::BoostAttack, attackBoostIcon, attackBoostTimeText);
}

void ItemEffectIndicatorUI::UpdateEffect(ItemEffectType effectType,
                                         const engine::Ref<engine::GameObject>& icon,
                                         const engine::Ref<engine::Text>& timeText) {
    const bool active = SaveStore::IsItemEffectActive(effectType);
    // The icon is switched before the label is checked, so an indicator without a timer text still
    // works.
    SetVisible(icon, active);
    engine::Text* text = timeText.get();
    if (!text) return;
    if (!active) {
        SetVisible(text, false);
        return;
    }
    SetText(text, TimerText(SaveStore::GetItemEffectRemainingTime(effectType)));
    SetVisible(text, true);
}

std::string ItemEffectIndicatorUI::TimerText(float remaining) {
    const int minutes = Mathf::FloorToInt(remaining / 60.0f);
    // The remainder after whole minutes: 125.7 seconds gives 2 minutes and 5.7 seconds, shown as
    // "02:05". Minutes are not wrapped into hours, so 6000 seconds reads "100:00".
    const int seconds = Mathf::FloorToInt(std::fmod(remaining, 60.0f));
    return fmt::format("{0:02}:{1:02}", minutes, seconds);
}

}  // namespace game
