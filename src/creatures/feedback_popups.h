#pragma once

#include <memory>
#include <string>

#include "platform/assets.h"
#include "platform/game_object.h"
#include "platform/math.h"

namespace game {

class SpawnManager;

// The on-screen feedback the spawner shows: popup templates of "EffectPool" placed under the
// spawner's anchors, animated by their tweens and returned by their AutoDestroy. The spawner's
// popup methods forward here; its anchors, palette and kill-streak state are read and written
// on it. A missing pool, anchor or effect resource skips the popup with a warning.
class FeedbackPopups {
  public:
    FeedbackPopups() = delete;

    // Health change over a creature (under uiParent) or the player (under OtherUIPos): red
    // outline or text at 0 or less, green above.
    static void SpawnBloodUIEffect(SpawnManager& spawner, float health, engine::Transform* uiParent,
                                   bool isPlayer);
    // A hit: the positive amount in the damage colour.
    static void SpawnDamageNumber(SpawnManager& spawner, float damage, engine::Transform* uiParent,
                                  bool isPlayer);
    static void SpawnXPUIEffect(SpawnManager& spawner, float xp);
    static void SpawnMissionTipEffect(SpawnManager& spawner, int currentValue, int maxValue,
                                      const std::string& name,
                                      const std::shared_ptr<engine::Sprite>& icon);
    static void SpawnItemPickUpTipEffect(SpawnManager& spawner, const std::string& name,
                                         const std::shared_ptr<engine::Sprite>& icon, int num);
    static void SpawnItemUseTipEffect(SpawnManager& spawner, const std::string& message,
                                      const std::shared_ptr<engine::Sprite>& icon);
    static void SpawnItemDropTipEffect(SpawnManager& spawner, const std::string& message,
                                       const std::shared_ptr<engine::Sprite>& icon);
    // A fixed banner by template name ("DailyReward", "InventoryFull", "ItemDrop",
    // "CraftSuccess", "LevelUp").
    static void SpawnTipsEffect(SpawnManager& spawner, const std::string& name);
    // The template at the resource path, created at the position outside the pool; null when
    // there is none.
    static engine::GameObject* SpawnEffect(const std::string& path,
                                           const engine::Vector3& position);
    // The legacy pick-up banner under PickUps (kill streaks among them).
    static void SpawnUI(SpawnManager& spawner, const std::string& name, const std::string& header,
                        const std::string& description, const std::string& sound,
                        const std::shared_ptr<engine::Sprite>& icon);
    // The legacy fly-to-the-bar pick-up effect.
    static void SpawnPickEffect(SpawnManager& spawner, const std::string& name,
                                const engine::Vector3& worldPoint);

    // The quest banner's title for a quest name.
    static std::string MissionTitle(const std::string& name);
    // Text and outline colours SpawnUI picks for a name (white on transparent white when the
    // name has none); a "Kill" counts the streak on the spawner and names the header.
    static void PickUIColours(SpawnManager& spawner, const std::string& name, std::string& header,
                              std::string& sound);
};

}  // namespace game
