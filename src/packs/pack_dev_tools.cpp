/*
 * Shows the state of the packs on screen and lets a developer trigger pack events from the
 * keyboard. The info panel follows the player's own pack, the list panel builds one row for each
 * active pack, and the tester calls into the spawn, breeding, ageing and hierarchy systems or logs
 * their figures. Both panels poll on a timer and only while shown. The list and the tester read
 * the packs from PackManager::Instance, and since a system may be absent, its instance is tested
 * before use.
 */
#include "packs/pack_dev_tools.h"

#include <fmt/format.h>

#include "core/animal_stats.h"
#include "creatures/spawn_manager.h"
#include "items/item_screen_helpers.h"
#include "packs/ageing_system.h"
#include "packs/breeding_system.h"
#include "packs/hierarchy_system.h"
#include "packs/pack_manager.h"
#include "packs/territory_system.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/time.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace game {

namespace {

// The parentheses are needed: braces would choose the initializer list and give the two characters
// with codes 36 and '=' instead of 36 equals signs.
const std::string kClosingLine(36, '=');

using item_screens::SetText;

// Fill amounts run from 0 to 1, so callers divide their 0 to 100 values first. A bar that is not
// assigned is skipped, which lets a panel do without some of its widgets.
void SetFill(const engine::Ref<engine::Image>& bar, float value) {
    if (engine::Image* b = bar.get()) b->SetFillAmount(value);
}

std::string VectorText(const engine::Vector3& v) {
    return fmt::format("({:.2f}, {:.2f}, {:.2f})", v.x, v.y, v.z);
}

void ShowRoot(const engine::Ref<engine::GameObject>& root, bool show) {
    if (engine::GameObject* r = root.get()) r->SetActive(show);
}

}  // namespace

// ---------------------------------------------------------------- pack info

void PackInfoUI::Start() {
    // Brings the root in line with showUI, whatever active state it was saved with.
    ShowRoot(uiRoot, showUI);
}

void PackInfoUI::Update() {
    // The key is read before the showUI test; the other way round, a hidden panel could never be
    // opened again.
    if (engine::Input::GetKeyDown(toggleKey)) ToggleUI();
    if (!showUI) return;
    const float now = engine::Time::time();
    // The stamp is the current time, not the old stamp plus the interval, so time spent hidden is
    // not caught up with a burst of refreshes. With an interval of 1 and a refresh at 10.2, the
    // next one comes on the first frame at or after 11.2.
    if (now - lastUpdateTime >= updateInterval) {
        lastUpdateTime = now;
        UpdateUI();
    }
}

// Does not refresh by itself. Update goes on to its timer in the same frame, so a panel that opens
// after being hidden for at least one interval is filled at once.
void PackInfoUI::ToggleUI() {
    showUI = !showUI;
    ShowRoot(uiRoot, showUI);
}

// Tries the tagged object first because the fallback walks every AnimalStats in the scene. A
// tagged object without stats of its own also falls through to that scan. Null means there is no
// player creature at the moment.
AnimalStats* PackInfoUI::FindPlayerAnimal() {
    if (engine::GameObject* tagged = engine::GameObject::FindWithTag("Player")) {
        if (AnimalStats* s = tagged->GetComponent<AnimalStats>()) return s;
    }
    for (AnimalStats* s : engine::FindObjectsOfType<AnimalStats>()) {
        if (s->AnimalStateType == AnimalStateType::Player) return s;
    }
    return nullptr;
}

std::shared_ptr<PackData> PackInfoUI::GetPlayerPack() {
    AnimalStats* player = FindPlayerAnimal();
    // The registry is only tested for presence here; the pack itself comes from the player's
    // stats.
    if (!player || !PackManager::Instance) return nullptr;
    return player->GetPack();
}

std::shared_ptr<PackMember> PackInfoUI::GetPlayerPackMember() {
    AnimalStats* player = FindPlayerAnimal();
    return player ? player->packMember : nullptr;
}

