/*
 * Checks the navigation layer from mesh building up to moving creatures, on small synthetic
 * terrains whose shapes make the right answers easy to work out by hand. A height function in
 * metres is sampled into terrain data, a mesh is built from that and registered globally, and
 * static queries or agents then run against whatever is registered, so a mesh has to exist before
 * an agent is made. The fixture keeps the terrain data so that results can be compared with the
 * real ground height. The last test loads the game's own map scenes instead and looks for the same
 * behaviour there.
 */
#include "platform/navigation.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "content/content.h"
#include "content/maps/map_def.h"
#include "content/scenes.h"
#include "core/save_store.h"
#include "engine_fixture.h"
#include "platform/animal/ai_movement.h"
#include "platform/animal/animal_controller.h"
#include "platform/animal/ground_probe.h"
#include "platform/collider.h"
#include "platform/physics.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene_manager.h"
#include "platform/terrain.h"

namespace engine {
namespace {

using HeightFn = std::function<float(float x, float z)>;

// Terrains are placed away from the origin so that every query has to use the corner.
const Vector3 kCorner(1000.0f, 5.0f, -200.0f);
constexpr float kSize = 100.0f;
// Height functions return metres and the stored samples are fractions of this scale, so a 10 m
// wall is stored as 0.5.
constexpr float kHeightScale = 20.0f;

// 2 m between samples, so cells are 1 m and the 100 m square takes 2 x 2 tiles.
std::shared_ptr<TerrainData> MakeData(const HeightFn& height) {
    auto data = std::make_shared<TerrainData>();
    const int n = 51;
    data->SetHeightmapResolution(n);
    data->SetSize(Vector3(kSize, kHeightScale, kSize));
    std::vector<float> h(static_cast<std::size_t>(n * n));
    // 51 samples have 50 gaps between them, hence n - 1: 100 / 50 = 2 m, and the last sample falls
    // exactly on the far edge.
    const float step = kSize / static_cast<float>(n - 1);
    for (int z = 0; z < n; ++z) {
        for (int x = 0; x < n; ++x)
            h[static_cast<std::size_t>(z * n + x)] =
                height(static_cast<float>(x) * step, static_cast<float>(z) * step) / kHeightScale;
    }
    data->SetHeights(h);
    return data;
}

// A wall 10 m high across z = 50, open for x >= 70 (local coordinates).
float Ridge(float x, float z) {
    // With samples every 2 m, the ones at z = 48, 50 and 52 are raised, and the faces slope over
    // 46..48 and 52..54: 10 m up in 2 m, about 79 degrees. Along x the last raised sample is at 68
    // and the ground is flat again from 70, which is where the bound of 68 in the tests comes
    // from.
    return (z >= 48.0f && z <= 52.0f && x < 70.0f) ? 10.0f : 0.0f;
}
// A steep-sided mesa 10 m high over x, z in 10..30 / 70..90.
float Mesa(float x, float z) {
    // The top is flat, but the sides fall 10 m within one 2 m sample step, so it is ground that
    // could be stood on yet not reached from below.
    return (x >= 10.0f && x <= 30.0f && z >= 70.0f && z <= 90.0f) ? 10.0f : 0.0f;
}
float Flat(float, float) {
    return 0.0f;
}

// Turns local coordinates into world ones. Height comes last in the arguments, and it is measured
// from the corner, not from the ground at that point.
Vector3 At(float x, float z, float y = 0.0f) {
    return kCorner + Vector3(x, y, z);
}

// Leaves height out, because query points are often given at a different height from the ground
// they refer to.
float FlatDist(const Vector3& a, const Vector3& b) {
    return std::hypot(a.x - b.x, a.z - b.z);
}

// Holds the terrain data behind the most recent build, so a test can ask for the true ground
// height under a mesh point.
class NavTest : public testing_support::EngineTest {
  protected:
    // Registers the mesh as well as returning it, since the static queries take no mesh argument.
    // A failed build returns null and registers nothing, so callers check the result first.
    // Earlier meshes are not removed here.
    std::shared_ptr<NavMeshData> Build(const HeightFn& height, NavMeshBuildSettings s = {}) {
        data_ = MakeData(height);
        auto mesh = NavMeshData::Build(*data_, kCorner, s);
        if (mesh) NavMesh::AddNavMeshData(mesh);
        return mesh;
    }
    // Takes local metres and divides by the size, because the interpolation wants 0..1 across the
    // terrain. Build must have run first, as data_ is null until then.
    float GroundY(float x, float z) const {
        return kCorner.y + data_->GetInterpolatedHeight(x / kSize, z / kSize);
    }
    std::shared_ptr<TerrainData> data_;
};

TEST_F(NavTest, BuildsTilesOverTheTerrainAndSamplesItsSurface) {
    auto mesh = Build([](float x, float z) { return 0.05f * x + 0.02f * z; });
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->tileCount(), 4);
    EXPECT_GT(mesh->polygonCount(), 0);
    EXPECT_TRUE(NavMesh::HasNavMesh());

