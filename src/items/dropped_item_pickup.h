#pragma once

// The default world model of a dropped item is the template "Items/DroppedItem" (registered by
// content::RegisterItemWorldTemplates): a small model with a trigger sphere and a
// DroppedItemPickup with the standard values, a drop effect and a pickup effect.

#include <memory>
#include <string>
#include <vector>

#include "items/dropped_item_config.h"
#include "items/game_item.h"
#include "platform/animation_curve.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/per_run.h"
#include "platform/physics.h"
#include "platform/routine.h"

namespace engine {
class Collider;
class Renderer;
}  // namespace engine

namespace game {

class ScriptableGameItem;

// An item lying in the world: it drops in on an arc, spins and bobs, blinks before its lifetime
// ends, and goes into the inventory when the player comes within range or touches its trigger.
class DroppedItemPickup : public engine::Script {
  public:
    using FloatTarget = game::FloatTarget;

    std::shared_ptr<DroppedItemConfig> config;
    std::shared_ptr<ScriptableGameItem> linkedItemAsset;
    std::shared_ptr<GameItem> itemData;
    int quantity = 1;

    // ---- tunables (as in DroppedItemConfig) ----
    float pickupRange = 2.0f;
    bool autoPickup = true;
    float autoPickupDelay = 0.5f;
    engine::LayerMask playerLayer;
    bool useRotation = true;
    float rotationSpeed = 50.0f;
    bool useFloating = true;
    float floatAmplitude = 0.3f;
    float floatSpeed = 2.0f;
    engine::Ref<engine::GameObject> floatTargetObject;
    engine::Ref<engine::GameObject> dropEffectPrefab;
    engine::Vector3 effectOffset = engine::Vector3(0, 0, 0);
    bool effectFollowItem = true;
    FloatTarget floatTarget = FloatTarget::Item;
    engine::Ref<engine::GameObject> pickupEffectPrefab;
    engine::Vector3 pickupEffectOffset = engine::Vector3(0, 0, 0);
    bool pickupEffectFollowPlayer = false;
    bool useDropAnimation = true;
    bool useParabolicDrop = true;
    float dropHeight = 2.0f;
    float dropHorizontalDistance = 2.0f;
    float dropDuration = 0.5f;
    engine::AnimationCurve dropCurve = engine::AnimationCurve::EaseInOut(0, 0, 1, 1);
    bool dropAroundPlayer = false;
    float dropAroundPlayerRadius = 3.0f;
    bool hasLifetime = true;
    float lifetime = 30.0f;
    float blinkStartTime = 5.0f;
    float blinkSpeed = 5.0f;
    std::string pickupSoundName = "ItemPickup";
    std::string dropSoundName = "ItemDrop";

    // ---- run-time state ----
    engine::Vector3 startPosition;
    float spawnTime = 0.0f;
    bool canPickup = false;
    std::vector<engine::Ref<engine::Renderer>> renderers;
    engine::Ref<engine::Collider> itemCollider;
    bool isPickedUp = false;
    engine::Ref<engine::GameObject> effectInstance;
    engine::Vector3 effectStartPosition;
    engine::Ref<engine::GameObject> itemFloatTarget;
    engine::Vector3 itemFloatStartPosition;

    // Every pickup that has started running and is not yet destroyed, oldest first (the
    // autopilot walks to them).
    static const std::vector<engine::Ref<DroppedItemPickup>>& Live();

    // Called by whoever made the object, before it starts running.
    void Initialize(const std::shared_ptr<GameItem>& item, int itemQuantity,
                    const engine::Vector3& dropPosition);

    void Start() override;
    void Update() override;
    void OnTriggerEnter(engine::Collider* other) override;
    void OnTriggerExit(engine::Collider* other) override;
    void OnDestroy() override;

    bool TryPickup(engine::GameObject* picker);
    void ApplyPreset(const std::string& presetName);
    void ResetToDefault();
    void LoadFromItemAsset();

    void ShowDropEffect();
    void ShowPickupEffect();
    void ShowPickupNotification(int count);
    void ShowFullInventoryMessage();
    void SetRenderersEnabled(bool enabled);
    void CheckAutoPickup();

    engine::Routine DropAnimation();
    engine::Routine PickupEffect();

    // The position on the drop arc from `start` to `end` at t (a quadratic Bezier whose control
    // point is `height` above the higher end, halfway between them).
    static engine::Vector3 ArcPoint(const engine::Vector3& start, const engine::Vector3& end,
                                    float height, float t);

  private:
    void Register();
    // The player is near (in range or touching the trigger): a full bag is told once per visit.
    void NotePlayerNear(bool near);

    bool inRange_ = false;        // the player was within range on the last check
    bool inTrigger_ = false;      // the player's collider is inside the trigger
    bool fullShown_ = false;      // "InventoryFull" shown for this visit
    bool warnedNothing_ = false;  // a pickup that adds nothing was reported
};

}  // namespace game
