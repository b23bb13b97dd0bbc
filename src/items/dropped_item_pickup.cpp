/*
 * Runs an item lying in the world from its drop to its pickup or expiry. Start applies the config,
 * prepares collider and float target, and either plays the drop animation or opens the pickup at
 * once. The flag canPickup gates floating, lifetime and collection in Update, while isPickedUp
 * ends Update's work so that the closing animation alone moves the object. Distance checks and
 * trigger events both lead to TryPickup, which hands the item to the inventory and keeps a
 * remainder in the world. Started pickups are also listed in a shared registry that Live exposes.
 */
#include "items/dropped_item_pickup.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <fmt/format.h>

#include "core/audio_manager.h"
#include "core/player.h"
#include "creatures/spawn_manager.h"
#include "items/enhanced_inventory.h"
#include "items/item_drop_system.h"
#include "items/scriptable_game_item.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/particle_system.h"
#include "platform/random.h"
#include "platform/renderer.h"
#include "platform/time.h"

namespace game {
namespace {

using engine::Vector3;

// How far the item rises, and in how many seconds, while it shrinks away after a pickup.
constexpr float kPickupRise = 2.0f;
constexpr float kPickupAnimTime = 0.3f;
// Seconds a free effect lives when it has no particle system to measure.
constexpr float kNoParticlesLife = 3.0f;

std::vector<engine::Ref<DroppedItemPickup>>& Registry() {
    // Built on first use, so no other static object has to be constructed before it.
    static engine::PerRun<std::vector<engine::Ref<DroppedItemPickup>>> live;
    return live.get();
}

// Effects that are not children of their owner end by their particle system's length.
void DestroyAfterItsParticles(engine::GameObject* effect) {
    const engine::ParticleSystem* ps = effect->GetComponentInChildren<engine::ParticleSystem>(true);
    engine::Destroy(effect, ps ? ps->TotalLifetime() : kNoParticlesLife);
}

// The tag or the Player component is enough; a null object is not a player.
bool IsPlayerObject(engine::GameObject* go) {
    return go && (go->CompareTag("Player") || go->GetComponent<Player>() != nullptr);
}

}  // namespace

// Prunes before returning, so pickups already marked for destruction are gone from the list
// although their OnDestroy may still be due. The result refers to the shared list itself: starting
// or destroying a pickup while iterating over it can invalidate the iteration.
const std::vector<engine::Ref<DroppedItemPickup>>& DroppedItemPickup::Live() {
    auto& list = Registry();
    std::erase_if(list, [](const engine::Ref<DroppedItemPickup>& r) {
        const DroppedItemPickup* p = r.get();
        return !p || p->gameObject()->isMarkedForDestroy();
    });
    return list;
}

void DroppedItemPickup::Register() {
    // By membership, not a flag: a copy of a running pickup starts unlisted.
    auto& list = Registry();
    if (std::any_of(list.begin(), list.end(),
                    [this](const engine::Ref<DroppedItemPickup>& r) { return r.get() == this; }))
        return;
    list.emplace_back(this);
}

void DroppedItemPickup::OnDestroy() {
    // Removes this pickup and clears out dead references on the way. Finding nothing is fine, as
    // Live may have dropped the entry already.
    std::erase_if(Registry(), [this](const engine::Ref<DroppedItemPickup>& r) {
        return !r.get() || r.get() == this;
    });
}

void DroppedItemPickup::Initialize(const std::shared_ptr<GameItem>& item, int itemQuantity,
                                   const Vector3& dropPosition) {
    itemData = item;
    quantity = itemQuantity;
    Vector3 pos = dropPosition;
    // The random place replaces dropPosition when a player exists; otherwise dropPosition is used.
    // The circle's two axes map to x and z, and the height is the player's: a sample of (0.5,
    // -0.2) with radius 3 lands 1.5 along x and -0.6 along z.
    if (dropAroundPlayer) {
        if (const Player* p = Player::Instance.get()) {
            const engine::Vector2 d = engine::Random::insideUnitCircle();
            pos = p->transform()->position() +
                  Vector3(d.x * dropAroundPlayerRadius, 0.0f, d.y * dropAroundPlayerRadius);
        }
    }
    transform()->SetPosition(pos);
    startPosition = pos;
}

void DroppedItemPickup::Start() {
    // Comes first because the steps below read the tunables it overwrites, such as pickupRange and
    // dropSoundName.
    if (config) config->ApplyTo(this);
    // An item already given through Initialize wins over the linked asset.
    if (!itemData && linkedItemAsset) LoadFromItemAsset();

    spawnTime = engine::Time::time();
    startPosition = transform()->position();
    // Collected before ShowDropEffect runs, so an effect created there is not among the renderers
    // that blink.
    renderers.clear();
    for (engine::Renderer* r : GetComponentsInChildren<engine::Renderer>(true))
        renderers.emplace_back(r);
    itemCollider = GetComponent<engine::Collider>();

    // Without a separate target the pickup itself floats, a case that Update treats differently.
    itemFloatTarget = floatTargetObject ? floatTargetObject.get() : gameObject();
    itemFloatStartPosition = itemFloatTarget->transform()->position();

    // A collider that is already present is used unchanged; just the fallback sphere takes its
    // size from pickupRange.
    if (!itemCollider) {
        auto* sphere = gameObject()->AddComponent<engine::SphereCollider>();
        sphere->radius = std::max(pickupRange, 0.01f);  // a shape needs some size
        sphere->isTrigger = true;
        itemCollider = sphere;
    }
    Register();

    if (!dropSoundName.empty()) {
        if (AudioManager* audio = AudioManager::main.get()) audio->PlaySound(dropSoundName);
    }

    if (useDropAnimation) {
        StartRoutine(DropAnimation());
        // DropAnimation shows the effect and sets canPickup later, so the two lines below must not
        // run as well.
        return;
    }
    if (dropEffectPrefab) ShowDropEffect();
    canPickup = true;
}

// A quadratic Bezier curve whose control point sits above the midpoint, height over the higher
// end. The path is pulled towards that point without reaching it: from y 2 to y 0 with height 2
// the control is at 4, and at t 0.5 y is 0.5 + 2 + 0 = 2.5.
Vector3 DroppedItemPickup::ArcPoint(const Vector3& start, const Vector3& end, float height,
                                    float t) {
    const Vector3 control((start.x + end.x) * 0.5f, std::max(start.y, end.y) + height,
                          (start.z + end.z) * 0.5f);
    const float u = 1.0f - t;
    return start * (u * u) + control * (2.0f * t * u) + end * (t * t);
}

engine::Routine DroppedItemPickup::DropAnimation() {
    // The pickup already stands where it should land, so the animation computes a start point away
    // from it and comes back.
    const Vector3 end = transform()->position();
    Vector3 offset = Vector3::zero;
    const float d = dropHorizontalDistance;
    if (useParabolicDrop && d > 0.0f) {
        // A random direction with a fixed distance. At 90 degrees and a distance of 2 the start
        // lies 2 along z from the end, raised by dropHeight.
        const float a = engine::Random::Range(0.0f, 360.0f) * engine::Mathf::Deg2Rad;
        offset = Vector3(d * std::cos(a), 0.0f, d * std::sin(a));
    }
    const Vector3 start = end + offset + Vector3(0.0f, dropHeight, 0.0f);
    float elapsed = 0.0f;
    while (elapsed < dropDuration) {
        elapsed += engine::Time::deltaTime();
        const float t = elapsed / dropDuration;
        if (useParabolicDrop) {
            transform()->SetPosition(ArcPoint(start, end, dropHeight, t));
        } else {
            // Without the arc the item moves along a straight line and dropCurve sets just the
            // timing. Clamping keeps a curve that leaves 0 to 1 from carrying the item past either
            // end.
            const float k = engine::Mathf::Clamp01(dropCurve.Evaluate(t));
            transform()->SetPosition(start + (end - start) * k);
        }
        co_await engine::NextFrame{};
    }
    // The last step seldom falls exactly on t = 1, so the landing point is set outright.
    transform()->SetPosition(end);
    startPosition = end;
    engine::GameObject* target = itemFloatTarget.get();
    // The float bases are taken again after landing, since a separate target may have moved during
    // the drop. The pickup itself uses the exact end point.
    itemFloatStartPosition =
        !target || target == gameObject() ? end : target->transform()->position();
    if (dropEffectPrefab) ShowDropEffect();
    // The item lies visible for this time but cannot be collected, float or expire yet. The
    // lifetime has been counting since Start, so with the defaults 1 of the 30 seconds is gone
    // when it opens.
    co_await engine::WaitForSeconds{autoPickupDelay};
    canPickup = true;
}

void DroppedItemPickup::ShowDropEffect() {
    engine::GameObject* prefab = dropEffectPrefab.get();
    if (!prefab) return;
    engine::GameObject* fx = engine::Instantiate(prefab, transform()->position() + effectOffset,
                                                 engine::Quaternion::identity);
    if (!fx) return;
    effectInstance = fx;
    // A following effect becomes a child and goes with the pickup. A free one has to be timed,
    // because nothing else is sure to remove it.
    if (effectFollowItem) {
        fx->transform()->SetParent(transform());
        fx->transform()->SetLocalPosition(effectOffset);
    } else {
        DestroyAfterItsParticles(fx);
    }
    // Read after parenting and placing, so it is the effect's final world position. Update bobs a
    // free effect around it.
    effectStartPosition = fx->transform()->position();
}

void DroppedItemPickup::Update() {
    if (isPickedUp) return;
    const float now = engine::Time::time();
    if (useRotation)
        transform()->Rotate(Vector3(0.0f, rotationSpeed * engine::Time::deltaTime(), 0.0f), true);

    if (useFloating && canPickup) {
        // Swings between minus and plus floatAmplitude. It is added to a stored base and not to
        // the current position, so the offset does not build up over frames.
        const float b = floatAmplitude * std::sin(now * floatSpeed);
        if (floatTarget == FloatTarget::Item || floatTarget == FloatTarget::Both) {
            if (engine::GameObject* target = itemFloatTarget.get()) {
                if (target == gameObject()) {
                    Vector3 p = transform()->position();
                    // Just the height is replaced, which leaves x and z to whatever else moves the
                    // pickup.
                    p.y = startPosition.y + b;
                    transform()->SetPosition(p);
                } else {
                    target->transform()->SetPosition(itemFloatStartPosition + Vector3(0, b, 0));
                }
            }
        }
        if (floatTarget == FloatTarget::Effect || floatTarget == FloatTarget::Both) {
            if (engine::GameObject* fx = effectInstance.get()) {
                if (effectFollowItem) {
                    // A child effect is placed relative to the pickup and so follows it; a free
                    // one is placed in world space.
                    fx->transform()->SetLocalPosition(effectOffset + Vector3(0, b, 0));
                } else {
                    fx->transform()->SetPosition(effectStartPosition + Vector3(0, b, 0));
                }
            }
        }
    }

    if (hasLifetime && canPickup) {
        // With a lifetime of 30, a spawn at 10 and the clock at 36, 4 seconds are left, which is
        // within the default blink start of 5. The sign of the sine then switches the renderers on
        // and off.
        const float left = lifetime - (now - spawnTime);
        if (blinkStartTime >= left) SetRenderersEnabled(std::sin(now * blinkSpeed) > 0.0f);
        if (left <= 0.0f) {
            // Destroyed explicitly because a free effect is not a child and would outlast the
            // pickup.
            if (effectInstance) engine::Destroy(effectInstance.get());
            engine::Destroy(gameObject());
            // Leaves before the auto pickup check, so an expired item cannot be collected in its
            // last frame.
            return;
        }
    }

    if (autoPickup && canPickup) CheckAutoPickup();
}

void DroppedItemPickup::SetRenderersEnabled(bool enabled) {
    for (auto& r : renderers) {
        if (engine::Renderer* renderer = r.get()) renderer->SetEnabled(enabled);
    }
}

void DroppedItemPickup::CheckAutoPickup() {
    const Player* p = Player::Instance.get();
    if (!p) {
        inRange_ = false;
        return;
    }
    const float d = Vector3::Distance(transform()->position(), p->transform()->position());
    const bool near = d <= pickupRange;
    // Reports changes of range and not each frame. The visit counts as over when the player is
    // outside both the range and the trigger, and this has to be settled before TryPickup reads
    // fullShown_.
    if (near != inRange_) {
        inRange_ = near;
        NotePlayerNear(inRange_ || inTrigger_);
    }
    if (near) TryPickup(p->gameObject());
}

void DroppedItemPickup::NotePlayerNear(bool near) {
    // A new visit may tell of a full bag again.
    if (!near) fullShown_ = false;
}

void DroppedItemPickup::OnTriggerEnter(engine::Collider* other) {
    if (!canPickup || isPickedUp || !other) return;
    engine::GameObject* go = other->gameObject();
    // The mask has one bit per layer: layer 8 is tested with 1 << 8 = 256. Matching the layer just
    // gets the object this far, as TryPickup still demands a player.
    const bool qualifies =
        go->CompareTag("Player") || (playerLayer.value & (1 << go->layer())) != 0;
    if (!qualifies) return;
    if (IsPlayerObject(go) && !inTrigger_) {
        inTrigger_ = true;
        NotePlayerNear(true);
    }
    TryPickup(go);
}

void DroppedItemPickup::OnTriggerExit(engine::Collider* other) {
    if (!other || !IsPlayerObject(other->gameObject()) || !inTrigger_) return;
    inTrigger_ = false;
    // Leaving the trigger does not end the visit while the distance check still sees the player in
    // range.
    NotePlayerNear(inRange_);
}

// Returns true when at least one piece was taken, even if some remain. A picker that is not a
// player, a missing inventory or missing item data changes nothing.
bool DroppedItemPickup::TryPickup(engine::GameObject* picker) {
    if (isPickedUp || !canPickup || !IsPlayerObject(picker)) return false;
    EnhancedInventory* inventory = EnhancedInventory::Instance.get();
    if (!inventory || !itemData) return false;

    const int offered = quantity;
    // AddItem reports how many pieces went in. A quantity of zero or less is not offered and
    // counts as nothing picked.
    const int picked = offered > 0 ? inventory->AddItem(itemData->id, offered) : 0;
    if (picked <= 0) {
        if (inventory->IsInventoryFull()) {
            // Told once each time the player comes near, not on every attempt.
            if (!fullShown_) {
                fullShown_ = true;
                ShowFullInventoryMessage();
            }
        } else if (!warnedNothing_) {
            warnedNothing_ = true;
            engine::Debug::LogWarning(
                fmt::format("DroppedItemPickup: {} (id {}) x{} could not be added to the inventory",
                            itemData->itemName, itemData->id, offered));
        }
        return false;
    }

    if (AudioManager* audio = AudioManager::main.get(); audio && itemData->pickupSound)
        audio->PlaySound(itemData->pickupSound);
    ShowPickupNotification(picked);

    if (picked < offered) {
        // The rest stays in the world for later; the bag is known to be full for this visit.
        quantity = offered - picked;
        itemData->quantity = quantity;
        fullShown_ = true;
        engine::Debug::LogWarning(
            fmt::format("DroppedItemPickup: only {} of {} x{} fitted; {} stay in the world", picked,
                        itemData->itemName, offered, quantity));
        ItemDropSystem::OnItemPickedUp.Raise(itemData, transform()->position());
        return true;
    }

    // Set before the event is raised, so a handler that calls TryPickup again gets false and
    // cannot collect the item twice.
    isPickedUp = true;
    ItemDropSystem::OnItemPickedUp.Raise(itemData, transform()->position());
    if (pickupEffectPrefab) ShowPickupEffect();
    StartRoutine(PickupEffect());
    engine::Debug::Log(fmt::format("拾取道具: {0} x{1}", itemData->itemName, picked));
    return true;
}

void DroppedItemPickup::ShowPickupNotification(int count) {
    // Reads itemData without a check; TryPickup has already made sure it is there.
    if (SpawnManager* spawner = SpawnManager::Instance.get())
        spawner->SpawnItemPickUpTipEffect(itemData->itemName, itemData->icon, count);
}

void DroppedItemPickup::ShowFullInventoryMessage() {
    if (SpawnManager* spawner = SpawnManager::Instance.get())
        spawner->SpawnTipsEffect("InventoryFull");
    engine::Debug::Log("背包已满，无法拾取道具！");
}

void DroppedItemPickup::ShowPickupEffect() {
    engine::GameObject* prefab = pickupEffectPrefab.get();
    if (!prefab) return;
    const Player* p = Player::Instance.get();
    engine::GameObject* fx = nullptr;
    if (pickupEffectFollowPlayer && p) {
        fx = engine::Instantiate(prefab, p->transform()->position() + pickupEffectOffset,
                                 engine::Quaternion::identity);
        if (!fx) return;
        // Parented first, then placed by local offset, so the effect moves with the player.
        // Without a player the effect appears at the pickup instead, unparented, and so outlives
        // it.
        fx->transform()->SetParent(p->transform());
        fx->transform()->SetLocalPosition(pickupEffectOffset);
    } else {
        fx = engine::Instantiate(prefab, transform()->position() + pickupEffectOffset,
                                 engine::Quaternion::identity);
        if (!fx) return;
    }
    DestroyAfterItsParticles(fx);
}

engine::Routine DroppedItemPickup::PickupEffect() {
    // Switched off first so that the rising, shrinking object causes no more trigger contacts.
    if (engine::Collider* c = itemCollider.get()) c->SetEnabled(false);
    const Vector3 from = transform()->position();
    const Vector3 scale = transform()->localScale();
    float elapsed = 0.0f;
    while (elapsed < kPickupAnimTime) {
        elapsed += engine::Time::deltaTime();
        // At 0.15 of 0.3 seconds k is 0.5, so the item is 1 unit up and at half its scale.
        // Clamping keeps the last step from turning the scale negative.
        const float k = engine::Mathf::Clamp01(elapsed / kPickupAnimTime);
        transform()->SetPosition(from + Vector3(0.0f, kPickupRise * k, 0.0f));
        transform()->SetLocalScale(scale * (1.0f - k));
        // Leaves at once instead of waiting one more frame with the item at zero size.
        if (elapsed >= kPickupAnimTime) break;
        co_await engine::NextFrame{};
    }
    if (effectInstance) engine::Destroy(effectInstance.get());
    engine::Destroy(gameObject());
}

void DroppedItemPickup::ApplyPreset(const std::string& presetName) {
    std::string lower = presetName;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::shared_ptr<DroppedItemConfig> preset;
    if (lower == "fast" || lower == "快速") {
        preset = DroppedItemConfig::CreateFastPreset();
    } else if (lower == "standard" || lower == "标准") {
        preset = DroppedItemConfig::CreateStandardPreset();
    } else if (lower == "fancy" || lower == "华丽") {
        preset = DroppedItemConfig::CreateFancyPreset();
    } else {
        engine::Debug::LogWarning("未知的预设名称: " + presetName);
        // An unknown name leaves the pickup's tunables as they were.
        return;
    }
    // Tunables that the preset does not set arrive as class defaults. If the pickup has a config,
    // Start applies it afterwards, so a preset given before Start is overwritten.
    preset->ApplyTo(this);
}

void DroppedItemPickup::ResetToDefault() {
    // Resets the tunables; the item, its quantity and the separate float target stay.
    ApplyPreset("standard");
}

void DroppedItemPickup::LoadFromItemAsset() {
    if (!linkedItemAsset) return;
    // Quantities below 1 are raised to 1. The amount is then read back from the created item, so
    // that both agree even if the asset settles on another number.
    itemData = linkedItemAsset->CreateInstance(quantity >= 2 ? quantity : 1);
    if (itemData) quantity = itemData->quantity;
}

}  // namespace game