    NavMeshHit hit;
    // The ground here is 0.05 * 40 + 0.02 * 60 = 3.2 m above the corner and the query starts at 30
    // m, so the surface is 26.8 m away: inside a limit of 40, outside the limit of 20 used below.
    ASSERT_TRUE(NavMesh::SamplePosition(At(40, 60, 30), hit, 40.0f));
    EXPECT_NEAR(hit.position.x, kCorner.x + 40.0f, 1e-3f);
    EXPECT_NEAR(hit.position.z, kCorner.z + 60.0f, 1e-3f);
    EXPECT_NEAR(hit.position.y, kCorner.y + 2.0f + 1.2f, 1e-3f) << "the terrain's own height";
    EXPECT_NEAR(hit.distance, 30.0f - 3.2f, 1e-3f);
    EXPECT_EQ(hit.mask, 1 << NavMesh::WalkableArea);
    EXPECT_GT(hit.normal.y, 0.99f);

    EXPECT_FALSE(NavMesh::SamplePosition(At(40, 60, 30), hit, 20.0f)) << "farther than allowed";
    EXPECT_FALSE(hit.hit);
    EXPECT_FALSE(NavMesh::SamplePosition(At(40, 300, 3), hit, 50.0f)) << "beyond the terrain";
    // The point is 3 m past the edge at z = 100, where the ground is 4 m high, so the nearest
    // surface is about 3.1 m away and the answer must lie on the terrain itself.
    EXPECT_TRUE(NavMesh::SamplePosition(At(40, 103, 4.7f), hit, 8.0f)) << "just off its edge";
    EXPECT_LE(hit.position.z, kCorner.z + kSize);
}

TEST_F(NavTest, PathsGoAroundSteepGroundAndRaysStopAtIt) {
    ASSERT_NE(Build(Ridge), nullptr);
    const Vector3 from = At(20, 20);
    const Vector3 to = At(20, 80);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(from, to, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // A straight path would have two corners, its ends; going round the wall needs at least one
    // more.
    ASSERT_GE(path.corners.size(), 3u);
    EXPECT_LT(FlatDist(path.corners.front(), from), 0.01f);
    EXPECT_LT(FlatDist(path.corners.back(), to), 0.01f);
    // The gap is 50 m to the side and the wall 30 m ahead, so each half is about 58.3 m and the
    // whole about 116.6 m, against 60 m straight through. The 5 m of slack allows for cutting the
    // corner.
    EXPECT_GT(path.Length(), 2.0f * std::hypot(50.0f, 30.0f) - 5.0f) << "round by the gap";
    for (const Vector3& c : path.corners) {
        EXPECT_NEAR(c.y, GroundY(c.x - kCorner.x, c.z - kCorner.z), 1e-3f);
        // Corners within 3 m of the wall's centre line have to be in the gap, past the last raised
        // sample at x = 68.
        if (std::abs(c.z - kCorner.z - 50.0f) < 3.0f) {
            EXPECT_GE(c.x - kCorner.x, 68.0f);
        }
    }

    NavMeshHit hit;
    // Raycast returns true when something blocks the way. The wall starts to rise at z = 46, so
    // the hit must come before its centre at 50.
    EXPECT_TRUE(NavMesh::Raycast(from, to, hit));
    EXPECT_TRUE(hit.hit);
    EXPECT_GT(hit.position.z - kCorner.z, 40.0f);
    EXPECT_LT(hit.position.z - kCorner.z, 50.0f);
    EXPECT_LT(hit.normal.z, -0.9f) << "the wall faces the ray";
    EXPECT_FALSE(NavMesh::Raycast(At(85, 20), At(85, 80), hit)) << "through the gap";
    EXPECT_FALSE(hit.hit);
    // An unblocked ray still fills in the hit, with the end point as its position.
    EXPECT_NEAR(hit.position.z, kCorner.z + 80.0f, 1e-3f);
}

TEST_F(NavTest, UnreachableGoalsGivePartialPathsAndOffMeshEndsNone) {
    ASSERT_NE(Build(Mesa), nullptr);
    NavMeshPath path;
    const Vector3 top = At(20, 80, 10);
    // A goal that cannot be reached still returns true; the status tells a partial path from a
    // complete one.
    ASSERT_TRUE(NavMesh::CalculatePath(At(60, 20), top, NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial);
    ASSERT_FALSE(path.corners.empty());
    // The mesa's foot is about 12 m from the middle of its top, so a path that ends there is well
    // over 5 m short.
    EXPECT_GT(FlatDist(path.corners.back(), top), 5.0f);
    EXPECT_NEAR(path.corners.back().y, kCorner.y, 1e-3f) << "it stops at the foot";

    // This goal is 100 m beyond the terrain, so there is no mesh near it to aim for. The same path
    // object is reused to show that the corners of the previous result are cleared.
    EXPECT_FALSE(NavMesh::CalculatePath(At(60, 20), At(60, 200), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathInvalid);
    EXPECT_TRUE(path.corners.empty());
    EXPECT_FALSE(NavMesh::CalculatePath(At(-50, 20), At(60, 20), NavMesh::AllAreas, path));

    NavMesh::RemoveAllNavMeshData();
    EXPECT_FALSE(NavMesh::HasNavMesh());
    EXPECT_FALSE(NavMesh::CalculatePath(At(60, 20), At(70, 20), NavMesh::AllAreas, path));
    NavMeshHit hit;
    EXPECT_FALSE(NavMesh::SamplePosition(At(60, 20), hit, 10.0f));
}

TEST_F(NavTest, WaterVolumesMarkTheirGroundAsWater) {
    // At takes z before height, so the first box covers x -10..110 and z 40..60, from 4 m below
    // the flat ground to 1 m above it. It overhangs both sides of the map, leaving no dry way
    // round.
    NavMeshBuildSettings s;
    // A strip of water 1 m deep right across the map, and a puddle too shallow to count.
    s.waterVolumes.push_back(Bounds::FromMinMax(At(-10, 40, -4), At(110, 60, 1)));
    // The surface is just 0.3 m above the ground here, and the test expects that ground to stay
    // walkable.
    s.waterVolumes.push_back(Bounds::FromMinMax(At(10, 10, -4), At(20, 20, 0.3f)));
    ASSERT_NE(Build(Flat, s), nullptr);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(At(50, 50), hit, 1.0f));
    EXPECT_EQ(hit.mask, 1 << NavMesh::WaterArea);
    ASSERT_TRUE(NavMesh::SamplePosition(At(15, 15), hit, 1.0f));
    EXPECT_EQ(hit.mask, 1 << NavMesh::WalkableArea);
    // Area masks have one bit per area; clearing the water bit gives the mask of something that
    // cannot swim.
    const int dry = NavMesh::AllAreas & ~(1 << NavMesh::WaterArea);
    EXPECT_FALSE(NavMesh::SamplePosition(At(50, 50), hit, 1.0f, dry));

    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(At(50, 20), At(50, 80), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // With water allowed the path runs straight across the strip, 80 - 20 = 60 m.
    EXPECT_NEAR(path.Length(), 60.0f, 0.5f);
    ASSERT_TRUE(NavMesh::CalculatePath(At(50, 20), At(50, 80), dry, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathPartial) << "walkers stay on their shore";
    // The water begins at z = 40; the extra metre is the width of one cell.
    EXPECT_LT(path.corners.back().z - kCorner.z, 41.0f);

    EXPECT_EQ(NavMesh::GetAreaFromName("Water"), NavMesh::WaterArea);
    EXPECT_EQ(NavMesh::GetAreaFromName("Walkable"), NavMesh::WalkableArea);
    EXPECT_EQ(NavMesh::GetAreaFromName("Lava"), -1);
}

TEST_F(NavTest, RandomPointsLieOnTheMeshAndRepeatWithTheSeed) {
    // Uses EXPECT rather than ASSERT because ASSERT returns without a value, which a lambda
    // returning points cannot do.
    auto draw = [&] {
        EXPECT_NE(Build(Mesa), nullptr);
        std::vector<Vector3> points;
        for (int i = 0; i < 20; ++i) {
            Vector3 p;
            EXPECT_TRUE(NavMesh::RandomPointNear(At(20, 60), 15.0f, p));
            points.push_back(p);
        }
        return points;
    };
    const std::vector<Vector3> first = draw();
    for (const Vector3& p : first) {
        EXPECT_LE(FlatDist(p, At(20, 60)), 15.0f + 1e-3f);
        EXPECT_NEAR(p.y, GroundY(p.x - kCorner.x, p.z - kCorner.z), 1e-3f);
    }
    // Needed between the two draws, so that the second starts again from the seed instead of
    // carrying on the sequence.
    Reset();
    EXPECT_EQ(draw(), first) << "the same seed, the same points";

    // The draws come from engine::Random: an angle of a quarter turn and the full radius.
    Random::Source().Script({0.25f, 1.0f});
    Vector3 p;
    ASSERT_TRUE(NavMesh::RandomPointNear(At(60, 20), 10.0f, p));
    // A quarter turn points along +z and a full radius is 10 m, so (60, 20) becomes (60, 30).
    EXPECT_NEAR(p.x, kCorner.x + 60.0f, 1e-3f);
    EXPECT_NEAR(p.z, kCorner.z + 30.0f, 1e-3f);
    // A centre far off the mesh finds nothing.
    EXPECT_FALSE(NavMesh::RandomPointNear(At(300, 300), 10.0f, p));
}

TEST_F(NavTest, SurfaceBuildsWhenItWakesAndServesWhileEnabled) {
    GameObject* terrainObject;
    NavMeshSurface* surface;
    {
        // The surface is added before the water box, yet must find it when it builds. The scope
        // holds back waking until every object inside is set up.
        BuildScope scope;
        terrainObject = GameObject::Create("Terrain");
        terrainObject->transform()->SetPosition(kCorner);
        terrainObject->AddComponent<Terrain>()->terrainData = MakeData(Flat);
        surface = terrainObject->AddComponent<NavMeshSurface>();
        GameObject* water = GameObject::Create("Water");
        water->SetLayer(LayerMask::NameToLayer("Water"));
        water->transform()->SetPosition(At(50, 50, -1));
        // The centre is 1 m below the ground and the box 4 m tall, so its top is 1 m above: deep
        // enough to count as water.
        water->AddComponent<BoxCollider>()->size = Vector3(20, 4, 20);
    }
    ASSERT_NE(surface->navMeshData(), nullptr);
    NavMeshHit hit;
    ASSERT_TRUE(NavMesh::SamplePosition(At(50, 50), hit, 1.0f));
    EXPECT_EQ(hit.mask, 1 << NavMesh::WaterArea) << "the water box was found";
    ASSERT_TRUE(NavMesh::SamplePosition(At(20, 20), hit, 1.0f));
    EXPECT_EQ(hit.mask, 1 << NavMesh::WalkableArea);

    // The mesh is registered just while the surface is active: switching the object off withdraws
    // it, switching it on brings it back, and destroying it removes it for good.
    terrainObject->SetActive(false);
    EXPECT_FALSE(NavMesh::HasNavMesh());
    terrainObject->SetActive(true);
    EXPECT_TRUE(NavMesh::HasNavMesh());
    DestroyImmediate(terrainObject);
    EXPECT_FALSE(NavMesh::HasNavMesh());

    GameObject* bare = GameObject::Create("NoTerrain");
    EXPECT_FALSE(bare->AddComponent<NavMeshSurface>()->BuildNavMesh());
    EXPECT_TRUE(log_.Contains(LogLevel::Warning, "no terrain"));
    EXPECT_FALSE(NavMesh::HasNavMesh());
}

// Cells as wide as the sample spacing come straight from the heights, not from the triangles.
TEST_F(NavTest, CoarseCellsStillFindTheWallAndTheGap) {
    NavMeshBuildSettings s;
    s.cellSize = 2.0f;
    ASSERT_NE(Build(Ridge, s), nullptr);
    NavMeshPath path;
    ASSERT_TRUE(NavMesh::CalculatePath(At(20, 20), At(20, 80), NavMesh::AllAreas, path));
    EXPECT_EQ(path.status, NavMeshPathStatus::PathComplete);
    // Same route as with fine cells, but with 8 m of slack instead of 5, as wider cells place the
    // corners less exactly.
    EXPECT_GT(path.Length(), 2.0f * std::hypot(50.0f, 30.0f) - 8.0f) << "round by the gap";
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::Raycast(At(20, 20), At(20, 80), hit));
    EXPECT_LT(hit.position.z - kCorner.z, 50.0f);
    EXPECT_FALSE(NavMesh::Raycast(At(88, 20), At(88, 80), hit)) << "through the gap";
}

TEST_F(NavTest, EqualTerrainsShareOneBuild) {
    // Two separate objects with equal contents, so a shared result shows that builds are matched
    // by their data and not by address.
    auto a = MakeData(Mesa);
    auto b = MakeData(Mesa);
    const auto mesh = NavMeshData::BuildShared(*a, kCorner);
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(NavMeshData::BuildShared(*b, kCorner), mesh) << "same heights, place, settings";
    EXPECT_NE(NavMeshData::BuildShared(*b, kCorner + Vector3(1, 0, 0)), mesh);
    NavMeshBuildSettings other;
    other.agentSlope = 30.0f;
    EXPECT_NE(NavMeshData::BuildShared(*b, kCorner, other), mesh);
    // Changes a single sample in one corner. That must be enough to get a new mesh, or an edited
    // terrain would keep using a stale one.
    b->SetHeights(0, 0, 1, {0.5f});
    const auto edited = NavMeshData::BuildShared(*b, kCorner);
    EXPECT_NE(edited, mesh);
    EXPECT_NE(NavMeshData::Build(*a, kCorner), mesh) << "a plain build is always new";
}

// ---------------------------------------------------------------- agents

class NavAgentTest : public NavTest {
  protected:
    // The position is set before the component is added, because the agent places itself on the
    // mesh at that moment. The mesh must therefore be registered already.
    NavMeshAgent* MakeAgent(const Vector3& at) {
        GameObject* g = GameObject::Create("Agent");
        g->transform()->SetPosition(at);
        return g->AddComponent<NavMeshAgent>();
    }
    // Steps frame by frame, counting 60 frames to the second, and tests the condition before each
    // frame and once after the last. Callers also use the condition to record what happens on each
    // frame, so it may have side effects.
    bool RunUntil(const std::function<bool()>& done, double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 60) + 1; ++i) {
            if (done()) return true;
            Frames(1);
        }
        return done();
    }
};

TEST_F(NavAgentTest, WalksItsPathOverTheGroundAndStops) {
    // The gentle slope added along x makes the ground height change as the agent walks, so
    // following the ground is really tested. At the start it is 0.03 * 20 = 0.6 m, while the agent
    // is created at 3 m.
    ASSERT_NE(Build([](float x, float z) { return Ridge(x, z) + 0.03f * x; }), nullptr);
    NavMeshAgent* agent = MakeAgent(At(20, 20, 3));
    agent->speed = 5.0f;
    agent->stoppingDistance = 1.0f;
    EXPECT_TRUE(agent->isOnNavMesh());
    EXPECT_NEAR(agent->transform()->position().y, GroundY(20, 20), 1e-3f) << "placed on the mesh";
    ASSERT_TRUE(agent->SetDestination(At(20, 80)));
    EXPECT_TRUE(agent->hasPath());
    EXPECT_FALSE(agent->pathPending());
    const float total = agent->remainingDistance();
    EXPECT_GT(total, 90.0f);

    float fastest = 0.0f;
    float crossingX = 0.0f;
    float lastZ = 20.0f;
    const bool arrived = RunUntil(
        [&] {
            const Vector3 p = agent->transform()->position();
            fastest = std::max(fastest, agent->velocity().magnitude());
            // Catches the one frame on which z passes the wall's centre line and keeps the x of
            // that moment. If the agent never crosses, the value stays 0 and the check for the gap
            // fails.
            if (lastZ < 50.0f && p.z - kCorner.z >= 50.0f) crossingX = p.x - kCorner.x;
            lastZ = p.z - kCorner.z;
            EXPECT_NEAR(p.y, GroundY(p.x - kCorner.x, p.z - kCorner.z), 1e-3f);
            // Being close enough is not sufficient: the agent is still braking then, and the
            // resting position is measured afterwards.
            return agent->remainingDistance() <= agent->stoppingDistance &&
                   agent->velocity().magnitude() < 1e-3f;
        },
        60.0);
    ASSERT_TRUE(arrived);
    EXPECT_LE(fastest, 5.0f + 1e-3f);
    EXPECT_GT(fastest, 4.9f);
    EXPECT_GE(crossingX, 68.0f) << "it went through the gap";
    const Vector3 stop = agent->transform()->position();
    EXPECT_NEAR(FlatDist(stop, At(20, 80)), 1.0f, 0.2f);
    // It faces where it was going.
    Vector3 ahead = At(20, 80) - stop;
    // Flattened so that just the heading is compared, not the slope of the ground.
    ahead.y = 0.0f;
    EXPECT_LT(Vector3::Angle(agent->transform()->forward(), ahead), 20.0f);
    Frames(30);
    // Compared exactly, since an agent that has arrived must not creep or jitter.
    EXPECT_EQ(agent->transform()->position(), stop);
}

TEST_F(NavAgentTest, StopsWhenToldAndWarpsOntoTheMesh) {
    ASSERT_NE(Build(Flat), nullptr);
    NavMeshAgent* agent = MakeAgent(At(10, 10));
    ASSERT_TRUE(agent->SetDestination(At(90, 10)));
    Frames(60);
    // Stopping is a pause: the path is kept, so clearing the flag later resumes the walk without a
    // new destination.
    agent->isStopped = true;
    Frames(60);  // brakes to a stop
    const Vector3 held = agent->transform()->position();
    Frames(30);
    EXPECT_EQ(agent->transform()->position(), held);
    EXPECT_TRUE(agent->hasPath());
    agent->isStopped = false;
    Frames(30);
    EXPECT_GT(agent->transform()->position().x, held.x);

    // Warp drops the agent from 4 m up onto the mesh and discards both path and velocity, so it
    // does not go on towards the old goal.
    EXPECT_TRUE(agent->Warp(At(50, 70, 4)));
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->velocity(), Vector3::zero);
    EXPECT_NEAR(agent->transform()->position().y, kCorner.y, 1e-3f);
    EXPECT_FALSE(agent->Warp(At(500, 70))) << "nowhere near the mesh";
    EXPECT_TRUE(agent->isOnNavMesh());
    // A warp that fails leaves the agent where the last one put it.
    EXPECT_NEAR(agent->transform()->position().z, kCorner.z + 70.0f, 1e-3f);
    // Carried off the mesh by something else, it has nowhere to go.
    agent->transform()->SetPosition(At(500, 70));
    // The agent gets a frame to notice that its transform was moved from outside.
    Frames(1);
    EXPECT_FALSE(agent->isOnNavMesh());
    EXPECT_FALSE(agent->SetDestination(At(50, 50)));
    agent->ResetPath();
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
}

// ---------------------------------------------------------------- AI movement on the mesh

// Ground straight from the terrain (no physics).
class TerrainGround : public GroundProbe {
  public:
    explicit TerrainGround(std::function<float(const Vector3&)> h) : height_(std::move(h)) {}
    // Ignores the two range arguments and answers for any point, so walls never hold a creature
    // back; what keeps it off the ridge must be the path.
    std::optional<float> GroundHeight(const Vector3& p, float, float) const override {
        return height_(p);
    }
    std::optional<float> WaterSurface(const Vector3&, float) const override { return std::nullopt; }

