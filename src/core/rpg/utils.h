#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/game_object.h"
#include "platform/input.h"
#include "platform/math.h"
#include "platform/object.h"
#include "platform/per_run.h"
#include "platform/physics.h"

namespace engine {
class Collider;
}

namespace game {

// Static helpers of the role-playing kit: casts that ignore one object, collider distances,
// points on the navigation mesh, input shortcuts and the duration text of the tooltips.
class Utils {
  public:
    Utils() = delete;

    // Scratch of the casts that ignore an object: every node of the ignored object with the
    // layer it had, in tree order. Cleared at the start of each such cast; the casts never nest.
    static inline engine::PerRun<std::vector<std::pair<engine::Ref<engine::GameObject>, int>>>
        castBackups;

    // Duration text: "1d 1h 1m 1s", tenths of seconds when there are milliseconds; a blank is
    // written before hours, minutes and seconds even when nothing precedes it; "0s" for
    // nothing or a negative duration.
    static std::string PrettySeconds(float seconds);

    // 0 when the bounds overlap (touching counts); else the distance between each collider's
    // point closest to the other's object.
    static float ClosestDistance(const engine::Collider* a, const engine::Collider* b);

    // Physics casts that skip `ignore` and everything below it, inactive nodes included, by
    // moving them to the "Ignore Raycast" layer for the query; a mask that includes layer 2
    // still sees them. `hit` holds the first hit.
    static bool RaycastWithout(const engine::Vector3& origin, const engine::Vector3& direction,
                               engine::RaycastHit& hit, float maxDistance,
                               engine::GameObject* ignore,
                               int layerMask = engine::Physics::DefaultRaycastLayers);
    static bool LinecastWithout(const engine::Vector3& start, const engine::Vector3& end,
                                engine::RaycastHit& hit, engine::GameObject* ignore,
                                int layerMask = engine::Physics::DefaultRaycastLayers);
    static bool SphereCastWithout(const engine::Vector3& origin, float sphereRadius,
                                  const engine::Vector3& direction, engine::RaycastHit& hit,
                                  float maxDistance, engine::GameObject* ignore,
                                  int layerMask = engine::Physics::DefaultRaycastLayers);

    // Whether a straight line from origin's centre or top reaches other (its centre, top or
    // bottom) within maxDistance with nothing else in between.
    static bool IsReachableVertically(const engine::Collider* origin, const engine::Collider* other,
                                      float maxDistance);

    // The mesh point nearest to a random point within radiusMultiplier around position
    // (searched within twice that); position itself when there is none.
    static engine::Vector3 RandomUnitCircleOnNavMesh(const engine::Vector3& position,
                                                     float radiusMultiplier);
    // Like RandomUnitCircleOnNavMesh, but only points the mesh reaches in a straight line from
    // position; position after solverAttempts misses.
    static engine::Vector3 ReachableRandomUnitCircleOnNavMesh(const engine::Vector3& position,
                                                              float radiusMultiplier,
                                                              int solverAttempts);

    // Key tests over a list of keys; false for an empty list.
    static bool AnyKeyUp(const std::vector<engine::KeyCode>& keys);
    static bool AnyKeyDown(const std::vector<engine::KeyCode>& keys);
    static bool AnyKeyPressed(const std::vector<engine::KeyCode>& keys);

    // -1, 0 or 1: the sign of the raw "Mouse ScrollWheel" axis.
    static float GetAxisRawScrollUniversal();
    // With exactly two touches, how much farther apart they are than a frame ago; else 0.
    static float GetPinch();
    // The scroll wheel with a mouse present, else the pinch where touches are supported, else 0.
    static float GetZoomUniversal();
    // The mouse or any touch is over the UI, or an immediate-mode control owns the pointer.
    static bool IsCursorOverUserInterface();

    // Limits the rotation about the X axis to min..max degrees; the result is not normalised.
    static engine::Quaternion ClampRotationAroundXAxis(engine::Quaternion q, float min, float max);
};

}  // namespace game
