#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/game_object.h"
#include "platform/math.h"
#include "platform/object.h"

namespace engine {

class Terrain;
class TerrainData;

// How a walkable mesh is made from a terrain. The terrain is voxelised at `cellSize`; a coarse
// cell keeps a whole map's build short, at the price of paths that hug the ground less tightly.
struct NavMeshBuildSettings {
    float agentRadius = 0.5f;  // ground this close to a drop or a wall is left out
    float agentHeight = 2.0f;
    float agentClimb = 0.75f;  // highest step walked up; raised to what the slope allows per cell
    float agentSlope = 45.0f;  // steepest walkable slope, degrees
    float cellSize = 0.0f;     // metres per voxel side; 0: half the terrain's sample spacing
    float cellHeight = 0.0f;   // metres per voxel step; 0: a quarter of the cell (0.1..0.5)
    int tileSize = 64;         // voxels per tile side
    float minRegionArea = 36.0f;  // islands smaller than this (m^2) are dropped
    // Ground inside one of these boxes and deeper than `wadingDepth` under its top is marked as
    // the Water area (swimmers cross it; walkers can leave it out with the area mask).
    std::vector<Bounds> waterVolumes;
    float wadingDepth = 0.6f;
};

struct NavMeshHit {
    Vector3 position;
    Vector3 normal;
    float distance = 0.0f;
    int mask = 0;  // area bit of the polygon found
    bool hit = false;
};

enum class NavMeshPathStatus { PathComplete, PathPartial, PathInvalid };

class NavMeshPath {
  public:
    std::vector<Vector3> corners;
    NavMeshPathStatus status = NavMeshPathStatus::PathInvalid;

    void ClearCorners() {
        corners.clear();
        status = NavMeshPathStatus::PathInvalid;
    }
    // Summed length of the legs between the corners.
    float Length() const;
};

// One built mesh (tiles of polygons over one terrain) and the queries on it.
class NavMeshData {
  public:
    struct Impl;

    ~NavMeshData();
    NavMeshData(const NavMeshData&) = delete;
    NavMeshData& operator=(const NavMeshData&) = delete;

    // Builds over the height field placed with its corner at `corner`; null (with a warning) when
    // nothing walkable comes out or the data cannot be used.
    static std::shared_ptr<NavMeshData> Build(const TerrainData& terrain, const Vector3& corner,
                                              const NavMeshBuildSettings& settings = {});
    // The same, but a terrain built before in this process (equal heights, size, place and
    // settings) gets that mesh back at once. Meshes are immutable, so sharing them is safe.
    static std::shared_ptr<NavMeshData> BuildShared(const TerrainData& terrain,
                                                    const Vector3& corner,
                                                    const NavMeshBuildSettings& settings = {});
    // Forgets the shared meshes (meshes in use live on), so the next BuildShared builds.
    static void ClearShared();

    const Bounds& bounds() const;
    int tileCount() const;
    int polygonCount() const;
    float cellSize() const;
    const NavMeshBuildSettings& settings() const;

    // The same queries as NavMesh's, on this mesh alone.
    bool SamplePosition(const Vector3& source, NavMeshHit& hit, float maxDistance,
                        int areaMask) const;
    bool Raycast(const Vector3& source, const Vector3& target, NavMeshHit& hit, int areaMask) const;
    bool CalculatePath(const Vector3& source, const Vector3& target, int areaMask,
                       NavMeshPath& path) const;
    bool RandomPointNear(const Vector3& center, float radius, Vector3& result, int areaMask) const;

    Impl& impl() const { return *impl_; }

  private:
    NavMeshData();
    std::unique_ptr<Impl> impl_;
};

// The current engine's walkable meshes. Queries look at every added mesh, in the order added.
class NavMesh {
  public:
    static constexpr int AllAreas = -1;
    // Built-in areas (bit i of a mask is area i).
    static constexpr int WalkableArea = 0;
    static constexpr int NotWalkableArea = 1;
    static constexpr int JumpArea = 2;
    static constexpr int WaterArea = 3;

    // "Walkable", "Not Walkable", "Jump", "Water"; -1 for any other name.
    static int GetAreaFromName(std::string_view name);
    // Path cost factor of an area (1 by default; reset with each engine).
    static void SetAreaCost(int area, float cost);
    static float GetAreaCost(int area);

    // Builds a mesh over the terrain and adds it; null (with a warning) when nothing was built.
    static std::shared_ptr<NavMeshData> BuildFromTerrain(const Terrain& terrain,
                                                         const NavMeshBuildSettings& settings = {});
    static void AddNavMeshData(const std::shared_ptr<NavMeshData>& data);
    static void RemoveNavMeshData(const std::shared_ptr<NavMeshData>& data);
    static void RemoveAllNavMeshData();
    // Whether any mesh is in use.
    static bool HasNavMesh();
    // Bumped by every add or remove.
    static std::uint64_t Generation();

