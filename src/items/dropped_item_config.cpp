// JSON form of "DroppedItemConfig": every field by its name; templates as resource paths,
// vectors as [x, y, z], floatTarget as its name or number, dropCurve as a list of keys
// ({"time", "value", "inTangent", "outTangent"}). A field of the wrong kind rejects the asset.
#include "items/dropped_item_config.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "items/dropped_item_pickup.h"
#include "platform/json_fields.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace game {
namespace {

using nlohmann::json;
using namespace engine::json_fields;

const std::string kOwner = "DroppedItemConfig";

// One list of fields serves both directions, since config and pickup use the same member names. A
// new tunable has to be added here as well as to ReadConfig, or it loads but does not reach the
// pickup. The name, description and floatTargetObject are left out on purpose: the first two
// belong to the config, and the target is handled differently by ApplyTo and CopyFrom.
template <class A, class B>
void CopyTunables(const A& from, B& to) {
    to.pickupRange = from.pickupRange;
    to.autoPickup = from.autoPickup;
    to.autoPickupDelay = from.autoPickupDelay;
    to.useRotation = from.useRotation;
    to.rotationSpeed = from.rotationSpeed;
    to.useFloating = from.useFloating;
    to.floatAmplitude = from.floatAmplitude;
    to.floatSpeed = from.floatSpeed;
    to.dropEffectPrefab = from.dropEffectPrefab;
    to.effectOffset = from.effectOffset;
    to.effectFollowItem = from.effectFollowItem;
    to.floatTarget = from.floatTarget;
    to.pickupEffectPrefab = from.pickupEffectPrefab;
    to.pickupEffectOffset = from.pickupEffectOffset;
    to.pickupEffectFollowPlayer = from.pickupEffectFollowPlayer;
    to.useDropAnimation = from.useDropAnimation;
    to.useParabolicDrop = from.useParabolicDrop;
    to.dropHeight = from.dropHeight;
    to.dropHorizontalDistance = from.dropHorizontalDistance;
    to.dropDuration = from.dropDuration;
    to.dropCurve = engine::AnimationCurve(from.dropCurve.keys);  // a curve of its own
    to.dropAroundPlayer = from.dropAroundPlayer;
    to.dropAroundPlayerRadius = from.dropAroundPlayerRadius;
    to.hasLifetime = from.hasLifetime;
    to.lifetime = from.lifetime;
    to.blinkStartTime = from.blinkStartTime;
    to.blinkSpeed = from.blinkSpeed;
    to.pickupSoundName = from.pickupSoundName;
    to.dropSoundName = from.dropSoundName;
}

// Accepts a name or a number. A missing key or null leaves the value already in out, which is how
// the default survives. Names are compared exactly, so "item" in lower case is rejected.
void ReadFloatTarget(const json& j, FloatTarget& out) {
    auto it = j.find("floatTarget");
    if (it == j.end() || it->is_null()) return;
    if (it->is_string()) {
        const std::string name = it->get<std::string>();
        if (name == "Item") {
            out = FloatTarget::Item;
        } else if (name == "Effect") {
            out = FloatTarget::Effect;
        } else if (name == "Both") {
            out = FloatTarget::Both;
        } else {
            Bad("floatTarget", "has an unknown name \"" + name + "\"");
        }
        return;
    }
    // A JSON 1.0 is held as a floating-point number and is refused here, while 1 is accepted. The
    // lines below take an integer for granted, so Bad must not return.
    if (!it->is_number_integer()) Bad("floatTarget", "must be Item, Effect or Both");
    // Read as 64 bits so that the range is checked before narrowing. Read as 32 bits, 4294967296
    // could wrap to 0 and pass for Item.
    const auto n = it->get<std::int64_t>();
    // The upper bound is the last value of FloatTarget and has to grow with the enum.
    if (n < 0 || n > 2) Bad("floatTarget", "must be 0, 1 or 2");
    out = static_cast<FloatTarget>(n);
}

// Like ReadFloatTarget, keeps the present curve when the key is missing or null. An empty list is
// not the same: it replaces the curve with one that has no keys.
void ReadCurve(const json& j, engine::AnimationCurve& out) {
    auto it = j.find("dropCurve");
    if (it == j.end() || it->is_null()) return;
    if (!it->is_array()) Bad("dropCurve", "must be a list of keys");
    // Keys are gathered in a local curve and moved out at the end, so a bad key halfway through
    // the list does not leave out half filled.
    engine::AnimationCurve curve;
    for (const json& k : *it) {
        if (!k.is_object()) Bad("dropCurve", "must be a list of keys");
        engine::Keyframe key;
        ReadFloat(k, "time", key.time);
        ReadFloat(k, "value", key.value);
        ReadFloat(k, "inTangent", key.inTangent);
        ReadFloat(k, "outTangent", key.outTangent);
        curve.AddKey(key);
    }
    out = std::move(curve);
}

// Reads the fields one by one into c, then corrects negative sizes and times in a second pass. The
// keys must equal the member names, because they are the format of stored assets; renaming one
// here would stop existing data from being read.
void ReadConfig(const json& j, DroppedItemConfig& c) {
    ReadString(j, "configName", c.configName);
    ReadString(j, "description", c.description);
    ReadFloat(j, "pickupRange", c.pickupRange);
    ReadBool(j, "autoPickup", c.autoPickup);
    ReadFloat(j, "autoPickupDelay", c.autoPickupDelay);
    ReadBool(j, "useRotation", c.useRotation);
    ReadFloat(j, "rotationSpeed", c.rotationSpeed);
    ReadBool(j, "useFloating", c.useFloating);
    ReadFloat(j, "floatAmplitude", c.floatAmplitude);
    ReadFloat(j, "floatSpeed", c.floatSpeed);
    // A value here does not reject the asset, it just warns; null is passed over silently.
    if (auto it = j.find("floatTargetObject"); it != j.end() && !it->is_null()) {
        engine::Debug::LogWarning(
            "DroppedItemConfig: floatTargetObject names a scene object and is ignored; the "
            "pickup keeps its own");
    }
    ReadResource(j, "dropEffectPrefab", c.dropEffectPrefab, kOwner);
    ReadVector(j, "effectOffset", c.effectOffset);
    ReadBool(j, "effectFollowItem", c.effectFollowItem);
    ReadFloatTarget(j, c.floatTarget);
    ReadResource(j, "pickupEffectPrefab", c.pickupEffectPrefab, kOwner);
    ReadVector(j, "pickupEffectOffset", c.pickupEffectOffset);
    ReadBool(j, "pickupEffectFollowPlayer", c.pickupEffectFollowPlayer);
    ReadBool(j, "useDropAnimation", c.useDropAnimation);
    ReadBool(j, "useParabolicDrop", c.useParabolicDrop);
    ReadFloat(j, "dropHeight", c.dropHeight);
    ReadFloat(j, "dropHorizontalDistance", c.dropHorizontalDistance);
    ReadFloat(j, "dropDuration", c.dropDuration);
    ReadCurve(j, c.dropCurve);
    ReadBool(j, "dropAroundPlayer", c.dropAroundPlayer);
    ReadFloat(j, "dropAroundPlayerRadius", c.dropAroundPlayerRadius);
    ReadBool(j, "hasLifetime", c.hasLifetime);
    ReadFloat(j, "lifetime", c.lifetime);
    ReadFloat(j, "blinkStartTime", c.blinkStartTime);
    ReadFloat(j, "blinkSpeed", c.blinkSpeed);
    ReadString(j, "pickupSoundName", c.pickupSoundName);
    ReadString(j, "dropSoundName", c.dropSoundName);

    // Sizes and times below zero mean nothing: they fall back to the defaults.
    const DroppedItemConfig defaults;
    auto notNegative = [](const char* key, float& value, float fallback) {
        // Zero passes and is kept. A pickupRange of -1 is logged and becomes 2, the class default.
        // Fields not listed below, such as rotationSpeed, may stay negative; there the sign gives
        // the direction of turning.
        if (value >= 0.0f) return;
        engine::Debug::LogWarning(
            fmt::format("DroppedItemConfig: {} {} is below zero; using the default", key, value));
        value = fallback;
    };
    notNegative("pickupRange", c.pickupRange, defaults.pickupRange);
    notNegative("autoPickupDelay", c.autoPickupDelay, defaults.autoPickupDelay);
    // Zero is a valid duration: the drop animation's loop then does not run at all, so it does not
    // divide by it.
    notNegative("dropDuration", c.dropDuration, defaults.dropDuration);
    notNegative("dropAroundPlayerRadius", c.dropAroundPlayerRadius,
                defaults.dropAroundPlayerRadius);
    notNegative("lifetime", c.lifetime, defaults.lifetime);
    notNegative("blinkStartTime", c.blinkStartTime, defaults.blinkStartTime);
}

}  // namespace