void PackInfoUI::UpdateUI() {
    currentPack = GetPlayerPack();
    currentMember = GetPlayerPackMember();
    // DisplayPackInfo dereferences both pointers without a test, so it may run only when both are
    // set. The two fields also keep the records shown alive until the next refresh.
    if (currentPack && currentMember) {
        DisplayPackInfo();
    } else {
        DisplayNoPack();
    }
}

void PackInfoUI::DisplayPackInfo() {
    SetText(packNameText, currentPack->packName);
    // The second number is the raw list size, which still counts dead records until they are
    // removed: five entries with one dead read 4/5.
    SetText(memberCountText,
            fmt::format("成员: {}/{}", currentPack->GetAliveCount(), currentPack->members.size()));
    SetFill(cohesionBar, currentPack->cohesion / 100.0f);
    if (engine::Text* t = roleText.get()) {
        t->text = "角色: " + GetRoleName(currentMember->role);
        // The colour is written on each refresh, so a member that loses the alpha role goes back
        // to white.
        t->color = currentMember->role == PackRole::Alpha
                       ? engine::Color(1.0f, 0.92156863f, 0.015686275f, 1.0f)
                       : engine::Color::white;
    }
    SetFill(loyaltyBar, currentMember->loyalty / 100.0f);
    SetText(ageStageText, "年龄: " + GetAgeStageLocalName(currentMember->ageStage));
}

void PackInfoUI::DisplayNoPack() {
    SetText(packNameText, "独行动物");
    SetText(memberCountText, "成员: 0");
    SetFill(cohesionBar, 0.0f);
    SetText(roleText, "角色: 无");
    SetFill(loyaltyBar, 0.0f);
    SetText(ageStageText, "独立生存");
}

// These are the labels shown on screen; PackRoleName gives the English names of the same enum.
std::string PackInfoUI::GetRoleName(PackRole role) {
    switch (role) {
        case PackRole::Alpha:
            return "首领";
        case PackRole::Beta:
            return "副首领";
        case PackRole::Hunter:
            return "猎手";
        case PackRole::Guardian:
            return "守卫";
        case PackRole::Scout:
            return "侦察员";
        case PackRole::Juvenile:
            return "幼崽";
        case PackRole::Elder:
            return "长者";
        case PackRole::Mate:
        default:
            return "未知";
    }
}

std::string PackInfoUI::GetAgeStageLocalName(AgeStage stage) {
    switch (stage) {
        case AgeStage::Newborn:
            return "新生";
        case AgeStage::Juvenile:
            return "幼年";
        case AgeStage::Adult:
            return "成年";
        case AgeStage::Elder:
            return "年老";
        default:
            return "未知";
    }
}

// ---------------------------------------------------------------- pack list

void PackListUI::Start() {
    ShowRoot(uiRoot, showUI);
}

void PackListUI::Update() {
    if (engine::Input::GetKeyDown(toggleKey)) ToggleUI();
    if (!showUI) return;
    const float now = engine::Time::time();
    if (now - lastUpdateTime >= updateInterval) {
        lastUpdateTime = now;
        UpdatePackList();
    }
}

// Unlike the info panel, the list is rebuilt on opening, so it never shows rows from before it was
// hidden. Stamping the time stops Update, which goes on to its timer in the same frame, from
// rebuilding a second time.
void PackListUI::ToggleUI() {
    showUI = !showUI;
    ShowRoot(uiRoot, showUI);
    if (showUI) {
        lastUpdateTime = engine::Time::time();
        UpdatePackList();
    }
}

void PackListUI::ClearPackItems() {
    for (const auto& item : packItems) {
        // Destroys the whole row object, as destroying the component alone would leave its widgets
        // in the list. A row that is already gone gives null and is skipped.
        if (PackListItem* row = item.get()) engine::Destroy(row->gameObject());
    }
    packItems.clear();
}

void PackListUI::UpdatePackList() {
    const PackManager* registry = PackManager::Instance.get();
    // Without a registry the method leaves before clearing, so the last rows stay on screen.
    if (!registry) return;
    ClearPackItems();
    // Works on a copy of the list, which holds the packs and keeps the loop valid should
    // activePacks change while rows are built.
    const std::vector<std::shared_ptr<PackData>> packs = registry->activePacks;
    for (const auto& pack : packs)
        CreatePackItem(pack);
}

