/*
 * Implements helpers for physics queries, navigation points, input and duration text. The three
 * casts go through CastWithout, which takes the query as a callback, moves the ignored tree to
 * another layer around it and restores the layers from the shared castBackups list.
 * IsReachableVertically is built on LinecastWithout, and the reachable navigation point on the
 * plain random one. The zoom helper chooses between the scroll wheel and the pinch.
 */
#include "core/rpg/utils.h"

#include <cmath>
#include <cstdint>
#include <functional>

#include "platform/collider.h"
#include "platform/navigation.h"
#include "platform/random.h"
#include "platform/ui/event_system.h"

namespace game {

using engine::Vector3;

std::string Utils::PrettySeconds(float seconds) {
    // Whole milliseconds, halves away from zero; NaN reads as nothing and huge values are held
    // to a range whose arithmetic cannot overflow.
    double ms = static_cast<double>(seconds) * 1000.0;
    if (std::isnan(ms)) ms = 0.0;
    constexpr double kLimit = 4.0e18;
    ms = ms > kLimit ? kLimit : (ms < -kLimit ? -kLimit : ms);
    const auto total = static_cast<std::int64_t>(ms >= 0.0 ? ms + 0.5 : ms - 0.5);

    const std::int64_t days = total / 86400000;
    // Whole hours with the full days taken off: 90061 s is 25 hours, and 25 % 24 leaves 1 beside
    // the 1 day.
    const std::int64_t hours = total / 3600000 % 24;
    const std::int64_t minutes = total / 60000 % 60;
    const std::int64_t secs = total / 1000 % 60;
    const std::int64_t millis = total % 1000;

    std::string text;
    if (days > 0) text += std::to_string(days) + "d";
    if (hours > 0) text += " " + std::to_string(hours) + "h";
    if (minutes > 0) text += " " + std::to_string(minutes) + "m";
    // The tenths digit is cut, not rounded, so 59.99 s reads " 59.9s" and never spills into a
    // minute. Leftover milliseconds come here even without a whole second: 0.5 s reads " 0.5s".
    if (millis > 0) {
        text += " " + std::to_string(secs) + "." + std::to_string(millis / 100) + "s";
    } else if (secs > 0) {
        text += " " + std::to_string(secs) + "s";
    }
    return text.empty() ? "0s" : text;
}

float Utils::ClosestDistance(const engine::Collider* a, const engine::Collider* b) {
    // A missing collider gives the same answer as an overlap, so callers that must tell them apart
    // have to test for null first.
    if (!a || !b) return 0.0f;
    const engine::Bounds ba = a->bounds();
    const engine::Bounds bb = b->bounds();
    const Vector3 amin = ba.min(), amax = ba.max(), bmin = bb.min(), bmax = bb.max();
    // The boxes meet only if their ranges meet on all three axes; a gap on one axis is enough to
    // go on to the points.
    if (amin.x <= bmax.x && amax.x >= bmin.x && amin.y <= bmax.y && amax.y >= bmin.y &&
        amin.z <= bmax.z && amax.z >= bmin.z) {
        return 0.0f;
    }
    // Each point is picked against the other object's position, not its surface, so the result can
    // be longer than the true gap.
    const Vector3 p = a->ClosestPoint(b->transform()->position());
    const Vector3 q = b->ClosestPoint(a->transform()->position());
    return Vector3::Distance(p, q);
}

namespace {

// Puts the ignored tree on "Ignore Raycast" for one query and back afterwards.
bool CastWithout(engine::GameObject* ignore, const std::function<bool()>& query) {
    auto& backups = Utils::castBackups.get();
    backups.clear();
    int ignoreLayer = engine::LayerMask::NameToLayer("Ignore Raycast");
    // A negative index is no layer, so the lookup falls back to layer 2, the one kMask leaves out.
    if (ignoreLayer < 0) ignoreLayer = 2;
    if (ignore) {
        // A std::function rather than auto, because the lambda has to call itself by name.
        std::function<void(engine::Transform*)> visit = [&](engine::Transform* t) {
            engine::GameObject* go = t->gameObject();
            // The old layer is recorded per node and before the change, since a tree may mix
            // layers.
            backups.emplace_back(engine::Ref<engine::GameObject>(go), go->layer());
            go->SetLayer(ignoreLayer);
            for (engine::Transform* child : t->children())
                visit(child);
        };
        visit(ignore->transform());
    }
    // Inside a query batch the colliders are not synced by the query itself.
    const bool manualSync = !engine::Physics::autoSyncTransforms.get();
    // The new layers must reach the colliders first, or the query would still hit the ignored
    // tree.
    if (manualSync && ignore) engine::Physics::SyncTransforms();
    const bool hit = query();
    for (auto& [node, layer] : backups) {
        // A node whose handle no longer resolves is skipped.
        if (engine::GameObject* go = node.get()) go->SetLayer(layer);
    }
    // The restored layers are synced too, so later queries in the same batch find the object
    // again.
    if (manualSync && ignore) engine::Physics::SyncTransforms();
    return hit;
}

}  // namespace

bool Utils::RaycastWithout(const Vector3& origin, const Vector3& direction, engine::RaycastHit& hit,
                           float maxDistance, engine::GameObject* ignore, int layerMask) {
    // Capturing by reference works because CastWithout runs the lambda before it returns.
    return CastWithout(ignore, [&] {
        return engine::Physics::Raycast(origin, direction, hit, maxDistance, layerMask);
    });
}

bool Utils::LinecastWithout(const Vector3& start, const Vector3& end, engine::RaycastHit& hit,
                            engine::GameObject* ignore, int layerMask) {
    return CastWithout(ignore,
                       [&] { return engine::Physics::Linecast(start, end, hit, layerMask); });
}

bool Utils::SphereCastWithout(const Vector3& origin, float sphereRadius, const Vector3& direction,
                              engine::RaycastHit& hit, float maxDistance,
                              engine::GameObject* ignore, int layerMask) {
    return CastWithout(ignore, [&] {
        return engine::Physics::SphereCast(origin, sphereRadius, direction, hit, maxDistance,
                                           layerMask);
    });
}

bool Utils::IsReachableVertically(const engine::Collider* origin, const engine::Collider* other,
                                  float maxDistance) {
    if (!origin || !other) return false;
    const engine::Bounds ob = origin->bounds();
    const engine::Bounds tb = other->bounds();
    const Vector3 targets[3] = {tb.center, tb.center + Vector3::up * tb.extents.y,
                                tb.center - Vector3::up * tb.extents.y};
    const Vector3 sources[2] = {ob.center, ob.center + Vector3::up * ob.extents.y};
    const float reach[2] = {maxDistance, maxDistance - ob.extents.y};
    // The kit drew these six lines for debugging; headless there is nothing to draw them on.
    // Every layer but "Ignore Raycast", so the origin's own colliders are skipped.
    constexpr int kMask = -5;
    for (int s = 0; s < 2; ++s) {
        for (const Vector3& target : targets) {
            engine::RaycastHit hit;
            // The first thing hit must be this very collider, so a wall in between, or another
            // collider of the same target, makes the line fail.
            if (LinecastWithout(sources[s], target, hit, origin->gameObject(), kMask) &&
                hit.collider == other && hit.distance <= reach[s]) {
                return true;
            }
        }
    }
    return false;
}

Vector3 Utils::RandomUnitCircleOnNavMesh(const Vector3& position, float radiusMultiplier) {
    const engine::Vector2 r = engine::Random::insideUnitCircle();
    // The circle's y becomes world z and the height stays that of position. With a multiplier of
    // 3, the point (0.5, -0.5) gives the offset (1.5, 0, -1.5), and the mesh is searched within 6
    // of it.
    const Vector3 candidate =
        position + Vector3(r.x * radiusMultiplier, 0.0f, r.y * radiusMultiplier);
    engine::NavMeshHit hit;
    if (engine::NavMesh::SamplePosition(candidate, hit, radiusMultiplier * 2.0f,
                                        engine::NavMesh::AllAreas)) {
        return hit.position;
    }
    return position;
}

Vector3 Utils::ReachableRandomUnitCircleOnNavMesh(const Vector3& position, float radiusMultiplier,
                                                  int solverAttempts) {
    for (int i = 0; i < solverAttempts; ++i) {
        const Vector3 candidate = RandomUnitCircleOnNavMesh(position, radiusMultiplier);
        engine::NavMeshHit hit;
        // The mesh raycast reports true when an edge blocks the way, so false means a clear
        // straight line.
        if (!engine::NavMesh::Raycast(position, candidate, hit, engine::NavMesh::AllAreas)) {
            return candidate;
        }
    }
    return position;
}

bool Utils::AnyKeyUp(const std::vector<engine::KeyCode>& keys) {
    for (engine::KeyCode key : keys) {
        if (engine::Input::GetKeyUp(key)) return true;
    }
    return false;
}

bool Utils::AnyKeyDown(const std::vector<engine::KeyCode>& keys) {
    for (engine::KeyCode key : keys) {
        if (engine::Input::GetKeyDown(key)) return true;
    }
    return false;
}

bool Utils::AnyKeyPressed(const std::vector<engine::KeyCode>& keys) {
    for (engine::KeyCode key : keys) {
        if (engine::Input::GetKey(key)) return true;
    }
    return false;
}

float Utils::GetAxisRawScrollUniversal() {
    const float scroll = engine::Input::GetAxisRaw("Mouse ScrollWheel");
    // Only the direction counts: readings of 0.1 and 0.3 both give 1.
    if (scroll < 0.0f) return -1.0f;
    if (scroll > 0.0f) return 1.0f;
    return 0.0f;
}

float Utils::GetPinch() {
    if (engine::Input::touchCount() != 2) return 0.0f;
    const engine::Touch t0 = engine::Input::GetTouch(0);
    const engine::Touch t1 = engine::Input::GetTouch(1);
    // Position less this frame's movement is where the finger was before. Fingers 100 apart then
    // and 120 now give 20; closing fingers give a negative value.
    const engine::Vector2 p0 = t0.position - t0.deltaPosition;
    const engine::Vector2 p1 = t1.position - t1.deltaPosition;
    return engine::Vector2::Distance(t0.position, t1.position) - engine::Vector2::Distance(p0, p1);
}

float Utils::GetZoomUniversal() {
    if (engine::Input::mousePresent()) return GetAxisRawScrollUniversal();
    if (engine::Input::touchSupported()) return GetPinch();
    return 0.0f;
}

bool Utils::IsCursorOverUserInterface() {
    if (engine::EventSystem* events = engine::EventSystem::current()) {
        if (events->IsPointerOverGameObject()) return true;
        // Each finger is its own pointer, so the test without an id would not cover touches.
        for (const engine::Touch& touch : engine::Input::touches()) {
            if (events->IsPointerOverGameObject(touch.fingerId)) return true;
        }
    }
    return engine::GUIUtility::hotControl() != 0;
}

engine::Quaternion Utils::ClampRotationAroundXAxis(engine::Quaternion q, float min, float max) {
    // A half turn has w = 0 and no angle to clamp; dividing by it would fill q with infinities.
    if (q.w == 0.0f) return q;
    // With w scaled to 1, x is the tangent of half the X angle.
    q.x /= q.w;
    q.y /= q.w;
    q.z /= q.w;
    q.w = 1.0f;
    // 114.59156 is 360 / pi: it doubles the half angle and turns it into degrees. An x of 1 has a
    // half angle of 45 degrees and gives 90.
    float angle = 114.59156f * std::atan(q.x);
    if (angle < min) {
        angle = min;
    } else if (angle > max) {
        angle = max;
    }
    // 0.008726646 is pi / 360, the way back to half the angle in radians; a limit of 60 degrees
    // sets x to tan(30 degrees), about 0.577.
    q.x = std::tan(0.008726646f * angle);
    return q;
}

}  // namespace game