  private:
    std::function<float(const Vector3&)> height_;
};

TEST_F(NavAgentTest, AIMovementFollowsTheMeshRoundAWall) {
    ASSERT_NE(Build(Ridge), nullptr);
    auto ground = std::make_shared<TerrainGround>(
        [this](const Vector3& p) { return GroundY(p.x - kCorner.x, p.z - kCorner.z); });
    auto walk = [&](bool useMesh) {
        GameObject* g;
        {
            // The probe, the speeds and the mesh setting are all in place before the components
            // wake at the end of the scope.
            BuildScope scope;
            g = GameObject::Create("Deer");
            g->transform()->SetPosition(At(20, 20));
            auto* c = g->AddComponent<AnimalController>();
            c->probe = ground;
            SpeedSet set;
            set.name = "Ground";
            set.Speeds.push_back(SpeedModifier{});
            set.Speeds.back().Vertical = 2.0f;
            c->speedSets = {set};
            g->AddComponent<AIMovement>()->useNavMesh = useMesh;
        }
        Frames(1);
        AIMovement* ai = g->GetComponent<AIMovement>();
        ai->SetDestination(At(20, 80));
        // Stays negative if the creature never crosses the wall's line, which fails both checks
        // below.
        float crossingX = -1.0f;
        float lastZ = 20.0f;
        RunUntil(
            [&] {
                const Vector3 p = g->transform()->position();
                if (lastZ < 50.0f && p.z - kCorner.z >= 50.0f) crossingX = p.x - kCorner.x;
                lastZ = p.z - kCorner.z;
                return ai->HasArrived();
            },
            60.0);
        EXPECT_TRUE(ai->HasArrived());
        // The corners remain readable after arrival, which shows whether a mesh path was used at
        // all.
        EXPECT_EQ(ai->pathCorners().empty(), !useMesh);
        Destroy(g);
        return crossingX;
    };
    // The bound is 2 m looser than for the agent, as the creature is steered towards the corners
    // instead of being held on the path.
    EXPECT_GE(walk(true), 66.0f);
    EXPECT_NEAR(walk(false), 20.0f, 1.0f) << "straight over the wall without the mesh";
}

// Both maps' game scenes carry a mesh over their terrain, and creatures walk its paths.
class MapNavigation : public testing_support::EngineTest {
  protected:
    // The content has to be registered before a scene can be loaded by name or a map looked up.
    void SetUp() override { content::RegisterAll(); }
};

TEST_F(MapNavigation, GameScenesCarryAMeshThatCreaturesFollow) {
    for (int map : {1, 2}) {
        SCOPED_TRACE(map);
        Prefs::SetInt("CurrentPlayer", map == 2 ? 1 : 0);
        // The player and map choices are written before the load, so they are already set while
        // the scene comes up.
        game::SaveStore::SelectedSceneID = map;
        SceneManager::LoadScene(content::MapSceneName(map));
        Frames(1);
        ASSERT_TRUE(NavMesh::HasNavMesh());
        const content::MapLayout& m = content::FindMap(map)->layout;
        NavMeshHit hit;
        const Vector3 home = m.defaultPosition;
        ASSERT_TRUE(NavMesh::SamplePosition(home, hit, 100.0f));
        // Measured against the layout's own Height function and not the sampled terrain, hence a
        // wider tolerance than the 1e-3 used elsewhere.
        EXPECT_NEAR(hit.position.y, m.Height(home.x, home.z), 0.05f) << "on the ground";
        // Deep water is the Water area; dry land is walkable.
        ASSERT_TRUE(NavMesh::SamplePosition(m.waterCenter, hit, 100.0f));
        EXPECT_EQ(hit.mask, 1 << NavMesh::WaterArea);
    }
    // Wandering creatures steer along mesh corners once they are spawned.
    Run(30.0);
    // Counted once, at a single moment, in the scene of the last map loaded. Creatures may be idle
    // just then, so one with a path is enough.
    int following = 0;
    for (AIMovement* ai : FindObjectsOfType<AIMovement>()) {
        if (!ai->pathCorners().empty()) ++following;
    }
    EXPECT_GT(following, 0);
}

}  // namespace
}  // namespace engine