void PackListUI::CreatePackItem(const std::shared_ptr<PackData>& pack) {
    const PackListItem* prefab = packItemPrefab.get();
    engine::Transform* container = contentContainer.get();
    if (!prefab || !container) return;
    PackListItem* row = engine::Instantiate(prefab, container);
    // The prefab may be kept inactive as a template, so the new row is switched on explicitly.
    row->gameObject()->SetActive(true);
    row->SetPackData(pack);
    // ClearPackItems finds rows only through this list; one that is not recorded would stay on
    // screen after the next rebuild.
    packItems.emplace_back(row);
}

// Fills the widgets once. A row has no timer here, so later changes to the pack show up when the
// panel rebuilds its rows.
void PackListItem::SetPackData(std::shared_ptr<PackData> pack) {
    packData = std::move(pack);
    RefreshDisplay();
}

void PackListItem::RefreshDisplay() {
    if (!packData) return;
    SetText(packNameText, packData->packName);
    SetText(speciesText, packData->species);
    SetText(memberCountText,
            fmt::format("{} ({}成年)", packData->GetAliveCount(), packData->GetAdultCount()));
    const std::shared_ptr<PackMember>& leader = packData->leader;
    // IsAlive has already tested animalStats, so the name can be read through it. A leader that is
    // missing or dead shows the post as vacant.
    SetText(leaderNameText, leader && leader->IsAlive()
                                ? "首领: " + leader->animalStats->CreatureName
                                : std::string("首领: 空缺"));
    SetFill(cohesionBar, packData->cohesion / 100.0f);
}

// ---------------------------------------------------------------- tester

void PackSystemTester::Update() {
    // Separate tests instead of an else chain, so several keys pressed in one frame all act, in
    // this order.
    if (engine::Input::GetKeyDown(spawnPackKey)) SpawnTestPack();
    if (engine::Input::GetKeyDown(showStatsKey)) ShowAllStats();
    if (engine::Input::GetKeyDown(forceBreedKey)) ForceBreedFirstPack();
    if (engine::Input::GetKeyDown(forceGrowthKey)) ForceGrowthFirstJuvenile();
    if (engine::Input::GetKeyDown(forceChallengeKey)) ForceChallengeFirstPack();
    if (engine::Input::GetKeyDown(showTerritoryKey)) ShowTerritoryInfo();
}

void PackSystemTester::SpawnTestPack() {
    SpawnManager* spawner = SpawnManager::Instance.get();
    if (!spawner) {
        engine::Debug::LogError("[PackSystemTester] SpawnManager不存在!");
        return;
    }
    // The offset is added to the tester's own position, so moving this object moves the spawn
    // point.
    spawner->SpawnPack(testSpecies, transform()->position() + spawnOffset, testPackSize);
}

// Each system is looked up on its own, so one that is missing costs a warning and the others still
// report.
void PackSystemTester::ShowAllStats() {
    engine::Debug::Log("========== 族群系统统计 ==========");
    if (const PackManager* registry = PackManager::Instance.get()) {
        engine::Debug::Log(registry->GetPackStats());
    } else {
        engine::Debug::LogWarning("[PackSystemTester] PackManager不存在");
    }
    if (const BreedingSystem* breeding = BreedingSystem::Instance.get()) {
        engine::Debug::Log(breeding->GetBreedingStats());
    } else {
        engine::Debug::LogWarning("[PackSystemTester] BreedingSystem不存在");
    }
    if (const AgeingSystem* ageing = AgeingSystem::Instance.get()) {
        engine::Debug::Log(ageing->GetAgeingStats());
    } else {
        engine::Debug::LogWarning("[PackSystemTester] AgeingSystem不存在");
    }
    if (const TerritorySystem* territory = TerritorySystem::Instance.get()) {
        engine::Debug::Log(
            fmt::format("[TerritorySystem] 入侵事件: {}", territory->totalIntrusionEvents));
    } else {
        engine::Debug::LogWarning("[PackSystemTester] TerritorySystem不存在");
    }
    if (const HierarchySystem* hierarchy = HierarchySystem::Instance.get()) {
        engine::Debug::Log(fmt::format("[HierarchySystem] 挑战总数: {} | 成功: {}",
                                       hierarchy->totalChallenges,
                                       hierarchy->successfulChallenges));
    } else {
        engine::Debug::LogWarning("[PackSystemTester] HierarchySystem不存在");
    }
    engine::Debug::Log(kClosingLine);
}

