#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/animation_curve.h"
#include "platform/assets.h"
#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace game {

class DroppedItemPickup;

// What bobs on a world pickup. Stored numbers: never renumber.
enum class FloatTarget : std::int32_t { Item = 0, Effect = 1, Both = 2 };

// Every tunable of a world pickup, as a data asset (type "DroppedItemConfig"), with three
// built-in presets. Read from JSON, a configuration cannot name a scene object: its
// floatTargetObject stays empty and applying it keeps the pickup's own float target.
class DroppedItemConfig : public engine::Asset {
  public:
    std::string configName = "新配置";
    std::string description = "配置说明";
    float pickupRange = 2.0f;
    bool autoPickup = true;
    float autoPickupDelay = 0.5f;
    bool useRotation = true;
    float rotationSpeed = 50.0f;
    bool useFloating = true;
    float floatAmplitude = 0.3f;
    float floatSpeed = 2.0f;
    engine::Ref<engine::GameObject> floatTargetObject;
    engine::Ref<engine::GameObject> dropEffectPrefab;  // template
    engine::Vector3 effectOffset = engine::Vector3(0, 0, 0);
    bool effectFollowItem = true;
    FloatTarget floatTarget = FloatTarget::Item;
    engine::Ref<engine::GameObject> pickupEffectPrefab;  // template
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

    // Copies every tunable to the pickup (not the name or description; the float target only
    // when this configuration names one).
    void ApplyTo(DroppedItemPickup* pickup) const;
    // The same copy from the pickup into this configuration.
    void CopyFrom(const DroppedItemPickup* pickup);

    static std::shared_ptr<DroppedItemConfig> CreateFastPreset();
    static std::shared_ptr<DroppedItemConfig> CreateStandardPreset();
    static std::shared_ptr<DroppedItemConfig> CreateFancyPreset();
};

// Registers the "DroppedItemConfig" JSON reader (idempotent). Template fields are resource
// paths ("dropEffectPrefab": "Effects/ItemDrop"); a path with no template warns and stays empty.
void RegisterDroppedItemConfigType();

}  // namespace game