// Overwrites the tunables the pickup had before, including those set on it by hand. The pickup's
// own item, quantity and running state are not touched.
void DroppedItemConfig::ApplyTo(DroppedItemPickup* pickup) const {
    if (!pickup) {
        engine::Debug::LogWarning("无法应用配置：DroppedItemPickup 组件为空");
        return;
    }
    CopyTunables(*this, *pickup);
    // A loaded configuration has no scene object to name: the pickup keeps its own.
    if (floatTargetObject) pickup->floatTargetObject = floatTargetObject;
    engine::Debug::Log("已应用配置: " + configName + " 到 " + pickup->gameObject()->name());
}

void DroppedItemConfig::CopyFrom(const DroppedItemPickup* pickup) {
    if (!pickup) {
        engine::Debug::LogWarning("无法复制配置：DroppedItemPickup 组件为空");
        return;
    }
    CopyTunables(*pickup, *this);
    // Copied even when empty, unlike in ApplyTo, so the config ends up with the same target as the
    // pickup. The config's name and description stay as they were.
    floatTargetObject = pickup->floatTargetObject;
    engine::Debug::Log("已从 " + pickup->gameObject()->name() + " 复制配置");
}

// Sets just what differs or matters for this preset; the other fields keep the class defaults.
// With a lifetime of 15 and a blink start of 3, blinking begins 12 seconds after the pickup
// starts.
std::shared_ptr<DroppedItemConfig> DroppedItemConfig::CreateFastPreset() {
    auto c = std::make_shared<DroppedItemConfig>();
    c->configName = "快速模式";
    c->description = "最小化视觉效果，快速拾取，适合常见道具";
    c->pickupRange = 3.0f;
    c->autoPickup = true;
    c->autoPickupDelay = 0.2f;
    c->useRotation = false;
    c->useFloating = false;
    c->useDropAnimation = false;
    c->hasLifetime = true;
    c->lifetime = 15.0f;
    c->blinkStartTime = 3.0f;
    return c;
}