    // The nearest mesh point within maxDistance of the source.
    static bool SamplePosition(const Vector3& sourcePosition, NavMeshHit& hit, float maxDistance,
                               int areaMask = AllAreas);
    // Walks the mesh surface from source toward target; true when an edge stops it first (the hit
    // holds where, and the edge's normal). False leaves the hit at the target.
    static bool Raycast(const Vector3& sourcePosition, const Vector3& targetPosition,
                        NavMeshHit& hit, int areaMask = AllAreas);
    // Corners from the source to the target. A target that cannot be reached gives the path to
    // the reachable point nearest to it, marked PathPartial. False when either end is off the
    // mesh (the path is then PathInvalid and has no corners).
    static bool CalculatePath(const Vector3& sourcePosition, const Vector3& targetPosition,
                              int areaMask, NavMeshPath& path);
    // A mesh point within `radius` (horizontally) of center, drawn with engine::Random. False
    // when none was found in a few draws.
    static bool RandomPointNear(const Vector3& center, float radius, Vector3& result,
                                int areaMask = AllAreas);
};

// Builds a mesh over the Terrain on its object when it wakes; the mesh is in use while the
// surface is enabled.
class NavMeshSurface : public Script {
  public:
    NavMeshSurface() = default;
    NavMeshSurface(const NavMeshSurface& other)
        : Script(other),
          settings(other.settings),
          collectWaterVolumes(other.collectWaterVolumes),
          waterLayer(other.waterLayer) {}

    NavMeshBuildSettings settings;
    // Adds the boxes of active box colliders on `waterLayer` to the water volumes at build time.
    bool collectWaterVolumes = true;
    std::string waterLayer = "Water";

    // Builds (again) from the terrain now; false when nothing was built.
    bool BuildNavMesh();
    void RemoveData();
    const std::shared_ptr<NavMeshData>& navMeshData() const { return data_; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    std::shared_ptr<NavMeshData> data_;
    bool added_ = false;
};

// Moves its object along mesh paths: accelerates, turns, follows the mesh height and brakes to
// stop at stoppingDistance. Paths are found at once (pathPending is always false).
class NavMeshAgent : public Script {
  public:
    static constexpr int kExecutionOrder = -40;

    NavMeshAgent() = default;
    NavMeshAgent(const NavMeshAgent& other);

    float speed = 3.5f;           // metres per second
    float angularSpeed = 120.0f;  // degrees per second
    float acceleration = 8.0f;    // metres per second squared
    float stoppingDistance = 0.0f;
    float radius = 0.5f;
    float height = 2.0f;
    float baseOffset = 0.0f;  // the object sits this far above the mesh
    bool autoBraking = true;
    bool updatePosition = true;
    bool updateRotation = true;
    bool isStopped = false;  // holds the agent (it brakes) without dropping its path
    int areaMask = NavMesh::AllAreas;

    // Finds a path to the point; false when no path was found (the agent then has none).
    bool SetDestination(const Vector3& target);
    const Vector3& destination() const { return destination_; }
    // Along the path from the agent to its end (0 without a path).
    float remainingDistance() const;
    bool hasPath() const { return hasPath_; }
    bool pathPending() const { return false; }
    NavMeshPathStatus pathStatus() const { return path_.status; }
    const NavMeshPath& path() const { return path_; }
    void ResetPath();
    // Puts the agent on the mesh point nearest to the position; false (the agent stays where it
    // was) when none is near.
    bool Warp(const Vector3& position);
    const Vector3& velocity() const { return velocity_; }
    void SetVelocity(const Vector3& v) { velocity_ = v; }
    // The simulated position (the object's unless updatePosition is off).
    const Vector3& nextPosition() const { return position_; }
    bool isOnNavMesh() const;

    void OnEnable() override;
    void Update() override;

  private:
    // Finds the mesh point nearest to `near` and stands there; false (and no change) when none.
    bool Locate(const Vector3& near);
    void LeaveMesh();
    void Step(float dt);

    NavMeshPath path_;
    std::size_t corner_ = 1;
    Vector3 destination_;
    Vector3 velocity_;
    Vector3 position_;
    bool hasPath_ = false;
    std::weak_ptr<NavMeshData> data_;
    std::uint64_t polyRef_ = 0;
    std::uint64_t generation_ = 0;
};

}  // namespace engine
