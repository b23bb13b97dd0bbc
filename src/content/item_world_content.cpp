#include "content/item_world_content.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "content/maps/map_def.h"
#include "creatures/auto_destroy.h"
#include "items/dropped_item_config.h"
#include "items/dropped_item_pickup.h"
#include "items/item_coins.h"
#include "platform/collider.h"
#include "platform/hud_navigation.h"
#include "platform/particle_system.h"
#include "platform/renderer.h"
#include "platform/resources.h"
#include "screens/teleport_minimap.h"

namespace content {
namespace {

using engine::GameObject;
using engine::ParticleSystem;
using engine::Resources;
using engine::Vector3;

// A small model: one renderer on a child, so the pickup blinks and bobs it.
GameObject* Model(GameObject* root, const char* name, const Vector3& size) {
    GameObject* model = GameObject::Create(name);
    model->transform()->SetParent(root->transform(), false);
    model->transform()->SetLocalPosition(Vector3(0.0f, size.y * 0.5f, 0.0f));
    auto* r = model->AddComponent<engine::MeshRenderer>();
    r->localBounds = engine::Bounds(Vector3::zero, size);
    return model;
}

ParticleSystem* Particles(GameObject* root, const engine::Color& color, int burst, float duration,
                          bool loop) {
    auto* ps = root->AddComponent<ParticleSystem>();
    ps->duration = duration;
    ps->loop = loop;
    ps->startColor = color;
    ps->startLifetime = engine::MinMaxCurve(0.6f, 1.0f);
    ps->startSpeed = engine::MinMaxCurve(1.0f, 2.0f);
    ps->startSize = engine::MinMaxCurve(0.1f, 0.25f);
    ps->maxParticles = 60;
    ps->emission.rateOverTime = loop ? 8.0f : 0.0f;
    if (burst > 0) ps->emission.SetBursts({ParticleSystem::Burst(0.0f, burst)});
    ps->shape.enabled = true;
    ps->shape.shapeType = ParticleSystem::ShapeType::Sphere;
    ps->shape.radius = 0.4f;
    root->AddComponent<engine::ParticleSystemRenderer>();
    return ps;
}

void UseEffect(GameObject* root, const engine::Color& color) {
    ParticleSystem* ps = Particles(root, color, 40, 1.0f, false);
    ps->velocityOverLifetime.enabled = true;
    ps->velocityOverLifetime.y = engine::MinMaxCurve(2.0f, 4.0f);
    // The spawner makes these outside the pool: they end themselves.
    root->AddComponent<game::AutoDestroy>()->DestroyTime = 2.0f;
}

}  // namespace

void PlayerEnterTrigger::OnTriggerEnter(engine::Collider* other) {
    if (other && other->gameObject()->CompareTag("Player")) onPlayerEnter.Invoke();
}

void RegisterItemWorldTemplates() {
    // A glow ring under a lying item; a child of the item, it lives as long as the item.
    Resources::RegisterTemplate("Effects/ItemDropEffect", [](GameObject* root) {
        Particles(root, engine::Color(1.0f, 0.9f, 0.4f, 1.0f), 10, 1.0f, true);
    });
    // A short sparkle where the item was taken.
    Resources::RegisterTemplate("Effects/ItemPickupEffect", [](GameObject* root) {
        Particles(root, engine::Color(1.0f, 1.0f, 1.0f, 1.0f), 24, 0.5f, false);
    });
    Resources::RegisterTemplate("Effect/HealthRestoreEffect", [](GameObject* root) {
        UseEffect(root, engine::Color(0.0f, 1.0f, 0.0f, 1.0f));
    });
    Resources::RegisterTemplate("Effect/ExpGainEffect", [](GameObject* root) {
        UseEffect(root, engine::Color(1.0f, 0.8f, 0.0f, 1.0f));
    });

    // The world model of a dropped item. No collider: the pickup adds its trigger sphere of
    // pickupRange. The model child bobs; the configuration keeps that target.
    Resources::RegisterTemplate("Items/DroppedItem", [](GameObject* root) {
        GameObject* model = Model(root, "Model", Vector3(0.4f, 0.4f, 0.4f));
        auto* pickup = root->AddComponent<game::DroppedItemPickup>();
        pickup->floatTargetObject = model;
        pickup->config =
            Resources::Load<game::DroppedItemConfig>("ItemConfigs/StandardDroppedItem");
        if (!pickup->config) pickup->config = game::DroppedItemConfig::CreateStandardPreset();
    });
}

void AddItemWorldObjects(const MapDef& map) {
    const MapLayout& m = map.layout;
    GameObject* parent = GameObject::Create("Coins");
    // Coins show on the HUD's minimap as plain markers.
    GameObject* markerTemplate = engine::Resources::Load<GameObject>("HUD/MinimapMarker");
    auto* marker =
        markerTemplate ? markerTemplate->GetComponent<engine::HUDNavigationElement>() : nullptr;
    int n = 0;
    for (const CoinSpot& s : map.coins) {
        const float x = m.defaultPosition.x + s.east;
        const float z = m.defaultPosition.z + s.north;
        GameObject* coin = GameObject::Create("Coin" + std::to_string(++n));
        coin->transform()->SetParent(parent->transform());
        // Over water a coin hangs just below the surface, between surface and diving swimmers.
        float y = m.Height(x, z) + 0.5f;
        if (m.OverWater(x, z)) y = std::max(y, m.waterLevel - 1.0f);
        coin->transform()->SetPosition(Vector3(x, y, z));
        Model(coin, "CoinModel", Vector3(0.5f, 0.5f, 0.1f));
        auto* trigger = coin->AddComponent<engine::SphereCollider>();
        trigger->isTrigger = true;
        trigger->radius = 1.2f;
        auto* coins = coin->AddComponent<game::ItemCoins>();
        coins->coinNum = s.coins;
        coin->AddComponent<PlayerEnterTrigger>()->onPlayerEnter.AddPersistentListener(
            coins, &game::ItemCoins::OnInteract);
        coin->AddComponent<game::MiniMapElement>()->Minimap = marker;
    }
}

}  // namespace content
