/*
 * Polices pack territories on a repeating timer: it walks the packs held by PackManager, asks
 * physics for creatures inside each territory sphere, and answers hostile outsiders by lowering
 * the pack's cohesion and steering its guardians. Awake registers the one surviving instance and
 * Start arms the timer. Placement and ownership queries read the same pack list, while patrol
 * points and circle segments are worked out from the pack or centre passed in. Without a
 * PackManager the check does nothing, placement gives the zero vector and ownership gives null.
 */
#include "packs/territory_system.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "core/animal_stats.h"
#include "packs/pack_ai.h"
#include "packs/pack_data.h"
#include "packs/pack_manager.h"
#include "platform/animal/ai_movement.h"
#include "platform/collider.h"
#include "platform/engine.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/random.h"

namespace game {

using engine::Vector3;

namespace {

constexpr float kDefaultCheckInterval = 5.0f;

// A point straight below `from` on "WalkLayer" within `length`, else `fallback`.
Vector3 SnapDown(const Vector3& from, float length, const Vector3& fallback) {
    // A zero mask selects no layer, so the ray is skipped and the caller gets its fallback point.
    const int mask = engine::LayerMask::GetMask({"WalkLayer"});
    engine::RaycastHit hit;
    if (mask != 0 && engine::Physics::Raycast(from, Vector3::down, hit, length, mask))
        return hit.point;
    return fallback;
}

}  // namespace

void TerritorySystem::Awake() {
    // A second instance destroys its own object and returns before it can replace the registered
    // one or be kept across scene loads.
    if (Instance && Instance.get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void TerritorySystem::Start() {
    // The flag is read here only, so clearing it later does not by itself stop a check that is
    // already repeating.
    if (!enableTerritory) return;
    // Written as a negated comparison so that NaN is replaced too, as well as zero and negative
    // intervals.
    if (!(territoryCheckInterval > 0.0f)) {
        engine::Debug::LogWarning(
            fmt::format("[TerritorySystem] territoryCheckInterval {} is not positive; using {}",
                        territoryCheckInterval, kDefaultCheckInterval));
        territoryCheckInterval = kDefaultCheckInterval;
    }
    // The first argument is the initial delay, so the first check comes one full interval after
    // Start.
    InvokeRepeating(&TerritorySystem::CheckAllTerritories, territoryCheckInterval,
                    territoryCheckInterval);
}

void TerritorySystem::OnDestroy() {
    // A duplicate that Awake rejected is destroyed as well, and it must not clear the survivor's
    // registration.
    if (Instance.get() == this) Instance = nullptr;
}

void TerritorySystem::CheckAllTerritories() {
    PackManager* registry = PackManager::Instance.get();
    if (!registry) return;
    // Intrusions steer guardians and touch cohesion only; the list itself stays as it is.
    for (const auto& pack : registry->activePacks) {
        if (pack) CheckTerritoryIntrusions(pack);
    }
}

void TerritorySystem::CheckTerritoryIntrusions(const std::shared_ptr<PackData>& pack) {
    if (!pack) return;
    // Only creatures can intrude: the ground and the rest are never tested against the sphere.
    const std::vector<engine::Collider*> hits = engine::Physics::OverlapSphere(
        pack->territoryCenter, pack->territoryRadius, engine::Physics::AllLayers,
        engine::QueryTriggerInteraction::Collide, [](const engine::Collider& c) {
            return c.gameObject()->GetComponent<AnimalStats>() != nullptr;
        });
    // Every intrusion is counted and paid for as it is met; the guardians, found once, are
    // steered once, at the last intruder, where one steer per intrusion would leave them too.
    std::vector<engine::AIMovement*> guards;
    // A separate flag is needed because an empty guard list is a valid result and would otherwise
    // be looked up again for each intruder.
    bool guardsFound = false;
    AnimalStats* last = nullptr;
    for (engine::Collider* c : hits) {
        AnimalStats* stats = c->gameObject()->GetComponent<AnimalStats>();
        if (!stats || !IsHostile(stats->AnimalStateType)) continue;
        // Members of this pack are skipped even when their own type is listed as hostile.
        if (stats->GetPack() == pack) continue;
        if (!guardsFound) {
            guards = GuardianMovements(*pack);
            guardsFound = true;
        }
        CountIntrusion(*pack, *stats, static_cast<int>(guards.size()));
        last = stats;
    }
    if (!last) return;
    // With no guardians the loop does nothing, yet the intrusions above have already been counted
    // and have cost cohesion.
    for (engine::AIMovement* m : guards)
        m->SetTarget(last->transform(), true);
}

std::vector<engine::AIMovement*> TerritorySystem::GuardianMovements(const PackData& pack) {
    std::vector<engine::AIMovement*> out;
    for (const auto& guard : pack.GetMembersByRole(PackRole::Guardian)) {
        // MemberMovement is called only for a guardian whose mAnimal is set. The collected
        // pointers are borrowed: callers use them within the same call and do not store them.
        if (engine::AIMovement* m = guard->mAnimal ? MemberMovement(*guard) : nullptr)
            out.push_back(m);
    }
    return out;
}

void TerritorySystem::CountIntrusion(PackData& pack, const AnimalStats& intruder, int steered) {
    ++totalIntrusionEvents;
    // Cohesion drops by 5 per intrusion and stops at 0: from 12, three intrusions give 7, 2 and
    // then 0.
    pack.cohesion = std::max(0.0f, pack.cohesion - 5.0f);
    if (debugMode) {
        engine::Debug::Log(fmt::format("[TerritorySystem] {} 入侵 {} 的领地, {} 名守卫响应",
                                       intruder.CreatureName, pack.packName, steered));
    }
}

bool TerritorySystem::IsHostile(AnimalStateType type) const {
    return std::find(hostileTypes.begin(), hostileTypes.end(), type) != hostileTypes.end();
}

// Handles one intruder named by the caller, without testing hostility or pack membership. It
// steers the guardians at once, whereas the periodic check waits until it has seen every hit.
void TerritorySystem::HandleIntrusion(const std::shared_ptr<PackData>& pack,
                                      AnimalStats* intruder) {
    if (!pack || !intruder) return;
    const std::vector<engine::AIMovement*> guards = GuardianMovements(*pack);
    for (engine::AIMovement* m : guards)
        m->SetTarget(intruder->transform(), true);
    CountIntrusion(*pack, *intruder, static_cast<int>(guards.size()));
}

Vector3 TerritorySystem::FindSuitableTerritory(const std::string& /*species*/, float radius) {
    PackManager* registry = PackManager::Instance.get();
    if (!registry) return Vector3::zero;
    for (int attempt = 0; attempt < 20; ++attempt) {
        const float x = engine::Random::Range(-500.0f, 500.0f);
        const float z = engine::Random::Range(-500.0f, 500.0f);
        const Vector3 point(x, 0.0f, z);
        bool free = true;
        for (const auto& pack : registry->activePacks) {
            if (!pack) continue;
            // The spacing is twice the new radius plus the existing one: a radius of 30 beside a
            // pack of radius 50 needs centres at least 110 apart. The distance is
            // three-dimensional, so a centre's height counts too.
            if (Vector3::Distance(point, pack->territoryCenter) <
                2.0f * radius + pack->territoryRadius) {
                free = false;
                break;
            }
        }
        // The candidate lies at height 0, so the ray covers heights from 100 down to -100; with no
        // ground in that span the flat point is returned.
        if (free) return SnapDown(point + Vector3(0.0f, 100.0f, 0.0f), 200.0f, point);
    }
    engine::Debug::LogWarning("[TerritorySystem] 未找到理想领地,使用随机位置");
    // After 20 rejected candidates the point is drawn without a spacing test or a ground ray, so
    // callers may get an overlapping territory at height 0.
    const float x = engine::Random::Range(-500.0f, 500.0f);
    const float z = engine::Random::Range(-500.0f, 500.0f);
    return Vector3(x, 0.0f, z);
}

std::vector<Vector3> TerritorySystem::GeneratePatrolPoints(const std::shared_ptr<PackData>& pack,
                                                           int count) const {
    std::vector<Vector3> points;
    if (!pack || count <= 0) return points;
    const Vector3 c = pack->territoryCenter;
    // Points sit on a ring at 80% of the radius, which keeps them inside the border: a radius of
    // 50 gives a ring of 40.
    const float r = 0.8f * pack->territoryRadius;
    points.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        // Angles are spaced evenly from 0: a count of 4 gives 0, 90, 180 and 270 degrees,
        // converted to radians for cos and sin.
        const float a =
            360.0f / static_cast<float>(count) * static_cast<float>(i) * engine::Mathf::Deg2Rad;
        const Vector3 p(c.x + r * std::cos(a), c.y, c.z + r * std::sin(a));
        // The ray spans 50 above to 50 below the centre's height, so ground further off leaves the
        // point level with the centre.
        points.push_back(SnapDown(p + Vector3(0.0f, 50.0f, 0.0f), 100.0f, p));
    }
    return points;
}

std::shared_ptr<PackData> TerritorySystem::GetTerritoryOwner(const Vector3& position) const {
    PackManager* registry = PackManager::Instance.get();
    if (!registry) return nullptr;
    for (const auto& pack : registry->activePacks) {
        // Where territories overlap, the pack that comes first in activePacks is the owner.
        if (pack && pack->IsInTerritory(position)) return pack;
    }
    return nullptr;
}

std::vector<std::pair<Vector3, Vector3>> TerritorySystem::DrawCircle(const Vector3& center,
                                                                     float radius,
                                                                     int segments) const {
    std::vector<std::pair<Vector3, Vector3>> lines;
    if (segments <= 0) return lines;
    // The point at angle 0 is the start, so the loop begins at 1 and ends at 360 degrees, closing
    // the ring. Four segments of radius 10 run through (10, 0), (0, 10), (-10, 0), (0, -10) and
    // back.
    Vector3 previous = center + Vector3(radius, 0.0f, 0.0f);
    for (int i = 1; i <= segments; ++i) {
        const float a =
            360.0f / static_cast<float>(segments) * static_cast<float>(i) * engine::Mathf::Deg2Rad;
        const Vector3 next = center + Vector3(std::cos(a) * radius, 0.0f, std::sin(a) * radius);
        lines.emplace_back(previous, next);
        previous = next;
    }
    return lines;
}

}  // namespace game