// Changing a default in the class therefore changes this preset, and with it what
// DroppedItemPickup::ResetToDefault restores.
std::shared_ptr<DroppedItemConfig> DroppedItemConfig::CreateStandardPreset() {
    auto c = std::make_shared<DroppedItemConfig>();
    c->configName = "标准模式";
    c->description = "平衡的默认配置，适合大多数道具";
    return c;  // the defaults are the standard values
}

// A lifetime of 60 with a blink start of 10 gives 50 steady seconds before blinking. The
// blinkSpeed of 3 makes a full on-off cycle last about 2.1 seconds, against about 1.3 at the
// default of 5.
std::shared_ptr<DroppedItemConfig> DroppedItemConfig::CreateFancyPreset() {
    auto c = std::make_shared<DroppedItemConfig>();
    c->configName = "华丽模式";
    c->description = "完整视觉效果，较长生命周期，适合稀有道具";
    c->pickupRange = 2.5f;
    c->autoPickup = true;
    c->autoPickupDelay = 0.8f;
    c->useRotation = true;
    c->rotationSpeed = 80.0f;
    c->useFloating = true;
    c->floatAmplitude = 0.5f;
    c->floatSpeed = 1.5f;
    c->useDropAnimation = true;
    c->dropHeight = 3.0f;
    c->dropDuration = 0.8f;
    c->hasLifetime = true;
    c->lifetime = 60.0f;
    c->blinkStartTime = 10.0f;
    c->blinkSpeed = 3.0f;
    return c;
}

// Ties the type name to ReadConfig. The string is part of the data format, so it has to stay equal
// to the type named in stored assets.
void RegisterDroppedItemConfigType() {
    engine::AssetTypes::Register<DroppedItemConfig>("DroppedItemConfig", ReadConfig);
}

}  // namespace game