void PackSystemTester::ForceBreedFirstPack() {
    PackManager* registry = PackManager::Instance.get();
    if (!registry || registry->activePacks.empty()) {
        engine::Debug::LogWarning("[PackSystemTester] 没有活跃族群");
        return;
    }
    // Zeroes the time kept on the pack; the members' own lastBreedingTime, which CanBreed reads,
    // is left alone.
    registry->activePacks.front()->lastBreedingTime = 0.0f;
    // The pass is put off by 0.1 through Invoke, and RunBreedingPass looks the system up again
    // because it may be gone by then.
    if (BreedingSystem::Instance) Invoke(&PackSystemTester::RunBreedingPass, 0.1f);
}

void PackSystemTester::RunBreedingPass() {
    if (BreedingSystem* breeding = BreedingSystem::Instance.get())
        breeding->CheckAllPacksForBreeding();
}

// Takes the first living member that is not an Elder, in pack order and then member order, so
// adults qualify as well as the young. One press ages one member.
void PackSystemTester::ForceGrowthFirstJuvenile() {
    PackManager* registry = PackManager::Instance.get();
    AgeingSystem* ageing = AgeingSystem::Instance.get();
    if (!registry || !ageing) {
        engine::Debug::LogWarning("[PackSystemTester] 系统未初始化");
        return;
    }
    for (const auto& pack : registry->activePacks) {
        for (const auto& m : pack->members) {
            if (m && m->IsAlive() && m->ageStage != AgeStage::Elder) {
                ageing->ForceGrowth(m);
                // Leaves both loops right after the call, so neither list is walked further once
                // ForceGrowth has run.
                return;
            }
        }
    }
    engine::Debug::LogWarning("[PackSystemTester] 没有找到可成长的成员");
}

void PackSystemTester::ForceChallengeFirstPack() {
    PackManager* registry = PackManager::Instance.get();
    if (!registry || registry->activePacks.empty()) {
        engine::Debug::LogWarning("[PackSystemTester] 没有活跃族群");
        return;
    }
    HierarchySystem* hierarchy = HierarchySystem::Instance.get();
    if (!hierarchy) {
        engine::Debug::LogWarning("[PackSystemTester] HierarchySystem不存在");
        return;
    }
    // The front of activePacks is the same pack that ForceBreedFirstPack picks, so both keys act
    // on one pack as long as the list keeps its order.
    hierarchy->ForceChallenge(registry->activePacks.front());
}

// Only reads and logs. With no active packs, the heading and the closing line appear with nothing
// between them.
void PackSystemTester::ShowTerritoryInfo() {
    const PackManager* registry = PackManager::Instance.get();
    if (!registry) {
        engine::Debug::LogWarning("[PackSystemTester] PackManager不存在");
        return;
    }
    engine::Debug::Log("========== 领地信息 ==========");
    for (const auto& pack : registry->activePacks) {
        engine::Debug::Log(pack->packName + ":");
        engine::Debug::Log("  领地中心: " + VectorText(pack->territoryCenter));
        engine::Debug::Log(fmt::format("  领地半径: {:.1f}m", pack->territoryRadius));
        engine::Debug::Log("  巢穴位置: " + VectorText(pack->nestPosition));
        engine::Debug::Log(fmt::format("  成员数量: {}", pack->GetAliveCount()));
    }
    engine::Debug::Log(kClosingLine);
}

}  // namespace game
